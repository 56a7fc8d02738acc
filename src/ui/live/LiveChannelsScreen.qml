import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Playback
import Orvane.Live

// The live channels of one category: a grid of logo cards, then, once a
// channel is picked, a narrow list beside its preview (player above, guide
// below). The previewed card picked again fills the screen with the player.
FocusScope {
    id: screen
    objectName: "LiveChannelsScreen"

    // The category's id ("" for a category without one).
    required property string categoryId
    // A channel to play full screen as soon as the channels are here (the
    // guide opens the screen this way).
    property string playStreamId: ""
    // Leaving full screen leaves the screen too (opened to play one
    // channel, as search does: Back returns to the result).
    property bool leaveOnBack: false

    readonly property alias controller: controller
    readonly property bool signedIn: AuthBloc.state === AuthBloc.AuthSuccess
    readonly property bool fullScreen: controller.fullScreen
    readonly property bool selected: controller.hasSelection
    readonly property bool searching: controller.searchText.length > 0
    // What the channel area shows: "loading", "error", "empty" or "list".
    readonly property string view: ChannelsBloc.state === ChannelsBloc.ChannelsLoading ? "loading"
                                  : ChannelsBloc.state !== ChannelsBloc.ChannelsLiveSuccess ? "error"
                                  : controller.shownChannels.count === 0 ? "empty" : "list"
    // The player page now shown (preview or full screen), if any.
    readonly property StreamPlayerPage playerPage: playerLoader.item as StreamPlayerPage

    LiveChannelsController {
        id: controller
        channels: ChannelsBloc
        auth: AuthBloc
        favorites: FavoritesCubit
        guide: GuideBloc
        search: SearchBloc
    }

    // Hide, lock and favourite a channel; the PIN before a locked one plays.
    ChannelLineup {
        id: channelLineup
        controller: controller
    }

    // The desktop's media controls: next and previous switch channels.
    NowPlaying {
        player: controller.player
        title: controller.selectedName
        live: true
        onNextRequested: controller.goToNextChannel()
        onPreviousRequested: controller.goToPreviousChannel()
    }

    // Only the list this screen asked for: a list held from before may show
    // while the screen is still being built.
    property bool _loadAsked: false
    onViewChanged: if (_loadAsked && view === "list" && playStreamId.length > 0) {
        controller.playFullScreen(playStreamId)
        playStreamId = ""
    }

    // The guide of this category, on the channel that has the focus (or is previewed).
    function openGuide() {
        const card = screen.Window.activeFocusItem as LiveChannelCard
        let id = controller.selectedStreamId
        if (card && card.streamId !== undefined && card.streamId !== null)
            id = String(card.streamId)
        const guide = Navigator.push(guideScreen, { categoryId: controller.categoryId, startStreamId: id,
                                                    channelsFrom: ChannelsBloc })
        if (guide)
            guide.playRequested.connect(screen.playFromGuide)
    }
    function playFromGuide(id: string) {
        Navigator.back()
        controller.playFullScreen(id)
    }
    Component {
        id: guideScreen
        GuideScreen {}
    }

    Component.onCompleted: {
        controller.load(screen.categoryId)
        screen._loadAsked = true
        GuideBloc.start()
    }
    // Leaving by any means stops and releases the preview player at once.
    StackView.onRemoved: controller.close()
    Component.onDestruction: controller.close()

    // Back: full-screen mode first, then the screen. The first arrow, while
    // no control has the focus, enters the cards (Up: the top bar).
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            if (!controller.back())
                Navigator.back()
            return
        }
        if (screen._zapKey(event)) {
            event.accepted = true
            return
        }
        const arrows = [Qt.Key_Up, Qt.Key_Down, Qt.Key_Left, Qt.Key_Right]
        if (screen.Window.activeFocusItem !== screen || arrows.indexOf(event.key) < 0)
            return
        const intoCards = event.key !== Qt.Key_Up && screen.view === "list"
        event.accepted = FocusNavigator.focusFirst(intoCards ? channelArea : barLoader)
                         || FocusNavigator.focusFirst(screen)
    }
    // The set-top keys: digits type a channel number, the channel keys step
    // through the list, the last-channel key swaps back, the info key shows
    // the banner. Never while the channels are not shown.
    function _zapKey(event): bool {
        if (!screen.signedIn || screen.view === "loading")
            return false
        const key = event.key
        if (key >= Qt.Key_0 && key <= Qt.Key_9) {
            numberEntry.begin(key - Qt.Key_0)
            return true
        }
        if (key === Qt.Key_PageUp || key === Qt.Key_ChannelUp || key === Qt.Key_PageDown || key === Qt.Key_ChannelDown) {
            if (!screen.selected)
                return false
            if (key === Qt.Key_PageUp || key === Qt.Key_ChannelUp)
                controller.goToPreviousChannel()
            else
                controller.goToNextChannel()
            return true
        }
        if (key === Qt.Key_L || key === Qt.Key_LastNumberRedial) {
            screen._zapped(controller.goToLastChannel(), function() { controller.goToLastChannel() })
            return true
        }
        if ((key === Qt.Key_I || key === Qt.Key_Info) && screen.fullScreen) {
            banner.show()
            return true
        }
        return false
    }
    function _zapToNumber(number: int) {
        const outcome = controller.zapToNumber(number)
        if (outcome === LiveChannelsController.ZapMissing)
            numberEntry.refuse(number)
        else
            screen._zapped(outcome, function() { controller.zapToNumber(number) })
    }
    function _zapped(outcome, again) {
        if (outcome === LiveChannelsController.ZapNeedsPin)
            channelLineup.afterPin(again)
    }

    // Each switch shows the banner (in full screen), from the pick and for
    // 4 s more once the picture is there.
    property string _bannerFor: ""
    Connections {
        target: controller
        function onSwitchFinished() {
            if (controller.selectedStreamId.length > 0)
                banner.show()
        }
        function onChanged() {
            if (controller.selectedStreamId === screen._bannerFor)
                return
            screen._bannerFor = controller.selectedStreamId
            if (screen._bannerFor.length > 0)
                banner.show()
            // Beside the preview, the focus follows a channel reached by
            // number or the channel keys (perhaps in another category).
            // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
            if (!screen.fullScreen && !numberEntry.typing)
                Qt.callLater(screen.focusSelected) // qmllint disable type
        }
    }

    // A picked card moves from the grid to the list: the focus goes with it.
    // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
    onSelectedChanged: if (selected) Qt.callLater(screen.focusSelected) // qmllint disable type
    onFullScreenChanged: {
        if (fullScreen)
            _beenFullScreen = true
        else if (leaveOnBack && _beenFullScreen)
            Navigator.back()
        else
            Qt.callLater(screen.focusSelected) // qmllint disable type
    }
    property bool _beenFullScreen: false

    function focusSelected() {
        if (screen.fullScreen)
            return
        let card = null
        // The list may have been filtered anew a moment ago: its cards are
        // made before one is looked for.
        if (channelList.visible)
            channelList.forceLayout()
        if (controller.selectedPosition >= 0 && screen.view === "list") {
            channelList.positionViewAtIndex(controller.selectedPosition, ListView.Contain)
            card = channelList.itemAtIndex(controller.selectedPosition)
        }
        // A search may have hidden the picked channel: the focus never stays
        // on the player page that just went, but on a card in view or the bar.
        if (card)
            card.forceActiveFocus()
        else if (!FocusNavigator.focusFirstShown(channelArea))
            FocusNavigator.focusFirst(screen)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    Item {
        anchors.fill: parent
        visible: screen.signedIn

        Loader {
            id: barLoader
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: active ? Sizes.h(15) : 0
            active: !screen.fullScreen
            sourceComponent: AppBarLive {
                // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
                hasSearch: true
                onSearchEdited: (text) => controller.search(text) // qmllint disable unqualified
                favorite: controller.favorite // qmllint disable unqualified
                hasFavorite: screen.selected // qmllint disable unqualified
                onFavoriteToggled: controller.toggleFavorite() // qmllint disable unqualified
                hasGuide: true
                onGuideRequested: screen.openGuide() // qmllint disable unqualified
            }
        }

        Row {
            id: parts
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: barLoader.bottom
            anchors.bottom: parent.bottom
            readonly property int partCount: (screen.fullScreen ? 0 : 1) + (screen.selected ? 1 : 0)
            readonly property real partWidth: partCount > 0 ? width / partCount : width

            // The channel area.
            Item {
                id: channelArea
                objectName: "channelArea"
                visible: !screen.fullScreen
                width: visible ? parts.partWidth : 0
                height: parts.height

                BusyIndicator {
                    id: channelsLoading
                    anchors.centerIn: parent
                    running: screen.view === "loading"
                    visible: running
                }
                LoadProgressView {
                    anchors.top: channelsLoading.bottom
                    anchors.topMargin: Sizes.h(2)
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: channelsLoading.running
                }
                BrowseMessageView {
                    objectName: "errorView"
                    anchors.centerIn: parent
                    visible: screen.view === "error"
                    icon: "warning"
                    tint: Theme.errorTint
                    heading: qsTr("Failed To Load Channels")
                    line: qsTr("Please Check Your Connection And Try Again")
                }
                BrowseMessageView {
                    objectName: "emptyView"
                    anchors.centerIn: parent
                    visible: screen.view === "empty"
                    icon: "dish"
                    tint: Theme.textMuted
                    heading: qsTr("No Channels Found")
                    line: screen.searching ? qsTr("Try Searching With Different Keywords")
                                           : qsTr("No Live Channels Available In This Category")
                }

                Item {
                    anchors.fill: parent
                    anchors.leftMargin: Sizes.w(2)
                    anchors.rightMargin: screen.selected ? Sizes.w(1) : Sizes.w(2)
                    visible: screen.view === "list"

                    Item {
                        id: header
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        height: Math.max(title.implicitHeight, liveBadge.height) + Sizes.h(2)
                        Text {
                            id: title
                            objectName: "title"
                            anchors.left: parent.left
                            anchors.right: liveBadge.left
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: screen.searching ? qsTr("Search Results") : qsTr("Live Channels")
                            color: Theme.text
                            font: Theme.font(screen.selected ? 16 : 20, true)
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            id: liveBadge
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeRow.implicitWidth + 20
                            height: badgeRow.implicitHeight + 10
                            radius: height / 2
                            color: Theme.liveFaint
                            border.width: 1
                            border.color: Theme.liveBorder
                            Row {
                                id: badgeRow
                                anchors.centerIn: parent
                                spacing: 6
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 8
                                    height: 8
                                    radius: Sizes.radiusTag
                                    color: Theme.live
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: qsTr("Live")
                                    color: Theme.liveText
                                    font: Theme.font(11, true)
                                }
                            }
                        }
                    }

                    GridView {
                        id: channelGrid
                        objectName: "channelGrid"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: header.bottom
                        anchors.bottom: parent.bottom
                        visible: !screen.selected
                        // Cells are square; 12 points between them both ways.
                        cellWidth: Math.floor(width / 5)
                        cellHeight: cellWidth
                        clip: true
                        reuseItems: true
                        cacheBuffer: cellHeight
                        model: screen.selected ? null : controller.shownChannels
                        keyNavigationEnabled: false
                        delegate: Item {
                            id: gridCell
                            required property int index
                            required property var name
                            required property var streamIcon
                            required property var streamId
                            // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
                            width: channelGrid.cellWidth // qmllint disable unqualified
                            height: channelGrid.cellHeight // qmllint disable unqualified
                            // 12 points between the cards, some of them left and
                            // above a card, so the first row and column keep
                            // their focus frames inside the grid.
                            LiveChannelCard {
                                anchors.fill: parent
                                anchors.leftMargin: Sizes.focusRoom
                                anchors.topMargin: Sizes.focusRoom
                                anchors.rightMargin: 12 - Sizes.focusRoom
                                anchors.bottomMargin: 12 - Sizes.focusRoom
                                index: gridCell.index
                                name: gridCell.name
                                streamIcon: gridCell.streamIcon
                                streamId: gridCell.streamId
                                // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
                                selected: gridCell.index === controller.selectedPosition // qmllint disable unqualified
                                locked: channelLineup.lockedAt(gridCell.index) // qmllint disable unqualified
                                hasOptions: true
                                onOptionsRequested: channelLineup.options(gridCell.index) // qmllint disable unqualified
                                onActivated: channelLineup.activate(gridCell.index) // qmllint disable unqualified
                            }
                        }
                    }

                    ListView {
                        id: channelList
                        objectName: "channelList"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: header.bottom
                        anchors.bottom: parent.bottom
                        visible: screen.selected
                        spacing: 8
                        clip: true
                        topMargin: Sizes.focusRoom
                        bottomMargin: Sizes.focusRoom
                        reuseItems: true
                        model: screen.selected ? controller.shownChannels : null
                        keyNavigationEnabled: false
                        // A search that lands late can take away the card that held the
                        // focus, leaving it on the list itself where no key acts.
                        onCountChanged: if (channelList.activeFocus) Qt.callLater(screen.focusSelected) // qmllint disable type
                        delegate: LiveChannelCard {
                            x: Sizes.focusRoom
                            // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
                            width: channelList.width - 2 * Sizes.focusRoom // qmllint disable unqualified
                            height: 88
                            row: true
                            // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
                            selected: index === controller.selectedPosition // qmllint disable unqualified
                            number: streamId === undefined || streamId === null ? 0 // qmllint disable unqualified
                                    : controller.numbersRevision >= 0 ? controller.numberOf(String(streamId)) : 0 // qmllint disable unqualified
                            locked: channelLineup.lockedAt(index) // qmllint disable unqualified
                            hasOptions: true
                            onOptionsRequested: channelLineup.options(index) // qmllint disable unqualified
                            onActivated: channelLineup.activate(index) // qmllint disable unqualified
                        }
                    }
                }
            }

            // The preview column: the player above, the guide below.
            Item {
                id: preview
                objectName: "previewColumn"
                visible: screen.selected
                width: visible ? parts.partWidth : 0
                height: parts.height

                Rectangle {
                    id: playerBox
                    objectName: "playerBox"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: screen.fullScreen ? 0 : Sizes.w(1)
                    height: screen.fullScreen ? parent.height : (parent.height - Sizes.w(3)) / 2
                    color: Theme.videoBackground
                    border.width: screen.fullScreen ? 0 : 1
                    border.color: Theme.liveHighlight

                    // Made anew on entering and leaving full-screen mode.
                    Loader {
                        id: playerLoader
                        anchors.fill: parent
                        anchors.margins: parent.border.width
                        active: screen.selected
                        sourceComponent: screen.fullScreen ? fullPage : previewPage
                    }
                }

                Rectangle {
                    id: guideBox
                    objectName: "guideBox"
                    visible: !screen.fullScreen
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: playerBox.bottom
                    anchors.bottom: parent.bottom
                    anchors.margins: Sizes.w(1)
                    radius: Sizes.radiusBox
                    color: Theme.glass
                    border.width: 1
                    border.color: Theme.guideOutline

                    Item {
                        id: guideHeader
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 12
                        height: guideTitles.implicitHeight + 8
                        BrowseIcon {
                            id: calendar
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            size: 28
                            name: "calendar"
                            color: Theme.accentLight
                        }
                        Column {
                            id: guideTitles
                            anchors.left: calendar.right
                            anchors.leftMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                textFormat: Text.PlainText
                                text: qsTr("Program Guide")
                                color: Theme.text
                                font: Theme.font(13, true)
                            }
                            Text {
                                visible: controller.selectedName.length > 0
                                textFormat: Text.PlainText
                                text: qsTr("Currently Watching")
                                color: Theme.textDim
                                font: Theme.font(10, false)
                            }
                        }
                        Rectangle {
                            objectName: "watchingPill"
                            visible: controller.selectedName.length > 0
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: pillRow.implicitWidth + 20
                            height: pillRow.implicitHeight + 10
                            radius: height / 2
                            color: Theme.liveFaint
                            Row {
                                id: pillRow
                                anchors.centerIn: parent
                                spacing: 6
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 8
                                    height: 8
                                    radius: Sizes.radiusTag
                                    color: Theme.live
                                }
                                Text {
                                    readonly property string name: controller.selectedName
                                    text: name.length > 12 ? name.substring(0, 12) + "..." : name
                                    textFormat: Text.PlainText
                                    color: Theme.text
                                    font: Theme.font(10, true)
                                }
                            }
                        }
                    }

                    CardEpgStream {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: guideHeader.bottom
                        anchors.bottom: parent.bottom
                        anchors.margins: 12
                        streamId: controller.selectedStreamId
                        hasStream: screen.selected
                        archive: controller
                    }
                }
            }
        }
    }

    // Over everything, the full-screen picture included.
    ChannelBanner {
        id: banner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Sizes.w(3)
        z: 2
        number: controller.numbersRevision >= 0 ? controller.numberOf(controller.selectedStreamId) : 0
        name: screen.fullScreen ? controller.selectedName : ""
        logo: controller.selectedLogo
        streamId: controller.selectedStreamId
        overlayOpen: !!screen.playerPage && screen.playerPage.overlayVisible
    }
    NumberEntry {
        id: numberEntry
        anchors.top: parent.top
        anchors.right: parent.right
        // Below the top bar, whose buttons it would cover.
        anchors.topMargin: screen.fullScreen ? Sizes.h(3) : Sizes.h(17)
        anchors.rightMargin: Sizes.w(2)
        z: 3
        onTaken: (number) => screen._zapToNumber(number)
    }

    // The programme on now from its beginning, in the full-screen player; its
    // "Live" (or Back) comes back to the live picture of the same channel.
    function watchFromStart() {
        const request = controller.fromStartRequest()
        if (!request.valid)
            return
        const id = controller.selectedStreamId
        controller.suspend()
        const player = Playing.play(PlaybackRequests.replay(request))
        if (player)
            player.finished.connect(function() { controller.playFullScreen(id) })
    }

    // The player view as the preview and as the full screen: the same page,
    // made anew on entering and leaving full-screen mode.
    component ChannelPlayer: StreamPlayerPage {
        required property LiveChannelsController live
        videoSurface: live.player
        openingSurface: live.openingPlayer
        channelName: live.selectedName
        hasNext: true
        hasPrevious: true
        onNextRequested: live.goToNextChannel()
        onPreviousRequested: live.goToPreviousChannel()
        onExitRequested: live.leaveFullScreen()
        failed: live.failed
    }
    Component {
        id: previewPage
        // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
        ChannelPlayer { live: controller; fullScreen: false } // qmllint disable unqualified
    }
    Component {
        id: fullPage
        // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
        ChannelPlayer {
            live: controller // qmllint disable unqualified
            fullScreen: true
            hasFromStart: live.canWatchFromStart
            onFromStartRequested: screen.watchFromStart() // qmllint disable unqualified
        }
    }
}
