import QtQuick
import Orvane.Shell
import Orvane.Browse

// A poster tile: the picture (or its placeholder) above the name.
FocusControl {
    id: tile
    property var name
    property var picture

    showFocusFrame: false
    focusRadius: 12

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusBox
        color: tile.activeFocus ? Theme.focus : Theme.tileBackground
    }
    CardNetworkImage {
        id: poster
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: nameText.top
        anchors.margins: 6
        anchors.bottomMargin: 4
        address: tile.picture
    }
    Text {
        id: nameText
        objectName: "posterName"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        height: implicitHeight + 10
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        // Only a usable name is shown: a series read without one holds the
        // text "null", which is no title.
        text: typeof tile.name === "string" && tile.name.toLowerCase() !== "null" ? tile.name : ""
        color: Theme.text
        font: Theme.font(13, true)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
