pragma ComponentBehavior: Bound
import QtQuick
import Orvane.Shell
import Orvane.Playback

// Audio or subtitle track choice: the rows of the overlay controller, the last
// one "Disable". Closes with the chosen track id, or with nothing from the
// close box.
FocusScope {
    id: dialog
    objectName: "trackDialog"
    required property string heading
    required property string subheading
    required property string icon
    required property var rows

    signal chosen(string id)
    signal dismissed()

    anchors.fill: parent
    focus: true

    // Arrows move between the rows and the close box only; Back dismisses.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            dialog.dismissed()
            event.accepted = true
        } else {
            // An arrow never leaves the dialog for the controls behind it,
            // also when nothing lies further that way.
            FocusNavigator.moveByKey(box, event.key)
            event.accepted = [Qt.Key_Up, Qt.Key_Down, Qt.Key_Left, Qt.Key_Right].indexOf(event.key) >= 0
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.veil
        TapHandler {}
    }

    Rectangle {
        id: box
        anchors.centerIn: parent
        width: parent.width * 0.6
        height: Math.min(400, header.height + list.contentHeight + 32)
        radius: Sizes.radiusBox
        color: Theme.dialogBackground
        border.color: Theme.live
        border.width: 1

        Item {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            height: 56
            BrowseIcon {
                id: headerIcon
                anchors.verticalCenter: parent.verticalCenter
                name: dialog.icon
                color: Theme.live
                size: 28
            }
            Column {
                anchors.left: headerIcon.right
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    textFormat: Text.PlainText
                    text: dialog.heading
                    color: Theme.text
                    font: Theme.font(16, true)
                }
                Text {
                    textFormat: Text.PlainText
                    text: dialog.subheading
                    color: Theme.textDim
                    font: Theme.font(12, false)
                }
            }
            FocusControl {
                id: closeBox
                objectName: "trackDialogClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                showFocusFrame: false
                onActivated: dialog.dismissed()
                Rectangle {
                    anchors.fill: parent
                    radius: Sizes.radiusRow
                    color: closeBox.activeFocus ? Theme.liveHighlight : "transparent"
                }
                BrowseIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 20
                    color: closeBox.activeFocus ? Theme.icon : Theme.textDim
                }
            }
        }

        ListView {
            id: list
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.margins: 16
            anchors.topMargin: 8
            clip: true
            spacing: 4
            model: dialog.rows
            boundsBehavior: Flickable.StopAtBounds
            // The dialog's arrows move the focus between rows, not the view's index.
            keyNavigationEnabled: false
            delegate: FocusControl {
                id: row
                required property var modelData
                required property int index
                readonly property bool isDisable: row.modelData.disable
                objectName: "trackRow" + index
                width: ListView.view.width
                height: 44
                showFocusFrame: false
                onActivated: dialog.chosen(row.modelData.id)
                onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(row.index, ListView.Contain)
                Rectangle {
                    anchors.fill: parent
                    radius: Sizes.radiusRow
                    color: row.activeFocus ? Theme.liveHighlight : "transparent"
                }
                Rectangle {
                    id: dot
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: Sizes.radiusTag
                    color: row.isDisable ? Theme.textDisabled : Theme.live
                }
                Text {
                    anchors.left: dot.right
                    anchors.leftMargin: 12
                    anchors.right: sign.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: row.isDisable ? Theme.textDisabled : Theme.text
                    font: Theme.font(14, false)
                }
                BrowseIcon {
                    id: sign
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.isDisable ? "noentry" : "next"
                    color: row.isDisable ? Theme.textDisabled : Theme.icon
                    size: 18
                }
            }
        }
    }

    // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
    Component.onCompleted: Qt.callLater(function() { // qmllint disable type
        if (list.count > 0) {
            list.currentIndex = 0
            if (list.currentItem)
                list.currentItem.forceActiveFocus()
        } else {
            closeBox.forceActiveFocus()
        }
    })
}
