import QtQuick
import Orvane.Shell
import Orvane.Details

// An action of the details screens: a play icon and the label, 60 high; the
// primary one on the accent gradient.
FocusControl {
    id: button
    property string label: ""
    property bool primary: true
    property string icon: "triangle"

    implicitHeight: 60
    focusRadius: 14

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusCard
        gradient: button.primary ? Theme.accentGradient : null
        color: button.primary ? "transparent" : Theme.glassStrong
        border.color: button.primary ? "transparent" : Theme.outlineBright
        border.width: 1
    }
    Row {
        anchors.centerIn: parent
        spacing: 10
        BrowseIcon {
            anchors.verticalCenter: parent.verticalCenter
            size: 22
            name: button.icon
            color: Theme.icon
            filled: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: button.label
            color: Theme.text
            font: Theme.font(12, true)
        }
    }
}
