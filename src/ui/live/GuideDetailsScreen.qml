import QtQuick
import Orvane.Shell
import Orvane.Live

// One programme of the guide: title, channel, day and times, category and
// description, all as the provider wrote them (plain text).
FocusScope {
    id: screen
    objectName: "GuideDetailsScreen"

    property guideProgramme programme
    property string channelName: ""

    Component.onCompleted: Qt.callLater(screen.focusBack) // qmllint disable type
    function focusBack() { backButton.forceActiveFocus() }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            Navigator.back()
        } else if ([Qt.Key_Up, Qt.Key_Down, Qt.Key_Left, Qt.Key_Right].indexOf(event.key) >= 0) {
            // The one control: every arrow lands on it.
            event.accepted = true
            screen.focusBack()
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    BrowseIconButton {
        id: backButton
        objectName: "backButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Sizes.w(2)
        icon: "back"
        onActivated: Navigator.back()
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Sizes.w(8)
        anchors.rightMargin: Sizes.w(8)
        anchors.topMargin: Sizes.h(14)
        spacing: Sizes.h(2)

        Text {
            objectName: "detailsChannel"
            width: parent.width
            textFormat: Text.PlainText
            text: screen.channelName
            color: Theme.liveText
            font: Theme.titleMedium
            elide: Text.ElideRight
        }
        Text {
            objectName: "detailsTitle"
            width: parent.width
            textFormat: Text.PlainText
            text: screen.programme.title.length > 0 ? screen.programme.title : qsTr("No Title Available")
            color: Theme.text
            font: Theme.displaySmall
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Row {
            spacing: Sizes.w(1.5)
            Text {
                objectName: "detailsWhen"
                textFormat: Text.PlainText
                text: screen.programme.start.toLocaleDateString(Qt.locale(), "dddd d MMMM") + "   "
                      + Qt.formatTime(screen.programme.start, "HH:mm") + "–" + Qt.formatTime(screen.programme.stop, "HH:mm")
                color: Theme.textDim
                font: Theme.bodyLarge
            }
            Rectangle {
                objectName: "detailsCategory"
                visible: screen.programme.category.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: categoryText.implicitWidth + 20
                height: categoryText.implicitHeight + 8
                radius: height / 2
                color: Theme.glass
                border.width: 1
                border.color: Theme.outline
                Text {
                    id: categoryText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: screen.programme.category
                    color: Theme.text
                    font: Theme.font(11, true)
                }
            }
        }
        Text {
            objectName: "detailsDescription"
            width: parent.width
            textFormat: Text.PlainText
            text: screen.programme.description.length > 0 ? screen.programme.description
                                                          : qsTr("No Description Available")
            color: Theme.text
            font: Theme.bodyMedium
            wrapMode: Text.Wrap
            lineHeight: 1.3
        }
    }
}
