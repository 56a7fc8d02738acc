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
    signal activated()

    function activate() {
        if (enabled)
            activated()
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                || event.key === Qt.Key_Select) {
            if (!event.isAutoRepeat)
                control.activate()
            event.accepted = true
        }
    }

    TapHandler {
        onTapped: {
            control.forceActiveFocus(Qt.MouseFocusReason)
            control.activate()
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
