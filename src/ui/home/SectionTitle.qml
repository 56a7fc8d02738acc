import QtQuick
import Orvane.Shell
import Orvane.Home

// "Contents" / "Actions": a short coloured bar and the title.
Row {
    property alias text: label.text
    property color barColor: Theme.accent
    spacing: 10
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 5
        height: label.implicitHeight * 0.9
        radius: 3
        color: parent.barColor
    }
    Text {
        id: label
        color: Theme.text
        font.family: Theme.fontFamily
        font.weight: Font.Bold
        font.pointSize: 24
    }
}
