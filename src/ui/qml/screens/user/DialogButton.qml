import QtQuick
import Orvane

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
        radius: 10
        color: button.activeFocus ? Theme.focus : (button.primary ? "#4D9E47FF" : "#1AFFFFFF")
        border.width: 1
        border.color: button.activeFocus ? Theme.focus : "#40FFFFFF"
    }
    Text {
        id: labelText
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: button.label
        color: "white"
        font: Theme.titleMedium
    }
}
