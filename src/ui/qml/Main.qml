import QtQuick
import QtQuick.Controls.Basic
import Orvane

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1600
    height: 900
    minimumWidth: 1600
    maximumWidth: 1600
    minimumHeight: 900
    maximumHeight: 900
    // An ordinary title bar without a maximise button: the window has one size.
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.WindowCloseButtonHint
    title: "Orvane Player"
    color: "transparent"
    visible: false // shown by the application once it is placed
    font.family: Theme.fontFamily

    property alias stack: stack

    Binding { target: Sizes; property: "windowWidth"; value: window.width }
    Binding { target: Sizes; property: "windowHeight"; value: window.height }
    Binding { target: Sizes; property: "pixelRatio"; value: Screen.devicePixelRatio }

    background: Rectangle { gradient: Theme.decorBackground }

    // Keys no control consumed arrive here: arrows move the focus, Back closes
    // the current screen.
    Item {
        id: keyRoot
        anchors.fill: parent
        focus: true

        Keys.onPressed: (event) => {
            if (FocusNavigator.moveByKey(stack.currentItem, event.key)) {
                event.accepted = true
            } else if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
                event.accepted = Navigator.back()
            }
        }

        StackView {
            id: stack
            anchors.fill: parent
            focus: true
            pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
            pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 } }
            popEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
            popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 } }
            replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
            replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 } }
            onCurrentItemChanged: {
                // A screen that did not place the focus itself gets it on its first control.
                if (currentItem)
                    Qt.callLater(function() { // qmllint disable
                        if (stack.currentItem && !stack.currentItem.activeFocus
                                && !window.activeFocusItem)
                            FocusNavigator.focusFirst(stack.currentItem)
                    })
            }
        }
    }

    Column {
        id: toastColumn
        z: 10000
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Sizes.h(5)
        spacing: Sizes.h(1)
        Repeater {
            model: Notifications.toasts
            delegate: Rectangle {
                id: toast
                objectName: "toast"
                required property int toastId
                required property string title
                required property string message
                required property string kind
                width: Math.max(Sizes.w(28), toastText.implicitWidth + Sizes.w(3))
                height: toastText.implicitHeight + Sizes.h(3)
                radius: 10
                color: kind === "success" ? Theme.success
                     : kind === "warning" ? Theme.warning
                     : kind === "error" ? Theme.error : "#E6262435"
                border.color: kind === "info" ? Theme.accent : "transparent"
                Column {
                    id: toastText
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: toast.title
                        color: "white"
                        font: Theme.headlineSmall
                        visible: text.length > 0
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: toast.message
                        color: "white"
                        font: Theme.font(13, false)
                        visible: text.length > 0
                    }
                }
                Timer {
                    running: true
                    interval: Notifications.durationMs
                    onTriggered: Notifications.dismiss(toast.toastId)
                }
            }
        }
    }

    Component.onCompleted: Navigator.stack = stack

    // Opens the first route; the application calls it once the store is open.
    function start() {
        Navigator.clearAndGo("/")
    }
}
