import QtQuick
import Orvane.Shell
import Orvane.Library

// One started movie or episode: its picture (or the placeholder), a play
// layer that replays it, the progress bar and the title.
Item {
    id: card
    // The entry's picture address and title, as stored.
    required property var image
    required property var title
    // Filled share of the bar in whole percent, 0–100 (0 is an all-grey bar).
    required property int progress
    // Locked by the viewer's lineup: no picture, and "Locked" for the title.
    property bool locked: false
    signal play()

    // Only a web address is loaded; anything else shows the placeholder.
    readonly property bool _pictureUsable: !locked && PictureAddress.usable(image)

    Rectangle {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: titleText.top
        anchors.bottomMargin: 8
        radius: Sizes.radiusButton
        color: Theme.placeholder
        clip: true

        Item {
            id: pictureArea
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: bar.top
            CardNoImage {
                objectName: "noImage"
                anchors.fill: parent
                visible: picture.status !== Image.Ready
            }
            Image {
                id: picture
                objectName: "picture"
                anchors.fill: parent
                source: card._pictureUsable ? card.image : ""
                sourceSize.width: Math.ceil(width * Sizes.drawScale / 32) * 32
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
            }
            FocusControl {
                id: playLayer
                objectName: "playButton"
                anchors.fill: parent
                showFocusFrame: false
                onActivated: card.play()
                Rectangle {
                    anchors.fill: parent
                    color: playLayer.activeFocus ? Theme.focusFill : Theme.shadeMedium
                    border.width: playLayer.activeFocus ? 3 : 0
                    border.color: Theme.focus
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: Sizes.sp(34)
                    height: width
                    radius: width / 2
                    color: playLayer.activeFocus ? Theme.focus : Theme.veil
                    LineIcon {
                        anchors.centerIn: parent
                        width: parent.width * 0.6
                        height: width
                        name: "play"
                        color: Theme.icon
                    }
                }
            }
        }
        Row {
            id: bar
            objectName: "progressBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            readonly property int filled: Math.max(0, Math.min(100, card.progress))
            Rectangle {
                objectName: "progressFilled"
                visible: bar.filled > 0
                width: bar.width * bar.filled / 100
                height: bar.height
                color: Theme.accent
            }
            Rectangle {
                objectName: "progressRest"
                visible: bar.filled < 100
                width: bar.width * (100 - bar.filled) / 100
                height: bar.height
                color: Theme.textMuted
            }
        }
    }
    Text {
        id: titleText
        objectName: "cardTitle"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        text: card.locked ? qsTr("Locked") : typeof card.title === "string" ? card.title : ""
        textFormat: Text.PlainText
        color: Theme.text
        font: Theme.titleMedium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
