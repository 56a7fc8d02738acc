import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Playback
import Orvane.Player

// A movie, episode, channel or archive programme on the whole screen with the
// controls overlay. Opened only through Playing.play(request); keeps what the
// viewer reached (recordPlayback) and says so with finished(result) as it closes.
Rectangle {
    id: screen
    objectName: "fullVideoScreen"

    required property playbackRequest request
    // The player closed: the position reached and the length, or an invalid
    // result (live, an unknown length, a start never reached).
    signal finished(playbackResult result)

    readonly property string address: screen.request.address
    readonly property string title: screen.request.title
    readonly property bool live: screen.request.live
    readonly property real startPosition: screen.request.startPosition
    // For the desktop's media controls: the series of an episode and the poster.
    readonly property string seriesName: screen.request.seriesName
    readonly property string poster: screen.request.poster
    // A programme from the provider's archive: the overlay's title line says
    // "Replay", the seek bar spans the programme, and a failure says the
    // programme is not available.
    readonly property bool replay: screen.request.replay
    readonly property string channelName: screen.request.channelName
    readonly property real programmeLength: screen.request.programmeLength
    // The programme on now played from its beginning ("Watch From Start"):
    // the title line tells how far behind live the picture is, and a "Live"
    // control goes back to the live stream.
    readonly property bool fromStart: screen.request.fromStart
    readonly property date programmeStart: screen.request.programmeStart
    readonly property string titleLine: screen.replay
        ? qsTr("Replay") + (screen.fromStart ? "  ·  " + screen.behindText : "")
          + (screen.title.length > 0 ? "  ·  " + screen.title : "")
          + (screen.channelName.length > 0 ? "  ·  " + screen.channelName : "")
        : ""
    // Moved on every second while behind live.
    property real clockMs: Date.now()
    readonly property string behindText: {
        const player = controller.player
        const position = player ? player.position : 0
        const behind = Math.max(0, Math.floor((screen.clockMs - screen.programmeStart.getTime()) / 1000 - position))
        const minutes = Math.floor(behind / 60)
        const seconds = behind % 60
        return qsTr("%1:%2 Behind Live").arg(minutes).arg(seconds < 10 ? "0" + seconds : String(seconds))
    }
    Timer {
        running: screen.fromStart
        interval: 1000
        repeat: true
        onTriggered: screen.clockMs = Date.now()
    }

    // The controller and its player, for tests and benchmarks.
    readonly property alias controller: controller
    readonly property alias videoItem: video

    color: Theme.videoBackground

    FullVideoController {
        id: controller
        address: screen.address
        live: screen.live
        replay: screen.replay
        startPosition: screen.startPosition
        pictureTimeoutMs: PlayerTimings.pictureTimeoutMs
        onCloseRequested: (result) => {
            PlaybackRequests.record(WatchingCubit, screen.request, result)
            Navigator.pop()
            screen.finished(result)
        }
    }

    NowPlaying {
        player: controller.player
        title: screen.title
        album: screen.seriesName
        artUrl: screen.poster
        live: screen.live
        onStopRequested: controller.handleClose()
    }

    // Back never leaves directly: it runs the close, which hands the result over.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            controller.handleClose()
            event.accepted = true
        }
    }

    // Present from the start, under the status views, so the player renders
    // into it from the first picture on.
    MpvVideoItem {
        id: video
        objectName: "fullVideoSurface"
        player: controller.player
        fillMode: MpvVideoItem.Stretch
        readonly property real boxWidth: Math.min(screen.width, screen.height * controller.aspectRatio)
        width: boxWidth
        height: boxWidth / controller.aspectRatio
        anchors.centerIn: parent
    }

    Rectangle {
        id: connectingView
        objectName: "connectingView"
        anchors.fill: parent
        color: Theme.videoBackground
        visible: controller.status === FullVideoController.Connecting
        Column {
            anchors.centerIn: parent
            spacing: Sizes.h(2)
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36
                height: 36
                running: connectingView.visible
                palette.dark: Theme.live
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: qsTr("Connecting...")
                color: Theme.text
                font: Theme.headlineSmall
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, screen.width * 0.8)
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textDim
                font: Theme.bodyMedium
                visible: screen.title.length > 0
            }
        }
    }

    Rectangle {
        id: failedView
        objectName: "failedView"
        anchors.fill: parent
        color: Theme.videoBackground
        visible: controller.status === FullVideoController.Failed
        Column {
            anchors.centerIn: parent
            spacing: Sizes.h(2)
            BrowseIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "warning"
                color: Theme.live
                size: Sizes.sp(48)
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                objectName: "failedText"
                text: screen.replay ? qsTr("This Programme Is Not Available For Replay") : qsTr("Failed To Open Stream")
                color: Theme.text
                font: Theme.headlineSmall
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, screen.width * 0.8)
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textDim
                font: Theme.bodyMedium
                visible: screen.title.length > 0
            }
        }
    }

    // Made once the stream plays or has failed, and kept until the screen goes.
    Loader {
        id: overlayLoader
        anchors.fill: parent
        active: false
        focus: true
        sourceComponent: PlayerMovieControls {
            // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
            player: controller.player // qmllint disable unqualified
            titleLine: screen.titleLine // qmllint disable unqualified
            programmeLength: screen.programmeLength // qmllint disable unqualified
            onCloseRequested: controller.handleClose() // qmllint disable unqualified
            onAspectRequested: controller.changeFrame() // qmllint disable unqualified
            onLeaveRequested: controller.leave() // qmllint disable unqualified
            offersLive: screen.fromStart // qmllint disable unqualified
            onLiveRequested: controller.handleClose() // qmllint disable unqualified
        }
    }
    Connections {
        target: controller
        function onStatusChanged() {
            if (controller.status !== FullVideoController.Connecting)
                overlayLoader.active = true
        }
    }

    Component.onCompleted: {
        screen.forceActiveFocus()
        controller.start()
    }
}
