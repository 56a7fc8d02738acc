pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Playback
import Orvane.Live

// The programme guide of one category: its channels as rows against a
// half-hour ruler, a line at the current time, each programme as wide as it
// lasts. The cursor starts at now on the channel that had the focus; Enter on
// what is on now plays the channel full screen, on anything else shows the
// programme's details.
FocusScope {
    id: screen
    objectName: "GuideScreen"

    // The category shown ("" for one without an id).
    property string categoryId: ""
    // The channel the cursor starts on.
    property string startStreamId: ""
    // The live channels screen hands in the channels it holds (no new request).
    property ChannelsBloc channelsFrom: null
    // A channel chosen to play full screen: the opener knows how (the live
    // channels screen under the guide, or a new one for the category).
    signal playRequested(string streamId)

    readonly property alias controller: controller
    readonly property int guideState: GuideBloc.state
    // What the body shows: "loading", "empty" or "grid".
    readonly property string view: controller.channelsState === GuideGridController.ChannelsLoading ? "loading"
                                  : controller.channelsState === GuideGridController.ChannelsEmpty ? "empty" : "grid"
    readonly property real channelColumn: Sizes.w(17)
    readonly property real rowHeight: Sizes.h(8.5)
    readonly property real slotWidth: (rows.width - channelColumn) / (controller.spanMinutes / 30)

    GuideGridController {
        id: controller
        guide: GuideBloc
        api: IpTvApi
    }

    Component.onCompleted: {
        GuideBloc.start()
        if (screen.channelsFrom)
            controller.showChannels(screen.channelsFrom, screen.startStreamId)
        else
            controller.loadCategory(screen.categoryId)
    }
    onViewChanged: if (view === "grid") Qt.callLater(screen.focusGrid) // qmllint disable type

    function focusGrid() {
        if (screen.view === "grid")
            grid.forceActiveFocus()
        else
            FocusNavigator.focusFirst(screen)
    }
    function act() {
        const action = controller.activate()
        const id = controller.streamIdAt(controller.row)
        if (action === GuideGridController.PlayChannel)
            screen.play(id)
        else if (action === GuideGridController.Replay)
            screen.replay(controller.replayRequest())
        else if (action === GuideGridController.ShowDetails)
            Navigator.push(detailsScreen, { programme: controller.focused,
                                            channelName: controller.channelNameAt(controller.row) })
    }
    function play(id: string) {
        screen.playRequested(id)
    }
    function replay(request: replayRequest) {
        if (!request.valid)
            return
        Playing.play(PlaybackRequests.replay(request))
    }
    function clock(time: date): string { return Qt.formatTime(time, "HH:mm") }
    // (Times as numbers: the 6.4 linter crashes on getTime() of a typed date here.)
    function xOf(time: date): real {
        return (Number(time) - Number(controller.viewStart)) / 1800000 * screen.slotWidth
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            Navigator.back()
            return
        }
        const arrows = [Qt.Key_Up, Qt.Key_Down, Qt.Key_Left, Qt.Key_Right]
        if (screen.Window.activeFocusItem === screen && arrows.indexOf(event.key) >= 0) {
            event.accepted = true
            screen.focusGrid()
        } else if (arrows.indexOf(event.key) >= 0) {
            event.accepted = FocusNavigator.moveByKey(screen, event.key)
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    // The top bar: what is shown, then the time controls and Back.
    Item {
        id: bar
        objectName: "guideBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Sizes.w(2)
        anchors.rightMargin: Sizes.w(2)
        height: Sizes.h(13)

        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: Sizes.w(1)
            BrowseIcon {
                anchors.verticalCenter: parent.verticalCenter
                size: 36
                name: "calendar"
                color: Theme.accentLight
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "guideTitle"
                    textFormat: Text.PlainText
                    text: qsTr("TV Guide")
                    color: Theme.text
                    font: Theme.headlineMedium
                }
                Text {
                    objectName: "guideDay"
                    textFormat: Text.PlainText
                    text: controller.focusStart.toLocaleDateString(Qt.locale(), "dddd d MMMM")
                    color: Theme.textDim
                    font: Theme.bodyMedium
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Sizes.w(1)
            DialogButton {
                objectName: "previousDayButton"
                anchors.verticalCenter: parent.verticalCenter
                label: qsTr("Previous Day")
                onActivated: controller.goDay(-1)
            }
            DialogButton {
                objectName: "nowButton"
                anchors.verticalCenter: parent.verticalCenter
                label: qsTr("Now")
                primary: true
                onActivated: {
                    controller.goNow()
                    screen.focusGrid()
                }
            }
            DialogButton {
                objectName: "nextDayButton"
                anchors.verticalCenter: parent.verticalCenter
                label: qsTr("Next Day")
                onActivated: controller.goDay(1)
            }
            BrowseIconButton {
                objectName: "backButton"
                anchors.verticalCenter: parent.verticalCenter
                icon: "back"
                onActivated: Navigator.back()
            }
        }
    }

    // How the guide itself stands: loading, missing or failed.
    Row {
        id: notice
        objectName: "guideNotice"
        anchors.left: parent.left
        anchors.leftMargin: Sizes.w(2)
        anchors.top: bar.bottom
        height: visible ? Math.max(noticeText.implicitHeight, retryButton.height) : 0
        spacing: Sizes.w(1)
        visible: screen.view === "grid" && (GuideBloc.state === GuideBloc.GuideLoading
                                             || GuideBloc.state === GuideBloc.GuideNoGuide
                                             || GuideBloc.state === GuideBloc.GuideFailed)
        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            visible: GuideBloc.state === GuideBloc.GuideLoading
            running: visible
            width: 32
            height: 32
        }
        Text {
            id: noticeText
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: GuideBloc.state === GuideBloc.GuideLoading ? qsTr("Loading Program Guide...")
                : GuideBloc.state === GuideBloc.GuideNoGuide
                  ? qsTr("This Provider Publishes No Full Program Guide: Showing Each Channel's Next Programs")
                  : qsTr("The Program Guide Could Not Be Loaded")
            color: Theme.textDim
            font: Theme.bodyMedium
        }
        LoadProgressView {
            anchors.verticalCenter: parent.verticalCenter
            running: GuideBloc.state === GuideBloc.GuideLoading
            visible: running
        }
        DialogButton {
            id: retryButton
            objectName: "retryButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: GuideBloc.state === GuideBloc.GuideFailed
            label: qsTr("Try Again")
            onActivated: GuideBloc.refresh()
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: screen.view === "loading"
        visible: running
    }
    BrowseMessageView {
        objectName: "emptyView"
        anchors.centerIn: parent
        visible: screen.view === "empty"
        icon: "dish"
        tint: Theme.textMuted
        heading: qsTr("No Channels Found")
        line: qsTr("No Live Channels Available In This Category")
    }

    // The grid: the ruler above the rows; the rows move under the cursor.
    Item {
        id: rows
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: notice.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: Sizes.w(2)
        anchors.rightMargin: Sizes.w(2)
        anchors.bottomMargin: Sizes.h(2)
        visible: screen.view === "grid"

        Item {
            id: ruler
            objectName: "timeRuler"
            anchors.left: parent.left
            anchors.leftMargin: screen.channelColumn
            anchors.right: parent.right
            anchors.top: parent.top
            height: Sizes.h(5)
            clip: true
            Repeater {
                model: controller.spanMinutes / 30
                Item {
                    id: tick
                    required property int index
                    x: tick.index * screen.slotWidth
                    width: screen.slotWidth
                    height: ruler.height
                    Rectangle {
                        width: 1
                        height: parent.height
                        color: Theme.outline
                    }
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: screen.clock(new Date(controller.viewStart.getTime() + tick.index * 30 * 60000))
                        color: Theme.textDim
                        font: Theme.font(11, true)
                    }
                }
            }
        }

        FocusControl {
            id: grid
            objectName: "guideGrid"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: ruler.bottom
            anchors.bottom: parent.bottom
            showFocusFrame: false
            onActivated: screen.act()

            readonly property int pageRows: Math.max(1, Math.floor(list.height / screen.rowHeight))

            Keys.onPressed: (event) => {
                let moved = true
                switch (event.key) {
                case Qt.Key_Left: moved = controller.moveLeft(); break
                case Qt.Key_Right: moved = controller.moveRight(); break
                case Qt.Key_Down: moved = controller.moveDown(); break
                case Qt.Key_PageDown: moved = controller.page(grid.pageRows); break
                case Qt.Key_PageUp: moved = controller.page(-grid.pageRows); break
                case Qt.Key_Up:
                    // Above the first channel: the top bar.
                    if (!controller.moveUp())
                        FocusNavigator.moveByKey(screen, event.key)
                    break
                default:
                    return
                }
                event.accepted = true
            }

            ListView {
                id: list
                objectName: "guideRows"
                anchors.fill: parent
                clip: true
                model: controller.channels
                currentIndex: controller.row
                highlightFollowsCurrentItem: false
                keyNavigationEnabled: false
                interactive: false
                // Rows and their blocks are kept and handed the next channel
                // when a page moves, rather than made again.
                reuseItems: true
                cacheBuffer: 0
                onCurrentIndexChanged: list.positionViewAtIndex(currentIndex, ListView.Contain)
                delegate: Item {
                    id: channelRow
                    objectName: "guideRow"
                    required property int index
                    required property var name
                    required property var streamId
                    required property var streamIcon
                    readonly property string id: channelRow.streamId === undefined || channelRow.streamId === null
                                                 ? "" : String(channelRow.streamId)
                    readonly property bool current: channelRow.index === controller.row
                    // Read again by the row when the window moves or the guide changes.
                    GuideChannelRow {
                        id: rowGuide
                        guide: GuideBloc
                        streamId: channelRow.id
                        from: controller.viewStart
                        to: controller.viewEnd
                    }
                    readonly property var programmes: rowGuide.programmes
                    // The logo is asked for once the row has stayed on screen a
                    // moment: holding Page Down then costs no picture loads, which
                    // made the paging frames the slowest.
                    property bool settled: false
                    onIdChanged: {
                        channelRow.settled = false
                        settleTimer.restart()
                    }
                    Timer {
                        id: settleTimer
                        interval: 250
                        running: true
                        onTriggered: channelRow.settled = true
                    }
                    // Blocks on hand, grown in steps and never shrunk, so a row
                    // that shows another channel reuses its blocks.
                    property int blockCount: 0
                    onProgrammesChanged: {
                        const needed = channelRow.programmes.length
                        if (needed > channelRow.blockCount)
                            channelRow.blockCount = Math.ceil(needed / 8) * 8
                    }
                    width: list.width
                    height: screen.rowHeight

                    Rectangle {
                        id: channelCell
                        objectName: "guideChannel"
                        width: screen.channelColumn - 8
                        height: parent.height - 6
                        radius: Sizes.radiusButton
                        color: channelRow.current ? Theme.liveFaint : Theme.cardIdle
                        border.width: 1
                        border.color: channelRow.current ? Theme.live : Theme.outline
                        CardNetworkImage {
                            id: logo
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 56
                            height: 40
                            address: channelRow.settled ? channelRow.streamIcon : ""
                            fitInside: true
                            placeholderIcon: "dish"
                            placeholderSize: 22
                        }
                        Text {
                            anchors.left: logo.right
                            anchors.leftMargin: 8
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: channelRow.name === undefined || channelRow.name === null ? "null" : String(channelRow.name)
                            color: Theme.text
                            font: Theme.font(10, channelRow.current)
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }

                    Item {
                        id: lane
                        x: screen.channelColumn
                        width: parent.width - screen.channelColumn
                        height: parent.height - 6
                        clip: true
                        Repeater {
                            model: channelRow.blockCount
                            Rectangle {
                                id: block
                                objectName: "guideProgramme"
                                required property int index
                                readonly property bool used: block.index < channelRow.programmes.length
                                readonly property guideProgramme modelData: block.used ? channelRow.programmes[block.index]
                                                                                       : controller.noProgramme
                                readonly property real startX: Math.max(0, screen.xOf(block.modelData.start))
                                readonly property real endX: Math.min(lane.width, screen.xOf(block.modelData.stop))
                                readonly property bool onNow: block.modelData.start <= controller.now
                                                              && controller.now < block.modelData.stop
                                readonly property bool replayable: block.used
                                                                   && controller.replayable(channelRow.index, block.modelData)
                                readonly property bool focused: channelRow.current && block.used
                                    && block.modelData.start.getTime() === controller.focusStart.getTime()
                                visible: block.used
                                x: block.startX + 2
                                width: Math.max(2, block.endX - block.startX - 4)
                                height: lane.height
                                radius: Sizes.radiusButton
                                color: block.focused && grid.activeFocus ? Theme.focus
                                     : block.onNow ? Theme.liveFaint : Theme.glass
                                border.width: block.focused ? 2 : 1
                                border.color: block.focused ? Theme.text : Theme.outline
                                // The replay sign: a past programme kept in the channel's archive
                                // (no picture is asked for on the others).
                                BrowseIcon {
                                    objectName: "replaySign"
                                    visible: block.replayable
                                    anchors.right: parent.right
                                    anchors.top: parent.top
                                    anchors.margins: 6
                                    size: 18
                                    name: block.replayable ? "restart" : ""
                                    // (The accent would vanish on the focus colour.)
                                    color: block.focused && grid.activeFocus ? Theme.text : Theme.accentLight
                                }
                                Text {
                                    id: blockTitle
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.top: parent.top
                                    anchors.margins: 8
                                    anchors.rightMargin: block.replayable ? 28 : 8
                                    textFormat: Text.PlainText
                                    // A sliver of a programme (at the window's edge) shows no
                                    // text rather than a lone "…".
                                    visible: width >= font.pixelSize * 2.5
                                    text: !block.used ? "" : block.modelData.title.length > 0 ? block.modelData.title
                                                                                               : qsTr("No Title Available")
                                    color: Theme.text
                                    font: Theme.font(10, true)
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Text {
                                    anchors.left: blockTitle.left
                                    anchors.right: blockTitle.right
                                    anchors.top: blockTitle.bottom
                                    anchors.topMargin: 2
                                    visible: blockTitle.visible
                                    textFormat: Text.PlainText
                                    text: block.used ? screen.clock(block.modelData.start) + "–" + screen.clock(block.modelData.stop)
                                                     : ""
                                    color: Theme.textDim
                                    font: Theme.font(9, false)
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }
                        // The cursor on a stretch without programmes.
                        Rectangle {
                            objectName: "guideSlotCursor"
                            visible: channelRow.current && !controller.focused.valid
                            id: slotCursor
                            readonly property real startX: Math.max(0, screen.xOf(controller.focusStart))
                            x: slotCursor.startX + 2
                            width: Math.max(2, Math.min(lane.width, screen.xOf(controller.focusStop)) - slotCursor.startX - 4)
                            height: lane.height
                            radius: Sizes.radiusButton
                            color: grid.activeFocus ? Theme.focus : "transparent"
                            opacity: 0.6
                            border.width: 2
                            border.color: Theme.text
                        }
                    }
                }
            }

            // The current time across every row.
            Rectangle {
                objectName: "nowMarker"
                readonly property real at: screen.xOf(controller.now)
                visible: at >= 0 && at <= list.width - screen.channelColumn
                x: screen.channelColumn + at - 1
                width: 2
                height: list.height
                color: Theme.live
            }
        }
    }

    Component {
        id: detailsScreen
        GuideDetailsScreen {}
    }
}
