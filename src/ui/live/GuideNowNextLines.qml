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

    // Read again whenever the guide changes or a minute passes.
    readonly property guideNowNext nowNext: lines.read(GuideBloc.revision, lines.streamId)
    readonly property bool hasNow: nowNext.now.valid
    readonly property bool hasNext: nowNext.next.valid
    readonly property bool shown: hasNow || hasNext

    function read(revision: int, id: string): guideNowNext {
        return GuideBloc.nowAndNext(id, new Date(NaN))
    }
    function clock(time: date): string { return Qt.formatTime(time, "HH:mm") }
    function progress(revision: int): real {
        if (!hasNow)
            return 0
        const start = nowNext.now.start.getTime()
        const span = nowNext.now.stop.getTime() - start
        return span > 0 ? Math.max(0, Math.min(1, (Date.now() - start) / span)) : 0
    }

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
            font: Theme.font(9, true)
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
                // (The revision ticks each minute; Date.now() alone would not.)
                width: parent.width * lines.progress(GuideBloc.revision)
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
            font: Theme.font(9, false)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
