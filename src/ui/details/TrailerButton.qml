import QtQuick
import Orvane.Shell
import Orvane.Details

// A button of the trailer dialog: icon and label, 45 high.
FocusControl {
    id: button
    property string label: ""
    property string icon: ""
    property bool primary: false

    height: 45
    focusRadius: 10

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusButton
        border.width: 1.5
        border.color: button.primary ? Theme.outlineBright : Theme.outline
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: button.primary ? Theme.primaryStart : Theme.glassStrong }
            GradientStop { position: 1; color: button.primary ? Theme.primaryEnd : Theme.glassFaint }
        }
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        BrowseIcon {
            anchors.verticalCenter: parent.verticalCenter
            size: 16
            name: button.icon
            color: Theme.icon
            filled: button.icon === "triangle"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: button.label
            color: Theme.text
            font.family: Theme.fontFamily
            font.pointSize: 13
            font.weight: 600
            font.letterSpacing: 0.3
        }
    }
}
