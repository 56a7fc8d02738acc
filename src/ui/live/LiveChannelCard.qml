import QtQuick
import Orvane.Shell
import Orvane.Live

// One channel of the live channels screen: a logo card of the grid, or a row
// of the list beside the preview. The previewed channel is highlighted in red.
FocusControl {
    id: card
    objectName: "channelCard"

    required property int index
    // As the record holds them: undefined for a field the provider left out.
    required property var name
    required property var streamIcon
    required property var streamId
    property bool selected: false
    // The channel's zapping number, shown in the list row (0: none).
    property int number: 0
    // Locked by the viewer's lineup: choosing it asks the PIN.
    property bool locked: false
    // Row layout (a channel is previewed) instead of the grid's square card.
    property bool row: false

    // A record read without a name holds the text "null" and shows it.
    readonly property string shownName: name === undefined || name === null ? "null" : String(name)
    readonly property color red: Theme.live

    focusRadius: 12

    // The red glow of the highlighted card.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -6
        radius: Sizes.radiusPanel
        color: "transparent"
        border.width: 6
        border.color: Theme.liveOutline
        opacity: card.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusBox
        color: card.selected ? Theme.liveFaint : Theme.cardIdle
        border.width: card.selected ? 2 : 1
        border.color: card.selected ? card.red : Theme.outline
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }
    }

    // Grid: the logo over the name.
    Item {
        anchors.fill: parent
        anchors.margins: 10
        visible: !card.row
        CardNetworkImage {
            objectName: "logo"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: gridName.top
            anchors.bottomMargin: 6
            address: card.row ? undefined : card.streamIcon
            fitInside: true
            placeholderIcon: "dish"
            placeholderSize: Math.min(width, height) * 0.45
        }
        Text {
            id: gridName
            objectName: "name"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            horizontalAlignment: Text.AlignHCenter
            text: card.shownName
            textFormat: Text.PlainText
            color: Theme.text
            font: Theme.font(9, card.selected)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    // List: logo box, name over a "Live" mark, play badge at the far right.
    Item {
        anchors.fill: parent
        anchors.margins: 8
        visible: card.row
        CardNetworkImage {
            id: rowLogo
            objectName: "rowLogo"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 70
            height: 50
            address: card.row ? card.streamIcon : undefined
            fitInside: true
            placeholderIcon: "dish"
            placeholderSize: 24
        }
        Column {
            anchors.left: rowLogo.right
            anchors.leftMargin: 12
            anchors.right: badge.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "rowName"
                width: parent.width
                text: (card.number > 0 ? card.number + "  " : "")
                      + (card.shownName.length > 15 ? card.shownName.substring(0, 15) + "..." : card.shownName)
                textFormat: Text.PlainText
                color: card.selected ? Theme.text : Theme.textDim
                font: Theme.font(11, card.selected)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            // What is on now and next; the "Live" mark for a channel without a guide.
            GuideNowNextLines {
                id: nowNext
                width: parent.width
                streamId: card.row && card.streamId !== undefined && card.streamId !== null ? String(card.streamId) : ""
                highlighted: card.selected
            }
            Row {
                visible: !nowNext.shown
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: Sizes.radiusTag
                    color: card.red
                }
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Live")
                    color: Theme.liveText
                    font: Theme.font(9, false)
                }
            }
        }
        Rectangle {
            id: badge
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            radius: 17
            color: card.selected ? card.red : Theme.outline
            Behavior on color { ColorAnimation { duration: 200 } }
            BrowseIcon {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 1
                size: 16
                name: "play"
                filled: true
            }
        }
    }
    // The viewer's lock: the channel plays only after the PIN.
    Rectangle {
        objectName: "lockedMark"
        visible: card.locked
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        width: lockText.implicitWidth + 12
        height: lockText.implicitHeight + 4
        radius: Sizes.radiusTag
        color: Theme.veil
        Text {
            id: lockText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: qsTr("Locked")
            color: Theme.text
            font: Theme.font(8, true)
        }
    }
}
