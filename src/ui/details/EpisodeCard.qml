import QtQuick
import Orvane.Shell
import Orvane.Details

// One episode: thumbnail with its "E" badge and play mark, title, plot,
// running time and rating; highlighted when it is the chosen episode.
FocusControl {
    id: card
    objectName: "episodeCard"
    required property int index
    required property int number
    required property string title
    required property string plot
    required property string duration
    required property string rating
    required property string image
    property bool selected: false

    height: 68 + 24
    focusRadius: 14

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusCard
        color: card.selected ? Theme.accentFocusFill : Theme.glass
        border.color: card.selected ? Theme.accentLight : "transparent"
        border.width: 2
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    Row {
        x: 12
        y: 12
        width: card.width - 24
        spacing: 14

        Item {
            width: 120
            height: 68
            CardNetworkImage {
                anchors.fill: parent
                address: card.image
            }
            Rectangle {
                anchors.centerIn: parent
                width: card.selected ? 36 : 32
                height: width
                radius: width / 2
                color: Theme.veil
                Behavior on width { NumberAnimation { duration: 200 } }
                BrowseIcon {
                    anchors.centerIn: parent
                    size: parent.width * 0.5
                    name: "triangle"
                    color: Theme.icon
                    filled: true
                }
            }
            Rectangle {
                x: 4
                y: 4
                width: badge.implicitWidth + 10
                height: badge.implicitHeight + 4
                radius: Sizes.radiusTag
                gradient: Theme.accentGradient
                Text {
                    id: badge
                    objectName: "episodeBadge"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: qsTr("E%1").arg(card.number)
                    color: Theme.text
                    font: Theme.font(8, true)
                }
            }
        }

        Column {
            width: parent.width - 120 - 14 - (arrow.visible ? arrow.width + 14 : 0)
            spacing: 4
            Text {
                objectName: "episodeTitle"
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.text
                font: Theme.font(11, true)
            }
            Text {
                width: parent.width
                visible: card.plot.length > 0
                text: card.plot
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.textDim
                font: Theme.font(9, false)
            }
            Row {
                spacing: 6
                BrowseIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 14
                    name: "clock"
                    color: Theme.textDim
                }
                Text {
                    objectName: "episodeDuration"
                    text: card.duration
                    textFormat: Text.PlainText
                    color: Theme.textDim
                    font: Theme.font(9, false)
                }
                Item { width: 10; height: 1 }
                BrowseIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 14
                    name: "star"
                    color: Theme.ratingStar
                    filled: true
                }
                Text {
                    objectName: "episodeRating"
                    text: card.rating
                    textFormat: Text.PlainText
                    color: Theme.textDim
                    font: Theme.font(9, false)
                }
            }
        }
        BrowseIcon {
            id: arrow
            anchors.verticalCenter: parent.verticalCenter
            visible: card.selected
            size: 22
            name: "arrow"
            color: Theme.accentLight
        }
    }
}
