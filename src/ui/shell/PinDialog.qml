import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls
import Orvane.Shell

// Asks the parental PIN. "unlock" opens every locked item for the session;
// "set" takes a new PIN typed twice; "remove" asks it, then removes it.
// accepted() tells the caller to go on; Back or "Cancel" closes without.
Popup {
    id: dialog
    objectName: "pinDialog"
    property string mode: "unlock"
    signal accepted()

    property int _step: 0
    property string _first: ""
    property string _message: ""
    property bool _ok: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 28

    background: Rectangle {
        radius: Sizes.radiusPanel
        color: Theme.dialogBackground
        border.color: Theme.focusOutline
    }
    Overlay.modal: Rectangle { color: Theme.veil }

    readonly property string heading: dialog.mode === "set"
                                      ? (dialog._step === 0 ? qsTr("Choose A 4-Digit PIN") : qsTr("Type The PIN Again"))
                                      : qsTr("Enter PIN")
    readonly property string waitLine: LineupStore.waitSeconds > 0
                                       ? qsTr("Too Many Wrong Tries, Wait %1 s").arg(LineupStore.waitSeconds) : ""

    function openAs(how) {
        dialog.mode = how
        dialog._step = 0
        dialog._first = ""
        dialog._message = ""
        dialog._ok = false
        field.text = ""
        dialog.open()
    }

    function submit() {
        const pin = field.text
        field.text = ""
        if (dialog.mode === "set") {
            if (dialog._step === 0) {
                if (!/^[0-9]{4}$/.test(pin)) {
                    dialog._message = qsTr("The PIN Is 4 Digits")
                    return
                }
                dialog._first = pin
                dialog._step = 1
                dialog._message = ""
                return
            }
            const set = LineupStore.setPin(dialog._first, pin)
            if (set === LineupStore.PinAccepted)
                return dialog._finish()
            dialog._step = 0
            dialog._first = ""
            dialog._message = qsTr("The PINs Do Not Match")
            return
        }
        const outcome = dialog.mode === "remove" ? LineupStore.removePin(pin) : LineupStore.unlock(pin)
        if (outcome === LineupStore.PinAccepted)
            return dialog._finish()
        dialog._message = outcome === LineupStore.PinWaiting ? "" : qsTr("Wrong PIN")
    }
    function _finish() {
        dialog._ok = true
        dialog.close()
    }

    onOpened: field.forceActiveFocus()
    onClosed: {
        field.text = ""
        if (dialog._ok)
            dialog.accepted()
        dialog._ok = false
    }

    contentItem: FocusScope { // qmllint disable deferred-property-id
        id: content
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        Keys.onPressed: (event) => { event.accepted = FocusNavigator.moveByKey(content, event.key) }

        Column {
            id: column
            spacing: 18
            Text {
                objectName: "pinTitle"
                textFormat: Text.PlainText
                text: dialog.heading
                color: Theme.text
                font: Theme.headlineMedium
            }
            TextBox {
                id: field
                objectName: "pinField"
                width: Sizes.w(18)
                echoMode: TextInput.Password
                maximumLength: 4
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
                enabled: LineupStore.waitSeconds === 0
                horizontalAlignment: TextInput.AlignHCenter
                font.pixelSize: 28
                font.letterSpacing: 12
                topPadding: 10
                bottomPadding: 10
                onAccepted: dialog.submit()
                // Four digits are the whole PIN: no need for Enter.
                onTextChanged: if (text.length === 4) Qt.callLater(dialog.submit) // qmllint disable type
            }
            Text {
                objectName: "pinMessage"
                width: field.width
                textFormat: Text.PlainText
                text: dialog.waitLine.length > 0 ? dialog.waitLine : dialog._message
                color: Theme.errorTint
                font: Theme.bodyMedium
                wrapMode: Text.WordWrap
                visible: text.length > 0
            }
            Row {
                anchors.right: parent.right
                spacing: 14
                DialogButton {
                    objectName: "pinCancel"
                    label: qsTr("Cancel")
                    onActivated: dialog.close()
                }
                DialogButton {
                    objectName: "pinOk"
                    label: qsTr("OK")
                    primary: true
                    enabled: LineupStore.waitSeconds === 0
                    onActivated: dialog.submit()
                }
            }
        }
    }
}
