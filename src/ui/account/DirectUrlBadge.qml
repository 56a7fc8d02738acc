import QtQuick
import Orvane.Shell
import Orvane.Account

// Marks the direct-address mode: the third field holds the server address itself.
Rectangle {
    objectName: "directUrlBadge"
    implicitWidth: badgeRow.implicitWidth + 24
    implicitHeight: badgeRow.implicitHeight + 12
    radius: height / 2
    color: Theme.accentFaint
    border.color: Theme.accent
    border.width: 1
    Row {
        id: badgeRow
        anchors.centerIn: parent
        spacing: 8
        LineIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: Sizes.iconSmall; height: Sizes.iconSmall
            name: "link"
            color: Theme.accentLight
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: qsTr("Direct URL Connection")
            color: Theme.text
            font: Theme.font(13, false)
        }
    }
}
