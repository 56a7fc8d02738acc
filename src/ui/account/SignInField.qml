import QtQuick
import Orvane.Shell
import Orvane.Account

// A text field of the pointer sign-in screen, with its icon on the left.
TextBox {
    id: field
    property string iconName: "user"
    property color iconColor: Theme.icon

    leftPadding: 52
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    LineIcon {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: Sizes.iconMedium; height: Sizes.iconMedium
        name: field.iconName
        color: field.iconColor
    }
}
