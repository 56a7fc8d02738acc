import QtQuick
import Orvane.Shell

// One icon of BrowseIcons at a given size and colour.
Image {
    property string name: ""
    property color color: Theme.icon
    property bool filled: false
    property real size: 24

    width: size
    height: size
    sourceSize.width: Math.ceil(size * Sizes.drawScale)
    sourceSize.height: Math.ceil(size * Sizes.drawScale)
    // Let through the engine's picture door, which refuses every other "data:" address.
    source: name.length > 0 ? PictureAddress.own(BrowseIcons.source(name, color, filled)) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
}
