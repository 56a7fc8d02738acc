import QtQuick
import Orvane.Shell
import Orvane.Details

// One labelled value of the details on a frosted card. A long expandable value
// shows its first hundred characters until "Show More" opens it whole.
Rectangle {
    id: card
    objectName: "infoCard"
    property string label: ""
    property string value: ""
    property string icon: "lines"
    property bool expandable: false
    property bool expanded: false
    readonly property bool hasToggle: expandable && DetailText.isLong(value)
    readonly property string shownText: expandable && !expanded ? DetailText.shortened(value) : value
    readonly property alias toggle: toggle

    implicitHeight: content.implicitHeight + 28
    radius: Sizes.radiusCard
    color: Theme.glassRaised
    border.color: Theme.glassStrong
    border.width: 1

    Column {
        id: content
        x: 16
        y: 14
        width: card.width - 32
        spacing: 8

        Rectangle {
            width: chip.implicitWidth + 20
            height: chip.implicitHeight + 10
            radius: height / 2
            color: Theme.accentFaint
            Row {
                id: chip
                anchors.centerIn: parent
                spacing: 6
                BrowseIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 16
                    name: card.icon
                    color: Theme.accentLight
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: card.label
                    color: Theme.accentLight
                    font: Theme.font(9, true)
                }
            }
        }
        Text {
            objectName: "infoValue"
            width: parent.width
            text: card.shownText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: card.expandable && !card.expanded ? 4 : 100000
            elide: Text.ElideRight
            color: Theme.text
            font: Theme.font(11, false)
        }
        FocusControl {
            id: toggle
            objectName: "showMoreToggle"
            visible: card.hasToggle
            width: toggleRow.implicitWidth + 24
            height: toggleRow.implicitHeight + 12
            showFocusFrame: false
            readonly property color tint: card.expanded ? Theme.collapseTint : Theme.expandTint
            onActivated: card.expanded = !card.expanded

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(toggle.tint.r, toggle.tint.g, toggle.tint.b, toggle.activeFocus ? 0.35 : 0.15)
                border.color: Qt.rgba(toggle.tint.r, toggle.tint.g, toggle.tint.b, toggle.activeFocus ? 1 : 0.5)
                border.width: toggle.activeFocus ? 2 : 1
            }
            Row {
                id: toggleRow
                anchors.centerIn: parent
                spacing: 6
                BrowseIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 16
                    name: "chevron"
                    color: toggle.tint
                    rotation: card.expanded ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 200 } }
                }
                Text {
                    objectName: "toggleText"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: card.expanded ? qsTr("Show Less") : qsTr("Show More")
                    color: toggle.tint
                    font: Theme.font(10, toggle.activeFocus)
                }
            }
        }
    }
}
