import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Account

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: Sizes.designWidth
    height: Sizes.designHeight
    minimumWidth: Sizes.designWidth
    maximumWidth: Sizes.designWidth
    minimumHeight: Sizes.designHeight
    maximumHeight: Sizes.designHeight
    // An ordinary title bar without a maximise button: the window has one size.
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinimizeButtonHint | Qt.WindowCloseButtonHint
    title: "Orvane Player"
    color: "transparent"
    visible: false // shown by the application once it is placed
    font.family: Theme.fontFamily

    property alias stack: stack

    // Every change of screen: the new one fades in while the old one fades out.
    component Fade: Transition {
        id: fade
        property real fromOpacity
        property real toOpacity
        NumberAnimation { property: "opacity"; from: fade.fromOpacity; to: fade.toOpacity; duration: 120 }
    }

    // The screens are laid out at the design size (Sizes' own default)
    // whatever the window's size; the window draws them scaled as one piece.
    Binding { target: Sizes; property: "pixelRatio"; value: Screen.devicePixelRatio }
    Binding { target: Sizes; property: "drawScale"; value: window.contentItem.scale }

    background: Rectangle { gradient: Theme.decorBackground }

    // However a control got the focus (the control a screen opens on, the
    // one a closed screen hands the keys back to), the views around it
    // scroll it into sight as they do for the arrows.
    onActiveFocusItemChanged: {
        FocusNavigator.reveal(window.activeFocusItem)
        // A screen on its way out that took the focus (its answer arrived as
        // it closed) drops it on the stack when it goes: the screen on view
        // takes it back, on the control it remembers.
        if (window.activeFocusItem === stack)
            // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
            Qt.callLater(window._focusScreenOnView) // qmllint disable type
    }
    // "/" or Ctrl+F from any signed-in screen, except inside a text field
    // (where "/" is a character) and over a full-screen picture.
    function _openSearch() {
        const focused = window.activeFocusItem
        if (focused && ("cursorPosition" in focused))
            return false
        const current = stack.currentItem
        const pictureFills = current !== null
            && (current.objectName === "fullVideoScreen" || current.fullScreen === true)
        if (AuthBloc.state !== AuthBloc.AuthSuccess || pictureFills || !Navigator.hasRoute("/search"))
            return false
        if (current && current.objectName === "SearchScreen")
            current.forceActiveFocus()
        else
            Navigator.goNamed("/search")
        return true
    }
    function _focusScreenOnView() {
        if (window.activeFocusItem === stack && stack.currentItem)
            stack.currentItem.forceActiveFocus()
    }

    // Keys no control consumed arrive here: arrows move the focus, Back closes
    // the current screen.
    Item {
        id: keyRoot
        anchors.fill: parent
        focus: true

        Keys.onPressed: (event) => {
            if ((event.key === Qt.Key_Slash && !(event.modifiers & Qt.ControlModifier))
                    || (event.key === Qt.Key_F && (event.modifiers & Qt.ControlModifier))) {
                event.accepted = window._openSearch()
            } else if (FocusNavigator.moveByKey(stack.currentItem, event.key)) {
                event.accepted = true
            } else if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
                event.accepted = Navigator.back()
            }
        }

        StackView {
            id: stack
            anchors.fill: parent
            focus: true
            pushEnter: Fade { fromOpacity: 0; toOpacity: 1 }
            pushExit: Fade { fromOpacity: 1; toOpacity: 0 }
            popEnter: Fade { fromOpacity: 0; toOpacity: 1 }
            popExit: Fade { fromOpacity: 1; toOpacity: 0 }
            replaceEnter: Fade { fromOpacity: 0; toOpacity: 1 }
            replaceExit: Fade { fromOpacity: 1; toOpacity: 0 }
            onCurrentItemChanged: {
                // A screen that did not place the focus itself gets it on its first control.
                if (currentItem)
                    // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
                    Qt.callLater(function() { // qmllint disable type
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
                required property int kind
                width: Math.max(Sizes.w(28), toastText.implicitWidth + Sizes.w(3))
                height: toastText.implicitHeight + Sizes.h(3)
                radius: Sizes.radiusButton
                color: kind === Notifications.Success ? Theme.success
                     : kind === Notifications.Warning ? Theme.warning
                     : kind === Notifications.Error ? Theme.error : Theme.toastBackground
                border.color: kind === Notifications.Info ? Theme.accent : "transparent"
                Column {
                    id: toastText
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: toast.title
                        color: Theme.text
                        font: Theme.headlineSmall
                        visible: text.length > 0
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: toast.message
                        color: Theme.text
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

    // Changes the disk refused stay in memory and are retried; the viewer must
    // not believe they are saved.
    function _tellSaveFailed() {
        Notifications.show(qsTr("Could Not Save — Retrying"), qsTr("Your Changes Are Kept Until They Can Be Written"), Notifications.Warning)
    }
    Connections {
        target: StoreHealth
        function onSaveFailed() { window._tellSaveFailed() }
    }

    // The first screen is compiled with the window; every other screen comes
    // from the route table, compiled on the loader thread meanwhile.
    SplashRoute { id: splashRoute }
    Loader {
        id: routeTable
        asynchronous: true
        active: false
        // The table hands itself to the navigator once it is made.
        source: "Routes.qml"
    }

    Connections {
        target: AppStart
        function onBegun() { window.start() }
    }

    Component.onCompleted: {
        Navigator.stack = stack
        Navigator.addRoutes({ "/": splashRoute }, false)
        routeTable.active = true
        // The stores open before the window: a folder that refused them already is told now.
        if (StoreHealth.failing)
            _tellSaveFailed()
    }

    // Opens the first route once the application says it is ready.
    function start() {
        Navigator.clearAndGo("/")
    }
}
