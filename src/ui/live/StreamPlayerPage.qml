pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Live
import Orvane.Player

// The live channels screen's player view: the preview box beside the list, or
// the whole screen with its controls overlay in full-screen mode. It draws the
// player it is given and judges the stream; the screen owns the player.
FocusScope {
    id: page
    objectName: "streamPlayerPage"

    // None while a channel switch runs.
    required property MpvPlayer videoSurface
    // A switch's new player while it opens: drawn under the connecting view.
    required property MpvPlayer openingSurface
    required property string channelName
    required property bool failed
    required property bool fullScreen
    // What the overlay offers, each answered by the screen through the
    // signals below. "Watch From Start" only where the channel keeps an
    // archive and something is known to be on now.
    property bool hasNext: false
    property bool hasPrevious: false
    property bool hasFromStart: false
    signal nextRequested()
    signal previousRequested()
    signal fromStartRequested()
    signal exitRequested()

    readonly property alias judge: judge
    // The controls overlay is on view (also while it fades out).
    readonly property bool overlayVisible: overlay.visible
    readonly property bool playing: judge.view === StreamPlayerController.PlayerView

    StreamPlayerController {
        id: judge
        player: page.videoSurface
        channelName: page.channelName
        failedFlag: page.failed
        fullScreen: page.fullScreen
        hasNext: page.hasNext
        hasPrevious: page.hasPrevious
        hasFromStart: page.hasFromStart
        onExitRequested: page.exitRequested()
        onNextRequested: page.nextRequested()
        onPreviousRequested: page.previousRequested()
        // After the next frame: the button may only now be laid out.
        onFocusRequested: (position) => Qt.callLater(page.focusButton, position)
    }

    WakeLock {
        active: true
    }

    function focusButton(position) {
        const buttons = [playPause, aspectButton, exitButton, fromStartButton]
        const button = buttons[position]
        if (button && button.visible && page.fullScreen)
            button.forceActiveFocus()
        else if (page.fullScreen && page.Window.activeFocusItem && !page.Window.activeFocusItem.visible)
            // The focused control went (another channel has no archive): the
            // page keeps the keys until the controls show again.
            page.forceActiveFocus()
    }

    // The keyboard listener wraps the whole page: keys reach it also while
    // one of its buttons has the focus.
    Keys.onPressed: (event) => { event.accepted = judge.handleKey(event.key) }

    Component.onCompleted: {
        const focused = page.Window.activeFocusItem
        if (page.fullScreen || !focused || !focused.visible)
            page.forceActiveFocus()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.videoBackground
    }

    // The picture, stretched to a box of the chosen aspect ratio.
    MpvVideoItem {
        id: picture
        objectName: "picture"
        readonly property real ratio: judge.aspectRatio
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * ratio)
        height: width / ratio
        player: page.videoSurface ? page.videoSurface : page.openingSurface
        fillMode: MpvVideoItem.Stretch
    }

    // Covers the picture until the stream plays: the player being opened is
    // already drawn underneath.
    Rectangle {
        anchors.fill: parent
        color: Theme.videoBackground
        visible: !page.playing
    }

    Column {
        objectName: "failureView"
        anchors.centerIn: parent
        visible: judge.view === StreamPlayerController.FailureView
        spacing: Sizes.h(1.5)
        BrowseIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: Sizes.h(7)
            name: "warning"
            color: Theme.errorTint
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("Failed To Open Stream")
            color: Theme.text
            font: Theme.titleMedium
        }
    }

    Column {
        objectName: "connectingView"
        anchors.centerIn: parent
        width: parent.width * 0.8
        visible: judge.view === StreamPlayerController.ConnectingView
        spacing: Sizes.h(1.5)
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Sizes.h(5)
            height: Sizes.h(5)
            running: parent.visible
            palette.dark: Theme.live
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("Connecting...")
            color: Theme.text
            font: Theme.titleMedium
        }
        Text {
            objectName: "connectingName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: page.channelName.length > 0
            text: page.channelName
            textFormat: Text.PlainText
            color: Theme.textDim
            font: Theme.bodyMedium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    // A tap shows the controls.
    TapHandler {
        enabled: judge.view !== StreamPlayerController.ConnectingView
        onTapped: judge.showControls()
    }

    Item {
        id: overlay
        objectName: "controlsOverlay"
        anchors.fill: parent
        visible: page.fullScreen && opacity > 0
        opacity: page.fullScreen && judge.controlsShown ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 400 }
        }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.veil }
                GradientStop { position: 0.25; color: "transparent" }
                GradientStop { position: 0.75; color: "transparent" }
                GradientStop { position: 1.0; color: Theme.veil }
            }
        }

        Rectangle {
            objectName: "channelPill"
            visible: page.channelName.length > 0
            x: Sizes.w(2)
            y: Sizes.h(3)
            height: pillRow.implicitHeight + Sizes.h(1.6)
            width: pillRow.implicitWidth + Sizes.w(2)
            radius: height / 2
            color: Theme.veil
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    radius: 5
                    color: Theme.live
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: qsTr("Live")
                    color: Theme.liveText
                    font: Theme.titleMedium
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, page.width * 0.4)
                    text: page.channelName
                    textFormat: Text.PlainText
                    color: Theme.text
                    font: Theme.titleMedium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: Sizes.w(2)
            y: Sizes.h(3)
            spacing: Sizes.w(1)
            BrowseIconButton {
                id: aspectButton
                objectName: "aspectButton"
                icon: "expand"
                restColor: Theme.shade
                onActivated: judge.changeAspectRatio()
                onActiveFocusChanged: if (activeFocus) judge.focusTaken(1)
                ToolTip.visible: activeFocus || hover.hovered
                ToolTip.text: qsTr("Change Aspect Ratio")
                HoverHandler { id: hover }
            }
            BrowseIconButton {
                id: exitButton
                objectName: "exitButton"
                icon: "chevronRight"
                restColor: Theme.shade
                onActivated: judge.exit()
                onActiveFocusChanged: if (activeFocus) judge.focusTaken(2)
            }
        }

        BrowseIconButton {
            id: playPause
            objectName: "playPauseButton"
            anchors.centerIn: parent
            iconSize: Sizes.h(7)
            restColor: Theme.shade
            icon: judge.showsPause ? "pause" : "play"
            onActivated: judge.togglePlayPause()
            onActiveFocusChanged: if (activeFocus) judge.focusTaken(0)
        }

        DialogButton {
            id: fromStartButton
            objectName: "fromStartButton"
            visible: judge.hasFromStart
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: playPause.bottom
            anchors.topMargin: Sizes.h(4)
            label: qsTr("Watch From Start")
            onActivated: page.fromStartRequested()
            onActiveFocusChanged: if (activeFocus) judge.focusTaken(3)
        }

        Row {
            objectName: "previousButton"
            visible: judge.hasPrevious
            anchors.left: parent.left
            anchors.leftMargin: Sizes.w(2)
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Sizes.h(4)
            spacing: 6
            BrowseIcon {
                anchors.verticalCenter: parent.verticalCenter
                size: Sizes.h(4)
                name: "chevronLeft"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("Prev")
                color: Theme.text
                font: Theme.headlineSmall
            }
            TapHandler { onTapped: judge.previous() }
        }
        Row {
            objectName: "nextButton"
            visible: judge.hasNext
            anchors.right: parent.right
            anchors.rightMargin: Sizes.w(2)
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Sizes.h(4)
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("Next")
                color: Theme.text
                font: Theme.headlineSmall
            }
            BrowseIcon {
                anchors.verticalCenter: parent.verticalCenter
                size: Sizes.h(4)
                name: "chevronRight"
            }
            TapHandler { onTapped: judge.next() }
        }
    }
}
