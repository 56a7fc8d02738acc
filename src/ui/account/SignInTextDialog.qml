import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls
import Orvane.Shell
import Orvane.Account

// A modal dialog with one text field and "Cancel" / "OK" (the television
// keyboard dialog and the M3U dialogs). closedWith(text) carries the text on
// OK (or Enter in the field) and undefined on Cancel or Escape.
Popup {
    id: dialog
    property string title: ""
    property bool showLinkIcon: false
    property string hint: ""
    property bool masked: false
    property real fieldWidth: 400
    property string okLabel: qsTr("OK")
    // Keep the dialog open after OK (the pointer M3U dialog decides itself).
    property bool closeOnOk: true
    property alias text: field.text
    property alias field: field
    signal closedWith(var text)
    signal okPressed(string text)
    // The "Cancel" button (not Escape).
    signal cancelled()

    property var _result: undefined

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

    function openWith(initialText) {
        field.text = initialText || ""
        _result = undefined
        open()
    }
    function accept() {
        if (closeOnOk) {
            _result = field.text
            close()
        } else {
            okPressed(field.text)
        }
    }
    function reject() {
        _result = undefined
        cancelled()
        close()
    }

    onOpened: {
        field.forceActiveFocus()
        field.cursorPosition = field.text.length
    }
    onClosed: closedWith(_result)

    contentItem: FocusScope { // qmllint disable deferred-property-id
        id: content
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        // The dialog lies outside the screen: it moves its own focus.
        Keys.onPressed: (event) => { event.accepted = FocusNavigator.moveByKey(content, event.key) }

        Column {
            id: column
            spacing: 20
            Row {
                spacing: 10
                LineIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: dialog.showLinkIcon
                    width: Sizes.iconMedium; height: Sizes.iconMedium
                    name: "link"
                    color: Theme.accentLight
                }
                Text {
                    objectName: "dialogTitle"
                    textFormat: Text.PlainText
                    text: dialog.title
                    color: Theme.text
                    font: Theme.headlineMedium
                }
            }
            TextBox {
                id: field
                objectName: "dialogField"
                width: dialog.fieldWidth
                placeholderText: dialog.hint
                echoMode: dialog.masked ? TextInput.Password : TextInput.Normal
                cornerRadius: Sizes.radiusButton
                outline: Theme.outlineStrong
                leftPadding: 14
                rightPadding: 14
                topPadding: 12
                bottomPadding: 12
                onAccepted: dialog.accept()
            }
            Row {
                anchors.right: parent.right
                spacing: 14
                DialogButton {
                    objectName: "dialogCancel"
                    label: qsTr("Cancel")
                    onActivated: dialog.reject()
                }
                DialogButton {
                    objectName: "dialogOk"
                    label: dialog.okLabel
                    primary: true
                    onActivated: dialog.accept()
                }
            }
        }
    }
}
