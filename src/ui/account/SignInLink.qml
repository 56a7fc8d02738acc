import QtQuick
import Orvane.Shell
import Orvane.Account

// "• text link": a line with a small dot, a text and a link that opens a page.
Row {
    id: line
    property string text: ""
    property string linkText: ""
    signal linkActivated()
    spacing: 0

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 6; height: 6; radius: 3
        color: Theme.accentLight
    }
    Item { width: 10; height: 1 }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: line.text
        color: Theme.textSoft
        font: Theme.font(13, false)
    }
    FocusControl {
        objectName: "link:" + line.linkText
        anchors.verticalCenter: parent.verticalCenter
        width: linkLabel.implicitWidth
        height: linkLabel.implicitHeight
        focusRadius: 4
        onActivated: line.linkActivated()
        Text {
            id: linkLabel
            textFormat: Text.PlainText
            text: line.linkText
            color: Theme.accentLight
            font: Theme.font(13, true)
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                acceptedButtons: Qt.NoButton
            }
        }
    }
}
