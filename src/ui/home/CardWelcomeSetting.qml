import QtQuick
import Orvane.Shell
import Orvane.Home

// An action card of the home screen: icon, title and a forward arrow.
FocusControl {
    id: card
    property string title: ""
    property string iconName: "gear"
    focusRadius: 14

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusCard
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: card.activeFocus ? Theme.accentFill : Theme.glassStrong }
            GradientStop { position: 1.0; color: card.activeFocus ? Theme.accentGlassFaint : Theme.glassFaint }
        }
        border.width: 1
        border.color: card.activeFocus ? Theme.focusBorder : Theme.glassStrong
    }
    Row {
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 44; height: 44; radius: Sizes.radiusBox
            color: Theme.accentFaint
            LineIcon {
                anchors.centerIn: parent
                width: 24; height: 24
                name: card.iconName
                color: Theme.accentLight
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: card.title
            color: Theme.text
            font: Theme.headlineSmall
        }
    }
    LineIcon {
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: Sizes.iconSmall; height: Sizes.iconSmall
        name: "forward"
        color: Theme.textDim
    }
}
