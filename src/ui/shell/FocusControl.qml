import QtQuick
import Orvane.Shell

// The base of every interactive control: takes the focus from the keyboard,
// draws the focus colour while focused, and activates on click, Enter, Return
// and the remote's Select key.
Item {
    id: control
    activeFocusOnTab: true

    property bool showFocusFrame: true
    property real focusRadius: 8
    property real focusFrameWidth: 3
    // A control with options opens them on the Menu key and on Enter held
    // for 0.8 s (remotes without a Menu key); a short Enter then acts on
    // release, so the two never both happen.
    property bool hasOptions: false
    signal activated()
    signal optionsRequested()

    function activate() {
        if (enabled)
            activated()
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                || event.key === Qt.Key_Select) {
            if (!event.isAutoRepeat) {
                if (control.hasOptions)
                    longPress.restart()
                else
                    control.activate()
            }
            event.accepted = true
        } else if (event.key === Qt.Key_Menu && control.hasOptions) {
            if (!event.isAutoRepeat)
                control.optionsRequested()
            event.accepted = true
        }
    }
    Keys.onReleased: (event) => {
        if (event.isAutoRepeat || !control.hasOptions)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            if (longPress.running) {
                longPress.stop()
                control.activate()
            }
            event.accepted = true
        }
    }
    onActiveFocusChanged: if (!activeFocus) longPress.stop()
    Timer {
        id: longPress
        interval: 800
        onTriggered: control.optionsRequested()
    }

    TapHandler {
        onTapped: {
            control.forceActiveFocus(Qt.MouseFocusReason)
            control.activate()
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: control.hasOptions
        onTapped: {
            control.forceActiveFocus(Qt.MouseFocusReason)
            control.optionsRequested()
        }
    }

    Rectangle {
        z: 1000
        anchors.fill: parent
        anchors.margins: -control.focusFrameWidth
        visible: control.showFocusFrame && control.activeFocus
        color: "transparent"
        radius: control.focusRadius
        border.color: Theme.focus
        border.width: control.focusFrameWidth
    }
}
