import QtQuick
import Orvane.Shell
import Orvane.Details

// A rounded badge of the seasons header.
Rectangle {
    property alias text: label.text
    width: label.implicitWidth + 24
    height: label.implicitHeight + 12
    radius: height / 2
    color: Theme.accentFaint
    border.color: Theme.accentOutline
    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: Theme.text
        font: Theme.font(10, true)
    }
}
