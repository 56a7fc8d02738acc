import QtQuick
import QtQuick.Controls.Basic
import Orvane

// A text field of the pointer sign-in screen, with its icon on the left.
TextField {
    id: field
    property string iconName: "user"
    property color iconColor: "white"

    placeholderTextColor: "#8A8797"
    color: "white"
    font: Theme.bodyMedium
    leftPadding: 52
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    passwordCharacter: "\u2022"
    background: Rectangle {
        radius: 12
        color: "#1AFFFFFF"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.focus : "#33FFFFFF"
    }
    LineIcon {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 22; height: 22
        name: field.iconName
        color: field.iconColor
    }
}
