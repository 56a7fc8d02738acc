import QtQuick
import Orvane.Shell
import Orvane.Account

// One line of the account section: an icon and a text cut with an ellipsis.
Row {
    id: line
    property string iconName: ""
    property string text: ""
    property real maxWidth: 400
    spacing: 12
    LineIcon {
        id: lineIcon
        anchors.verticalCenter: parent.verticalCenter
        width: Sizes.w(2.5)
        height: width
        name: line.iconName
        color: Theme.accentLight
    }
    Text {
        objectName: "lineText"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, line.maxWidth - lineIcon.width - line.spacing)
        text: line.text
        textFormat: Text.PlainText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Sizes.w(2)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
