import QtQuick
import Orvane.Shell

// A round icon button of the top bars and the scroll-to-top button: the focus
// colour fills it while it has the keyboard focus.
FocusControl {
    id: button
    property string icon: ""
    // A name of LineIcon, drawn instead of icon when set.
    property string lineIcon: ""
    property bool filled: false
    property color iconColor: Theme.icon
    property color restColor: "transparent"
    property real iconSize: 26

    showFocusFrame: false
    implicitWidth: iconSize + 18
    implicitHeight: iconSize + 18

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.activeFocus ? Theme.focus : button.restColor
        // A coloured button shows its focus with a ring as well: its own
        // colour is close to the focus colour.
        border.width: button.activeFocus && button.restColor.a > 0 ? 3 : 0
        border.color: Theme.icon
    }
    BrowseIcon {
        anchors.centerIn: parent
        visible: button.lineIcon.length === 0
        size: button.iconSize
        name: button.icon
        color: button.iconColor
        filled: button.filled
    }
    LineIcon {
        anchors.centerIn: parent
        visible: button.lineIcon.length > 0
        width: button.iconSize
        height: button.iconSize
        name: button.lineIcon
        color: button.iconColor
    }
}
