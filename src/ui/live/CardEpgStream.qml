pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Live

// The programme panel of one live channel: what the guide holder answers for
// it by its one rule (the full guide around now where it covers the channel,
// else the channel's short guide), following the holder's changes.
Item {
    id: panel
    objectName: "cardEpgStream"

    required property string streamId
    required property bool hasStream
    // The screen that knows the channel's archive: it tells whether an entry
    // (its start and stop in seconds) can be replayed; none: no entry can.
    property LiveChannelsController archive: null

    readonly property alias guide: guide

    EpgGuideModel {
        id: guide
        guide: GuideBloc
        streamId: panel.streamId
        hasStream: panel.hasStream
    }

    Column {
        objectName: "guideLoading"
        anchors.centerIn: parent
        visible: guide.status === EpgGuideModel.Loading
        spacing: Sizes.h(1.5)
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Sizes.h(4)
            height: Sizes.h(4)
            running: parent.visible
            palette.dark: Theme.live
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("Loading Program Guide...")
            color: Theme.textDim
            font: Theme.bodyMedium
        }
        LoadProgressView {
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
        }
    }

    Column {
        objectName: "guideEmpty"
        anchors.centerIn: parent
        width: parent.width * 0.9
        visible: guide.status === EpgGuideModel.Empty
        spacing: Sizes.h(1.2)
        BrowseIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: Sizes.h(6)
            name: "calendar"
            color: Theme.textMuted
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: qsTr("No Program Guide Available")
            color: Theme.text
            font: Theme.titleMedium
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: qsTr("Program Information Is Not Available For This Channel")
            color: Theme.textDim
            font: Theme.font(12, false)
            wrapMode: Text.WordWrap
        }
    }

    ListView {
        id: list
        objectName: "guideList"
        anchors.fill: parent
        visible: guide.status === EpgGuideModel.List
        clip: true
        model: guide
        boundsBehavior: Flickable.StopAtBounds
        delegate: Item {
            id: entry
            required property int index
            required property string title
            required property string description
            required property string startTime
            required property string endTime
            required property bool now
            required property real startSecs
            required property real stopSecs
            readonly property bool replayable: panel.archive !== null
                                               && panel.archive.replayable(entry.startSecs, entry.stopSecs)
            width: ListView.view.width
            height: card.height + separator.height + Sizes.h(1.2)

            Rectangle {
                id: separator
                visible: entry.index > 0
                width: parent.width
                height: visible ? 1 : 0
                color: Theme.outline
            }
            Rectangle {
                id: card
                objectName: "guideEntry"
                y: separator.height + Sizes.h(0.6)
                width: parent.width
                height: cardColumn.implicitHeight + Sizes.h(2)
                radius: Sizes.radiusButton
                color: entry.now ? Theme.liveFaint : Theme.glass
                border.width: entry.now ? 1.5 : 0
                border.color: Theme.live
                Column {
                    id: cardColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: Sizes.h(1)
                    spacing: Sizes.h(0.6)
                    Row {
                        spacing: 8
                        Rectangle {
                            width: timeText.implicitWidth + 16
                            height: timeText.implicitHeight + 8
                            radius: height / 2
                            color: entry.now ? Theme.live : Theme.outline
                            Text {
                                id: timeText
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: entry.startTime + " - " + entry.endTime
                                color: Theme.text
                                font: Theme.font(11, true)
                            }
                        }
                        BrowseIcon {
                            objectName: "replaySign"
                            visible: entry.replayable
                            anchors.verticalCenter: parent.verticalCenter
                            size: 18
                            name: "restart"
                            color: Theme.accentLight
                        }
                        Rectangle {
                            objectName: "liveTag"
                            visible: entry.now
                            anchors.verticalCenter: parent.verticalCenter
                            width: liveText.implicitWidth + 14
                            height: liveText.implicitHeight + 6
                            radius: Sizes.radiusTag
                            color: Theme.live
                            Text {
                                id: liveText
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: qsTr("Live")
                                color: Theme.text
                                font: Theme.font(10, true)
                            }
                        }
                    }
                    Text {
                        objectName: "entryTitle"
                        width: parent.width
                        text: entry.title.length > 0 ? entry.title : qsTr("No Title Available")
                        textFormat: Text.PlainText
                        color: entry.now ? Theme.liveText : Theme.text
                        font: Theme.font(13, true)
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        visible: entry.description.length > 0
                        text: entry.description
                        textFormat: Text.PlainText
                        color: Theme.textDim
                        font: Theme.font(11, false)
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
