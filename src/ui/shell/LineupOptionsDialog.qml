pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls
import Orvane.Shell

// The options of a category or a channel: its name and one button per
// action. chosen(key) carries the action picked; Back closes with none.
Popup {
    id: dialog
    objectName: "lineupOptions"
    // The item's name (provider text, drawn as plain text).
    property string title: ""
    // The actions as [{ key, label }], in the order shown.
    property var actions: []
    signal chosen(string key)

    property string _chosen: ""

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

    function openFor(name, list) {
        dialog.title = name
        dialog.actions = list
        dialog._chosen = ""
        dialog.open()
    }

    onOpened: FocusNavigator.focusFirst(column)
    onClosed: {
        const key = dialog._chosen
        dialog._chosen = ""
        if (key.length > 0)
            dialog.chosen(key)
    }

    contentItem: FocusScope { // qmllint disable deferred-property-id
        id: content
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        // The dialog lies outside the screen: it moves its own focus.
        Keys.onPressed: (event) => { event.accepted = FocusNavigator.moveByKey(content, event.key) }

        Column {
            id: column
            spacing: 14
            width: Math.max(Sizes.w(24), titleText.implicitWidth)
            Text {
                id: titleText
                objectName: "optionsTitle"
                width: Math.min(implicitWidth, Sizes.w(40))
                textFormat: Text.PlainText
                text: dialog.title
                color: Theme.text
                font: Theme.headlineSmall
                elide: Text.ElideRight
            }
            Repeater {
                model: dialog.actions
                DialogButton {
                    required property var modelData
                    objectName: "option-" + modelData.key
                    width: column.width
                    label: modelData.label
                    onActivated: {
                        dialog._chosen = modelData.key
                        dialog.close()
                    }
                }
            }
        }
    }
}
