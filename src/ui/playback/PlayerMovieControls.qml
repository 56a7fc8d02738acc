import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvane.Shell
import Orvane.Playback
import Orvane.Player

// The full-screen player's controls overlay (television layout): back and the
// three option buttons at the top; restart, steps, play/pause, the seek bar
// with its times and the aspect button at the bottom. It hides itself while
// playback runs and comes back on a tap or a key. It never opens or releases
// the player it is given.
FocusScope {
    id: overlay
    objectName: "playerMovieControls"

    required property MpvPlayer player
    // Shown in the top bar when not empty (a replay's "Replay · programme · channel").
    property string titleLine
    // Seconds the seek bar spans instead of the stream's length; 0: the stream's.
    property real programmeLength: 0

    // The screen's close (with a result), aspect and leave (after the end of
    // the media, without a result) actions.
    signal closeRequested()
    signal aspectRequested()
    signal leaveRequested()
    // A "Live" control that goes back to the live stream (a programme
    // watched from its start).
    property bool offersLive: false
    signal liveRequested()

    readonly property alias controls: controls
    readonly property bool ended: overlay.player.completed
    readonly property bool shown: controls.controlsShown && !overlay.ended

    MovieControlsController {
        id: controls
        player: overlay.player
        programmeLength: overlay.programmeLength
        hideIntervalMs: PlayerTimings.hideIntervalMs
        onControlsShownChanged: {
            // The focus falls back to the key listener, so the first key
            // after hiding brings the controls back.
            if (!controls.controlsShown && !dialogLoader.active)
                keyListener.forceActiveFocus()
        }
    }

    function focusPlay() {
        if (!overlay.ended && !dialogLoader.active)
            playButton.forceActiveFocus()
    }

    function keyEvent(event) {
        if (dialogLoader.active)
            return
        const wasShown = controls.controlsShown
        if (controls.keyReceived(event.key)) {
            overlay.focusPlay()
            // The key that brings the controls back does nothing else; Back
            // still reaches the screen.
            if (!wasShown && event.key !== Qt.Key_Escape && event.key !== Qt.Key_Back)
                event.accepted = true
        }
    }

    function openTracks(audio) {
        const rows = audio ? controls.audioRows() : controls.subtitleRows()
        if (rows.length === 0) {
            Notifications.show(qsTr("Error"), audio ? qsTr("No Audio Found :(") : qsTr("No Subtitle Found :("), Notifications.Error)
            return
        }
        dialogLoader.audio = audio
        dialogLoader.rows = rows
        dialogLoader.opener = audio ? audioOption : subtitleOption
        dialogLoader.active = true
    }

    Item {
        id: keyListener
        objectName: "controlsKeyListener"
        focus: true
        Keys.onPressed: (event) => overlay.keyEvent(event)
        Keys.onReleased: (event) => overlay.keyEvent(event)
    }

    // Hidden: an invisible layer; a tap brings the controls back.
    MouseArea {
        anchors.fill: parent
        visible: !controls.controlsShown && !overlay.ended
        onClicked: controls.controlsShown = true
    }

    Rectangle {
        id: shownLayer
        objectName: "controlsLayer"
        anchors.fill: parent
        color: Theme.shade
        opacity: overlay.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: overlay.shown ? 50 : 200 } }

        Rectangle {
            id: topBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 84
            color: Theme.veilLight
            BrowseIconButton {
                id: backButton
                objectName: "backButton"
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                icon: "back"
                onActivated: overlay.closeRequested()
            }
            Text {
                objectName: "titleLine"
                anchors.left: backButton.right
                anchors.leftMargin: 24
                anchors.right: optionsRow.left
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                visible: overlay.titleLine.length > 0
                text: overlay.titleLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text
                font: Theme.headlineSmall
            }
            Row {
                id: optionsRow
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 18
                DialogButton {
                    objectName: "liveButton"
                    visible: overlay.offersLive
                    anchors.verticalCenter: parent.verticalCenter
                    label: qsTr("Live")
                    onActivated: overlay.liveRequested()
                }
                CardControlOptions {
                    id: subtitleOption
                    objectName: "subtitleOption"
                    icon: "captions"
                    label: String(controls.subtitleCount)
                    onActivated: overlay.openTracks(false)
                }
                CardControlOptions {
                    id: audioOption
                    objectName: "audioOption"
                    icon: "audio"
                    label: String(controls.audioCount)
                    onActivated: overlay.openTracks(true)
                }
                CardControlOptions {
                    id: speedOption
                    objectName: "speedOption"
                    icon: "stopwatch"
                    label: controls.speedLabel
                    onActivated: controls.cycleSpeed()
                }
            }
        }

        Rectangle {
            id: bottomBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 96
            color: Theme.veilLight
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                spacing: 14
                BrowseIconButton {
                    objectName: "restartButton"
                    icon: "restart"
                    onActivated: controls.restart()
                }
                BrowseIconButton {
                    objectName: "backTenButton"
                    icon: "rewind"
                    onActivated: controls.stepBack()
                }
                BrowseIconButton {
                    id: playButton
                    objectName: "playPauseButton"
                    icon: overlay.player.playing ? "pause" : "play"
                    filled: !overlay.player.playing
                    iconSize: 34
                    onActivated: controls.togglePlayPause()
                }
                BrowseIconButton {
                    objectName: "forwardTenButton"
                    icon: "forward"
                    onActivated: controls.stepForward()
                }
                Text {
                    objectName: "positionText"
                    textFormat: Text.PlainText
                    text: controls.positionText
                    color: Theme.text
                    font: Theme.font(12, false)
                }
                Slider {
                    id: seekBar
                    objectName: "seekBar"
                    Layout.fillWidth: true
                    focusPolicy: Qt.NoFocus
                    activeFocusOnTab: false
                    from: 0
                    to: controls.sliderMaximum
                    value: controls.sliderValue
                    enabled: controls.sliderEnabled
                    onPressedChanged: {
                        if (pressed)
                            controls.beginDrag()
                        else
                            controls.endDrag(seekBar.value)
                    }
                    onMoved: controls.dragTo(seekBar.value)
                    background: Rectangle {
                        x: seekBar.leftPadding
                        y: seekBar.topPadding + seekBar.availableHeight / 2 - height / 2
                        width: seekBar.availableWidth
                        height: 4
                        radius: 2
                        color: Theme.sliderTrack
                        Rectangle {
                            width: seekBar.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: Theme.live
                        }
                    }
                    handle: Rectangle {
                        x: seekBar.leftPadding + seekBar.visualPosition * (seekBar.availableWidth - width)
                        y: seekBar.topPadding + seekBar.availableHeight / 2 - height / 2
                        width: 16
                        height: 16
                        radius: Sizes.radiusRow
                        color: Theme.live
                    }
                }
                Text {
                    objectName: "durationText"
                    textFormat: Text.PlainText
                    text: controls.durationText
                    color: Theme.text
                    font: Theme.font(12, false)
                }
                BrowseIconButton {
                    objectName: "aspectButton"
                    icon: "expand"
                    onActivated: overlay.aspectRequested()
                }
            }
        }
    }

    // After the last frame only the large close button is left.
    Item {
        anchors.fill: parent
        opacity: overlay.ended ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: overlay.ended ? 50 : 200 } }
        BrowseIconButton {
            id: endCloseButton
            objectName: "endCloseButton"
            anchors.centerIn: parent
            icon: "close"
            iconSize: 64
            restColor: Theme.veil
            onActivated: overlay.leaveRequested()
        }
    }
    onEndedChanged: {
        if (overlay.ended) {
            dialogLoader.active = false
            endCloseButton.forceActiveFocus()
        }
    }

    Loader {
        id: dialogLoader
        anchors.fill: parent
        active: false
        property bool audio: true
        property var rows: []
        property Item opener: null
        sourceComponent: PlayerTrackDialog {
            // (Qt 6.4's Loader cannot make bound components, so this reaches the screen's ids unbound.)
            heading: dialogLoader.audio ? qsTr("Select Audio") : qsTr("Select Subtitle") // qmllint disable unqualified
            subheading: dialogLoader.audio ? qsTr("Choose Audio Track") : qsTr("Choose Subtitle Track") // qmllint disable unqualified
            icon: dialogLoader.audio ? "audio" : "captions" // qmllint disable unqualified
            rows: dialogLoader.rows // qmllint disable unqualified
            onChosen: (id) => {
                if (dialogLoader.audio)
                    controls.chooseAudio(id)
                else
                    controls.chooseSubtitle(id)
                Qt.callLater(dialogLoader.close)
            }
            // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
            onDismissed: Qt.callLater(dialogLoader.close) // qmllint disable type unqualified
        }
        function close() {
            const back = dialogLoader.opener
            dialogLoader.active = false
            if (back && back.visible)
                back.forceActiveFocus()
            else
                keyListener.forceActiveFocus()
        }
        // (A Loader's item is typed QObject; here it is always an Item.)
        onLoaded: dialogLoader.item.forceActiveFocus() // qmllint disable type
    }

    Component.onCompleted: {
        controls.start()
        // The listener first, then play/pause, once the first frame is laid out.
        keyListener.forceActiveFocus()
        // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
        Qt.callLater(overlay.focusPlay) // qmllint disable type
    }
}
