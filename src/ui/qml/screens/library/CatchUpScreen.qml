pragma ComponentBehavior: Bound
import QtQuick
import Orvane

// The movies and episodes the viewer started, most recent first, each replayed
// from the position reached; the broom forgets all of them.
FocusScope {
    id: screen
    objectName: "CatchUpScreen"

    LibraryOpen { id: opener }

    property alias currentTab: tabs.currentIndex
    readonly property bool _series: tabs.currentIndex === 1
    readonly property var _list: _series ? WatchingCubit.series : WatchingCubit.movies

    CatchUpController {
        id: catchUp
        watching: WatchingCubit
    }

    // Plays the entry from its position; the position reached is stored when
    // the player closes with one.
    function _replay(series, index) {
        const entry = (series ? WatchingCubit.series : WatchingCubit.movies).get(index)
        catchUp.opening(series, entry)
        opener.player(entry.stream, catchUp.playerTitle(series, index, entry.title), false,
                      entry.sliderValue, (result) => catchUp.closed(series, entry, result))
    }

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
        onClearRequested: WatchingCubit.clearData()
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
        model: screen._list
        delegate: CardMovieContinueWatch {
            required property int index
            width: Sizes.w(50)
            height: cards.height
            onPlay: screen._replay(screen._series, index)
        }
    }
}
