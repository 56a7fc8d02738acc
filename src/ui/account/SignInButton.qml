import QtQuick
import Orvane.Shell
import Orvane.Account

// The full-width accent button of the pointer layout ("Add User"). While busy
// it shows a row of moving dots instead of its label.
FocusControl {
    id: button
    property string label: ""
    property bool busy: false
    focusRadius: 12
    implicitHeight: Sizes.h(8)

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusBox
        gradient: Theme.accentGradient
    }
    Text {
        anchors.centerIn: parent
        visible: !button.busy
        textFormat: Text.PlainText
        text: button.label
        color: Theme.text
        font: Theme.headlineSmall
    }
    Row {
        objectName: "busyDots"
        anchors.centerIn: parent
        visible: button.busy
        spacing: 8
        Repeater {
            model: 3
            Rectangle {
                id: dot
                required property int index
                width: 10; height: 10; radius: 5
                color: Theme.icon
                SequentialAnimation on opacity {
                    running: dot.visible
                    loops: Animation.Infinite
                    PauseAnimation { duration: dot.index * 150 }
                    NumberAnimation { from: 0.2; to: 1; duration: 300 }
                    NumberAnimation { from: 1; to: 0.2; duration: 300 }
                    PauseAnimation { duration: (2 - dot.index) * 150 }
                }
            }
        }
    }
}
