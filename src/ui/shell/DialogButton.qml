import QtQuick
import Orvane.Shell

// "Cancel" / "OK" / "Save" in the sign-in dialogs: highlighted in the focus
// colour while focused.
FocusControl {
    id: button
    property string label: ""
    property bool primary: false
    showFocusFrame: false
    implicitWidth: Math.max(110, labelText.implicitWidth + 40)
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusButton
        color: button.activeFocus ? Theme.focus : (button.primary ? Theme.accentFill : Theme.glass)
        border.width: 1
        border.color: button.activeFocus ? Theme.focus : Theme.outlineStrong
    }
    Text {
        id: labelText
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: button.label
        color: Theme.text
        font: Theme.titleMedium
    }
}
