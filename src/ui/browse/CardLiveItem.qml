import QtQuick
import Orvane.Shell
import Orvane.Browse

// A category tile: a television icon and the name on one line.
FocusControl {
    id: tile
    property string name: ""
    // Locked by the viewer's lineup (opening asks the PIN); being moved.
    property bool locked: false
    property bool moving: false

    showFocusFrame: false
    focusRadius: 12

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusBox
        color: tile.activeFocus ? Theme.focus : Theme.tileBackground
        border.width: tile.moving ? 4 : 1
        border.color: tile.moving ? Theme.text : tile.activeFocus ? Theme.focus : Theme.glassRaised
    }
    Row {
        anchors.fill: parent
        anchors.leftMargin: Sizes.w(1.5)
        anchors.rightMargin: Sizes.w(1.5)
        spacing: Sizes.w(1)
        BrowseIcon {
            id: tvIcon
            anchors.verticalCenter: parent.verticalCenter
            size: Math.min(40, tile.height * 0.5)
            name: "tv"
            color: Theme.icon
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - tvIcon.width - parent.spacing - (lockMark.visible ? lockMark.width + parent.spacing : 0)
            textFormat: Text.PlainText
            text: tile.name
            color: Theme.text
            font: Theme.headlineSmall
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: lockMark
            objectName: "lockedMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.locked
            textFormat: Text.PlainText
            text: qsTr("Locked")
            color: Theme.textSoft
            font: Theme.bodyMedium
        }
    }
}
