import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Orvane.Shell
import Orvane.Details
import Orvane.Player

// The trailer over its details screen, in a player of its own: loading while
// the stream is resolved and opened, then the picture, or the failure message.
// "Exit", a click outside the box and Back close it; closing ends everything
// at once and the dialog goes away.
Popup {
    id: dialog
    objectName: "trailerDialog"
    required property string reference
    readonly property alias trailer: trailer
    readonly property alias player: player

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Sizes.w(50)
    padding: 20
    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    T.Overlay.modal: Rectangle { color: Theme.veilLight }
    background: Rectangle {
        radius: Sizes.radiusDialog
        color: Theme.dialogDeep
        border.color: Theme.glassStrong
    }

    MpvPlayer {
        id: player
    }
    TrailerController {
        id: trailer
        player: player
        reference: dialog.reference
    }

    onOpened: {
        trailer.start()
        exitButton.forceActiveFocus()
    }
    onClosed: {
        trailer.close()
        dialog.destroy()
    }

    // (The content needs an id; its assignment being immediate is intended.)
    contentItem: FocusScope { // qmllint disable deferred-property-id
        id: content
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        // The dialog lies outside the screen: it moves its own focus.
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                dialog.close()
                event.accepted = true
            } else {
                event.accepted = FocusNavigator.moveByKey(content, event.key)
            }
        }

        Column {
            id: column
            width: dialog.availableWidth
            spacing: 15

            Rectangle {
                objectName: "videoArea"
                width: parent.width
                height: width / 1.7777777777777777
                radius: Sizes.radiusButton
                color: Theme.videoBackground
                clip: true

                MpvVideoItem {
                    objectName: "trailerVideo"
                    anchors.fill: parent
                    player: player
                    fillMode: MpvVideoItem.Fit
                    visible: !trailer.loading && trailer.errorMessage.length === 0
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    running: trailer.loading && !trailer.closed
                    visible: running
                }
                Column {
                    anchors.centerIn: parent
                    visible: trailer.errorMessage.length > 0
                    spacing: 10
                    BrowseIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 40
                        name: "warning"
                        color: Theme.live
                    }
                    Text {
                        objectName: "trailerError"
                        textFormat: Text.PlainText
                        text: trailer.errorMessage
                        color: Theme.text
                        font: Theme.font(11, true)
                    }
                }
            }

            Row {
                id: buttons
                width: parent.width
                spacing: 10
                TrailerButton {
                    id: exitButton
                    objectName: "exitButton"
                    width: (buttons.width - buttons.spacing) / 2
                    label: qsTr("Exit")
                    icon: "close"
                    primary: false
                    onActivated: dialog.close()
                }
                TrailerButton {
                    objectName: "playPauseButton"
                    width: (buttons.width - buttons.spacing) / 2
                    label: player.playing ? qsTr("Pause") : qsTr("Play")
                    icon: player.playing ? "bars" : "triangle"
                    primary: true
                    onActivated: trailer.togglePlay()
                }
            }
        }
    }
}
