import QtQuick
import Orvane.Shell
import Orvane.Browse

// The count of shown tiles: red with a small icon on the live screen, accent
// coloured text elsewhere.
Rectangle {
    id: badge
    property string text: ""
    property bool live: false
    readonly property color tintColor: live ? Theme.live : Theme.accent

    implicitWidth: content.implicitWidth + Sizes.w(2)
    implicitHeight: content.implicitHeight + Sizes.h(1.6)
    radius: height / 2
    color: Qt.rgba(tintColor.r, tintColor.g, tintColor.b, 0.2)
    border.width: 1
    border.color: Qt.rgba(tintColor.r, tintColor.g, tintColor.b, 0.6)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        BrowseIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: badge.live
            size: countText.font.pixelSize
            name: "tv"
            color: badge.live ? Theme.liveText : Theme.icon
        }
        Text {
            id: countText
            objectName: "countText"
            textFormat: Text.PlainText
            text: badge.text
            color: badge.live ? Theme.liveText : Theme.accentLight
            font: Theme.titleMedium
        }
    }
}
