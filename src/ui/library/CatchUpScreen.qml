pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Playback
import Orvane.Library

// The movies and episodes the viewer started, most recent first, each replayed
// from the position reached; the broom forgets all of them.
FocusScope {
    id: screen
    objectName: "CatchUpScreen"


    property alias currentTab: tabs.currentIndex
    readonly property bool _series: tabs.currentIndex === 1
    readonly property var _list: _series ? WatchingCubit.series : WatchingCubit.movies

    CatchUpController {
        id: catchUp
        watching: WatchingCubit
        authBloc: AuthBloc
    }
    // The controller, for tests.
    readonly property alias catchUp: catchUp

    // Locked by the viewer's lineup and not unlocked this session: the card
    // shows "Locked" without its picture or title, and playing asks the PIN.
    // An entry kept without its category (an earlier build) is not known to
    // any lock.
    function _locked(series, index, revision) {
        if (revision < 0)
            return false
        const entry = (series ? WatchingCubit.series : WatchingCubit.movies).get(index)
        // (A row is typed QVariantMap; its keys are the entry's own.)
        const category = entry.categoryId // qmllint disable type
        if (category === undefined || category === "")
            return false
        const adult = entry.isAdult // qmllint disable type
        const item = series ? entry.seriesId : entry.streamId // qmllint disable type
        return LineupStore.channelNeedsPin(series ? TypeCategory.Series : TypeCategory.Movies,
                                           item === undefined ? "" : String(item), String(category),
                                           adult === undefined ? "" : String(adult))
    }

    // Plays the entry from its position; the position reached is stored when
    // the player closes with one.
    function _replay(series, index) {
        if (_locked(series, index, LineupStore.revision)) {
            lockedPin.afterPin = function() { screen._replay(series, index) }
            lockedPin.openAs("unlock")
            return
        }
        const entry = (series ? WatchingCubit.series : WatchingCubit.movies).get(index)
        // The replayed entry moves to the front when its position is stored:
        // its card is found again by the entry's id.
        _openedTab = series ? 1 : 0
        // (A row is typed QVariantMap; its keys are the entry's own.)
        _openedId = entry.streamId // qmllint disable type
        Playing.play(catchUp.playbackRequest(series, index, entry))
    }

    property int _openedTab: -1
    property var _openedId: undefined

    // Back from the player: the focus is on the card that played, wherever
    // the list now has it.
    function _restoreFocus() {
        if (_openedTab < 0)
            return
        const tab = _openedTab
        _openedTab = -1
        tabs.currentIndex = tab
        const row = screen._list.indexOf("streamId", _openedId)
        if (row >= 0) {
            cards.positionViewAtIndex(row, ListView.Contain)
            cards.forceLayout()
            const card = cards.itemAtIndex(row)
            if (card && FocusNavigator.focusFirst(card))
                return
        }
        tabs.focusTab(tab)
    }
    // As the screen comes back, not after its fade: a key pressed during the
    // fade already finds the focus where it belongs. Later, not at once: the
    // player's result is stored (and the list rebuilt) after the pop.
    // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
    StackView.onActivating: Qt.callLater(screen._restoreFocus) // qmllint disable type
    // The keys start on the current tab: Down enters its page. Set while the
    // screen is made, so the stack gives the screen's focus to the tab.
    Component.onCompleted: tabs.focusTab(tabs.currentIndex)

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    AppBarCatchUp {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Sizes.h(15)
        // Clears at once; the focus goes on to "Undo" (a click focuses the
        // broom first, as it does any control).
        onClearRequested: {
            catchUp.clearHistory()
            if (bar.clearButton.activeFocus && undoNotice.visible)
                undoButton.forceActiveFocus()
        }
    }

    LibraryTabRow {
        id: tabs
        objectName: "tabRow"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        titles: ["Movies", "Series"]
    }

    ListView {
        id: cards
        objectName: "cardRow"
        anchors.top: tabs.bottom
        anchors.topMargin: Sizes.h(8)
        anchors.left: parent.left
        anchors.right: parent.right
        height: Sizes.h(60)
        visible: count > 0
        orientation: ListView.Horizontal
        spacing: Sizes.w(2)
        leftMargin: Sizes.w(2)
        rightMargin: Sizes.w(2)
        clip: true
        // The window's arrows move between the cards, not the view's index.
        keyNavigationEnabled: false
        model: screen._list
        delegate: CardMovieContinueWatch {
            required property int index
            width: Sizes.w(50)
            height: cards.height
            locked: screen._locked(screen._series, index, LineupStore.revision)
            onPlay: screen._replay(screen._series, index)
        }
    }

    // Offered for a few seconds after the broom, where the cards were. It is
    // part of the screen, not a toast, so the remote reaches its button.
    Rectangle {
        id: undoNotice
        objectName: "undoNotice"
        anchors.top: tabs.bottom
        anchors.topMargin: Sizes.h(8)
        anchors.horizontalCenter: parent.horizontalCenter
        width: noticeRow.implicitWidth + Sizes.w(4)
        height: noticeRow.implicitHeight + Sizes.h(4)
        radius: Sizes.radiusPanel
        color: Theme.toastBackground
        border.width: 1
        border.color: Theme.outlineStrong
        visible: false

        Row {
            id: noticeRow
            anchors.centerIn: parent
            spacing: Sizes.w(2)
            Text {
                objectName: "undoNoticeText"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("Watch History Cleared")
                color: Theme.text
                font: Theme.titleMedium
            }
            DialogButton {
                id: undoButton
                objectName: "undoButton"
                anchors.verticalCenter: parent.verticalCenter
                label: qsTr("Undo")
                primary: true
                onActivated: catchUp.undoClear()
            }
        }
    }
    // The focus never stays on the notice as it goes: it returns to the broom.
    Connections {
        target: catchUp
        function onUndoOfferedChanged() {
            if (catchUp.undoOffered) {
                undoNotice.visible = true
                return
            }
            if (undoButton.activeFocus)
                bar.clearButton.forceActiveFocus()
            undoNotice.visible = false
        }
    }
    PinDialog {
        id: lockedPin
        property var afterPin: null
        onAccepted: {
            const next = lockedPin.afterPin
            lockedPin.afterPin = null
            if (next)
                next()
        }
    }
}
