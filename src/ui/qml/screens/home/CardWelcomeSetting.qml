import QtQuick
import Orvane

// An action card of the home screen: icon, title and a forward arrow.
FocusControl {
    id: card
    property string title: ""
    property string iconName: "gear"
    focusRadius: 14

    Rectangle {
        anchors.fill: parent
        radius: 14
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: card.activeFocus ? "#4D9E47FF" : "#26FFFFFF" }
            GradientStop { position: 1.0; color: card.activeFocus ? "#269E47FF" : "#0DFFFFFF" }
        }
        border.width: 1
        border.color: card.activeFocus ? "#99BE7DFB" : "#26FFFFFF"
    }
    Row {
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 44; height: 44; radius: 12
            color: "#339E47FF"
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
            color: "white"
            font: Theme.headlineSmall
        }
    }
    LineIcon {
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 18; height: 18
        name: "forward"
        color: "#B3FFFFFF"
    }
}
