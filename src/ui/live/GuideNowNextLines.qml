import QtQuick
import Orvane.Shell
import Orvane.Live

// What is on now on one channel, with its times and how far it has gone, and
// the title after it. Empty (no height) for a channel without a guide.
Item {
    id: lines
    objectName: "nowNextLines"

    required property string streamId
    property bool highlighted: false
    // The lines' size in points (the banner draws them larger than a row).
    property int pointSize: 9

    // Read again by the row whenever the guide changes or a minute passes.
    GuideChannelRow {
        id: row
        guide: GuideBloc
        streamId: lines.streamId
    }
    readonly property guideNowNext nowNext: row.nowNext
    readonly property bool hasNow: nowNext.now.valid
    readonly property bool hasNext: nowNext.next.valid
    readonly property bool shown: hasNow || hasNext

    function clock(time: date): string { return Qt.formatTime(time, "HH:mm") }

    implicitHeight: shown ? column.implicitHeight : 0
    visible: shown

    Column {
        id: column
        width: parent.width
        spacing: 3
        Text {
            objectName: "nowLine"
            width: parent.width
            visible: lines.hasNow
            textFormat: Text.PlainText
            text: lines.clock(lines.nowNext.now.start) + "–" + lines.clock(lines.nowNext.now.stop)
                  + "  " + lines.nowNext.now.title
            color: lines.highlighted ? Theme.text : Theme.textDim
            font: Theme.font(lines.pointSize, true)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Rectangle {
            objectName: "nowProgress"
            visible: lines.hasNow
            width: parent.width
            height: 3
            radius: 1.5
            color: Theme.outline
            Rectangle {
                width: parent.width * row.progress
                height: parent.height
                radius: parent.radius
                color: Theme.live
            }
        }
        Text {
            objectName: "nextLine"
            width: parent.width
            visible: lines.hasNext
            textFormat: Text.PlainText
            text: qsTr("Next") + "  " + lines.clock(lines.nowNext.next.start) + "  " + lines.nowNext.next.title
            color: Theme.textFaint
            font: Theme.font(lines.pointSize, false)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
