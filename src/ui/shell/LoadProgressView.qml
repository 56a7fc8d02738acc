import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell

// How much of a long answer has arrived, under a loading view's spinner: a bar
// and "23 of 61 MB" when the provider announced the size, the bytes alone when
// not, nothing before the first byte. Read a few times a second while running.
Column {
    id: view
    objectName: "loadProgress"

    property bool running: false

    spacing: Sizes.h(1)
    visible: running && progress.text.length > 0

    LoadProgress {
        id: progress
        running: view.running
    }
    ProgressBar {
        objectName: "loadProgressBar"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Sizes.w(20)
        visible: progress.sizeKnown
        value: progress.fraction
    }
    Text {
        objectName: "loadProgressText"
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: progress.text
        color: Theme.textMuted
        font: Theme.bodyMedium
    }
}
