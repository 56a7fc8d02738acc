import QtQuick
import Orvane.Shell

// The empty and error views: a large icon, the heading and one line, centred.
Column {
    id: view
    property string icon: "empty"
    property color tint: Theme.textMuted
    property string heading: ""
    property string line: ""

    spacing: Sizes.h(2)
    BrowseIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        size: Sizes.h(12)
        name: view.icon
        color: view.tint
    }
    Text {
        objectName: "heading"
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: view.heading
        color: view.tint
        font: Theme.headlineMedium
    }
    Text {
        objectName: "line"
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: view.line
        color: Theme.textDim
        font: Theme.bodyMedium
    }
}
