import QtQuick
import Orvane.Shell
import Orvane.Browse

// One kind's part of the search screen: its name and count, "Show All N",
// what is still arriving or failed, and the first results as a row of cards
// that scrolls. Left out while the kind has nothing to say.
FocusScope {
    id: section
    property string title: ""
    property CatalogueListModel model: null
    property int kindState: SearchBloc.KindIdle
    property bool active: false // a query is typed
    property Component card: null
    property real cardWidth: 100
    property real cardHeight: 100
    readonly property alias row: row
    readonly property alias showAllButton: showAllButton
    signal showAll()
    signal retry()

    readonly property int count: model ? model.count : 0
    readonly property bool arriving: kindState === SearchBloc.KindArriving
    readonly property bool failed: kindState === SearchBloc.KindFailed
    readonly property bool shown: active && (count > 0 || arriving || failed)

    visible: shown
    height: shown ? column.implicitHeight : 0

    Column {
        id: column
        width: parent.width
        spacing: Sizes.h(1)

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, showAllButton.implicitHeight) + Sizes.focusRoom * 2
            Text {
                id: titleText
                objectName: "sectionTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: section.title
                color: Theme.text
                font: Theme.headlineMedium
            }
            BrowseCountBadge {
                objectName: "sectionCount"
                anchors.left: titleText.right
                anchors.leftMargin: Sizes.w(1)
                anchors.verticalCenter: parent.verticalCenter
                visible: section.count > 0
                text: String(section.count)
            }
            DialogButton {
                id: showAllButton
                objectName: "showAllButton"
                anchors.right: parent.right
                anchors.rightMargin: Sizes.focusRoom
                anchors.verticalCenter: parent.verticalCenter
                visible: section.count > 0
                label: qsTr("Show All %1").arg(section.count)
                onActivated: section.showAll()
                // The cards start at the far side: Down goes to the first of them.
                Keys.onDownPressed: (event) => {
                    event.accepted = tryAgain.visible ? (tryAgain.forceActiveFocus(), true)
                                                      : FocusNavigator.focusFirstShown(row)
                }
            }
        }

        Row {
            visible: section.arriving || section.failed
            spacing: Sizes.w(1.5)
            height: visible ? Math.max(statusText.implicitHeight, tryAgain.implicitHeight) + Sizes.focusRoom * 2 : 0
            Text {
                id: statusText
                objectName: "kindStatus"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: section.failed ? qsTr("%1 Could Not Be Searched").arg(section.title)
                                     : qsTr("Searching %1…").arg(section.title)
                color: section.failed ? Theme.errorTint : Theme.textMuted
                font: Theme.titleMedium
            }
            DialogButton {
                id: tryAgain
                objectName: "tryAgainButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: section.failed
                label: qsTr("Try Again")
                onActivated: section.retry()
                Keys.onUpPressed: (event) => {
                    event.accepted = showAllButton.visible && (showAllButton.forceActiveFocus(), true)
                }
                Keys.onDownPressed: (event) => { event.accepted = FocusNavigator.focusFirstShown(row) }
            }
        }

        ListView {
            id: row
            objectName: "resultRow"
            width: parent.width
            height: section.count > 0 ? section.cardHeight + Sizes.focusRoom * 2 : 0
            visible: section.count > 0
            orientation: ListView.Horizontal
            spacing: Sizes.w(1)
            clip: true
            model: section.count > 0 ? section.model : null
            delegate: section.card
            cacheBuffer: section.cardWidth * 2
            reuseItems: true
            // Arrows move the keyboard focus between cards (the window's
            // directional rule), not the view's current index.
            keyNavigationEnabled: false
            // Up from any card: the section's own controls, however far right.
            Keys.onUpPressed: (event) => {
                const above = tryAgain.visible ? tryAgain : showAllButton.visible ? showAllButton : null
                if (above)
                    above.forceActiveFocus()
                event.accepted = above !== null
            }
            header: Item { width: Sizes.focusRoom; height: 1 }
            footer: Item { width: Sizes.focusRoom; height: 1 }
        }
    }
}
