import QtQuick
import Orvane.Shell
import Orvane.Account

// One input box of the television sign-in card: its text centred in white
// (the password masked), or its label in grey while empty. Select, Enter or
// Space opens the keyboard dialog (activated()).
FocusControl {
    id: box
    property string label: ""
    property string iconName: "user"
    property color iconColor: Theme.icon
    property string text: ""
    property bool masked: false

    showFocusFrame: false
    implicitHeight: 55

    // Typing on a box opens its keyboard dialog with what was typed, so a
    // keyboard user need not press Enter first.
    signal typed(string text)

    Keys.onSpacePressed: (event) => {
        if (!event.isAutoRepeat)
            box.activate()
        event.accepted = true
    }
    Keys.onPressed: (event) => {
        if (event.accepted || event.text.length !== 1 || event.text === " "
                || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)))
            return
        const code = event.text.charCodeAt(0)
        if (code < 32 || code === 127)
            return
        box.typed(event.text)
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusBox
        color: Theme.inputShade
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? box.iconColor : Theme.outline
    }
    LineIcon {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: Sizes.iconMedium; height: Sizes.iconMedium
        name: box.iconName
        color: box.iconColor
    }
    Text {
        objectName: "boxText"
        anchors.fill: parent
        anchors.leftMargin: 50
        anchors.rightMargin: 50
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideMiddle
        textFormat: Text.PlainText
        text: box.text.length === 0 ? box.label
              : box.masked ? "\u2022".repeat(box.text.length) : box.text
        color: box.text.length === 0 ? Theme.textMuted : Theme.text
        font: box.text.length === 0 ? Theme.bodyMedium : Theme.headlineSmall
    }
}
