import QtQuick
import Orvane.Shell

// The channel number being typed, in a box at the top right. It holds the
// keys while it shows: more digits, Enter to take the number at once, Back
// (or any key but an arrow) to drop it. The number is taken 2 s after the last digit, or at once with
// the fifth. A number without a channel is said here for 2 s.
FocusScope {
    id: entry
    objectName: "numberEntry"

    readonly property string digits: _digits
    readonly property bool typing: _digits.length > 0
    // "No Channel 123" while it shows.
    readonly property string message: _message
    signal taken(int number)

    // How long after the last digit the number is taken.
    property int waitMs: 2000

    property string _digits: ""
    property string _message: ""
    property Item _returnTo: null

    visible: typing || _message.length > 0
    width: box.width
    height: box.height

    // The first digit: the box takes the keys until the number is taken.
    function begin(digit: int) {
        _message = ""
        shown.stop()
        if (!typing)
            _returnTo = entry.Window.activeFocusItem
        _digits = ""
        _add(digit)
        entry.forceActiveFocus()
    }
    function refuse(number: int) {
        _message = qsTr("No Channel %1").arg(number)
        shown.restart()
    }
    function _add(digit: int) {
        _digits += String(digit)
        if (_digits.length >= 5)
            _take()
        else
            wait.restart()
    }
    function _take() {
        wait.stop()
        const number = parseInt(_digits, 10)
        _finish()
        if (number > 0)
            entry.taken(number)
        else
            refuse(number)
    }
    function _finish() {
        wait.stop()
        _digits = ""
        const back = _returnTo
        _returnTo = null
        // The focus returns where it was, if that is still on the screen.
        if (entry.activeFocus && back && back.visible)
            back.forceActiveFocus()
    }

    Timer {
        id: wait
        interval: entry.waitMs
        onTriggered: entry._take()
    }
    Timer {
        id: shown
        interval: 2000
        onTriggered: entry._message = ""
    }

    Keys.onPressed: (event) => {
        if (!entry.typing)
            return
        event.accepted = true
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9)
            entry._add(event.key - Qt.Key_0)
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select)
            entry._take()
        else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down || event.key === Qt.Key_Left
                 || event.key === Qt.Key_Right)
            // A slip of the thumb on the arrows keeps the number being typed.
            return
        else if (event.key === Qt.Key_Backspace && entry._digits.length > 1) {
            entry._digits = entry._digits.slice(0, -1)
            wait.restart()
        } else
            // Back, Backspace on the last digit, or any other key: dropped.
            entry._finish()
    }

    Rectangle {
        id: box
        objectName: "numberBox"
        width: label.implicitWidth + Sizes.w(3)
        height: label.implicitHeight + Sizes.h(2)
        radius: Sizes.radiusPanel
        color: Theme.toastBackground
        border.width: entry.typing ? 2 : 1
        border.color: entry.typing ? Theme.focus : Theme.outlineStrong
        Text {
            id: label
            objectName: "numberText"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: entry.typing ? entry._digits : entry._message
            color: Theme.text
            font: entry.typing ? Theme.displaySmall : Theme.titleMedium
        }
    }
}
