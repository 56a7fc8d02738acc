import QtQuick
import Orvane

// One icon of BrowseIcons at a given size and colour.
Image {
    property string name: ""
    property color color: Theme.icon
    property bool filled: false
    property real size: 24

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size * Sizes.drawScale), Math.ceil(size * Sizes.drawScale)) // qmllint disable
    // Let through the engine's picture door, which refuses every other "data:" address.
    source: name.length > 0 ? PictureAddress.own(BrowseIcons.source(name, color, filled)) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
}
