import QtQuick
import Orvane.Shell
import Orvane.Playback

// An option button of the player's top bar: an icon with a small orange badge
// at its lower right corner; a tap, Enter or Select runs it.
FocusControl {
    id: option
    required property string icon
    required property string label

    implicitWidth: 52
    implicitHeight: 52
    showFocusFrame: false

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusButton
        color: option.activeFocus ? Theme.focus : "transparent"
    }
    BrowseIcon {
        anchors.centerIn: parent
        name: option.icon
        color: Theme.icon
        size: 18 * 1.5
    }
    Rectangle {
        id: badge
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: -2
        width: Math.max(height, badgeText.implicitWidth + 8)
        height: badgeText.implicitHeight + 4
        radius: height / 2
        color: Theme.badge
        Text {
            id: badgeText
            objectName: "badgeText"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: option.label
            color: Theme.badgeText
            font: Theme.font(10, true)
        }
    }
}
