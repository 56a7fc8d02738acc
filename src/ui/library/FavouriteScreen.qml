pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Playback
import Orvane.Details
import Orvane.Browse
import Orvane.Library

// The favourite live channels, movies and series of the signed-in account, one
// tab each; a channel plays at once, a movie or series opens its details.
FocusScope {
    id: screen
    objectName: "FavouriteScreen"

    LibraryOpen { id: opener }

    readonly property bool _signedIn: AuthBloc.state === AuthBloc.AuthSuccess
    property alias currentTab: tabs.currentIndex

    FavouriteController {
        id: favourites
        authBloc: AuthBloc
    }

    function _text(value) { return typeof value === "string" ? value : "" }

    // Plays at once, full screen, flagged live; a live stream hands back nothing.
    function _playLive(channel) {
        Playing.play(PlaybackRequests.live(favourites.liveAddress(channel.streamId), _text(channel.name)))
    }
    // The details screens get the stored record itself, as the store wrote it.
    function _openMovie(row) {
        const movie = DetailRecords.favoriteMovieAt(FavoritesCubit, row)
        opener.movie(movie.streamId, movie)
    }
    function _openSerie(row) {
        const serie = DetailRecords.favoriteSerieAt(FavoritesCubit, row)
        opener.serie(serie.seriesId, serie)
    }
    // Locked by the viewer's lineup and not unlocked this session: the tile
    // shows "Locked" without its picture or title, and opening asks the PIN.
    function _locked(tab, row, revision) {
        const grid = _grid(tab)
        if (revision < 0 || !grid.model)
            return false
        const record = grid.model.get(row)
        const kind = tab === 0 ? TypeCategory.Live : tab === 1 ? TypeCategory.Movies : TypeCategory.Series
        const id = tab === 2 ? record["seriesId"] : record["streamId"]
        return LineupStore.channelNeedsPin(kind, String(id), String(record["categoryId"]),
                                           record["isAdult"] === undefined ? "" : String(record["isAdult"]))
    }
    function _open(tab, row) {
        if (_locked(tab, row, LineupStore.revision)) {
            lockedPin.afterPin = function() { screen._open(tab, row) }
            lockedPin.openAs("unlock")
            return
        }
        const grid = _grid(tab)
        // The list may be replaced while the opened screen is shown (an item
        // unmarked there): the tile is found again by the item's id.
        _openedTab = tab
        _openedId = grid.model.get(row)[grid.idRole]
        if (tab === 0)
            _playLive(FavoritesCubit.lives.get(row))
        else if (tab === 1)
            _openMovie(row)
        else
            _openSerie(row)
    }

    property int _openedTab: -1
    property var _openedId: undefined
    function _grid(tab): FavouriteGrid {
        return tab === 0 ? liveGrid : tab === 1 ? movieGrid : seriesGrid
    }

    // Back from what a tile opened: the focus is on that tile again, or on
    // its tab when the item is no longer a favourite.
    function _restoreFocus() {
        if (_openedTab < 0)
            return
        const tab = _openedTab
        _openedTab = -1
        tabs.currentIndex = tab
        if (!_grid(tab).focusItem(_openedId))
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

    // One page: the tiles of a favourites list, moved through with the
    // window's arrows (not the view's own index, which would leave the focus
    // on a cell's wrapper where Enter does nothing).
    component FavouriteGrid: GridView {
        id: grid
        required property int tab
        required property string idRole
        property int columnCount: 5
        property real cellAspect: 0.7
        anchors.fill: parent
        visible: tabs.currentIndex === tab && screen._signedIn
        clip: true
        cellWidth: width / columnCount
        cellHeight: cellWidth / cellAspect
        keyNavigationEnabled: false

        function focusItem(id) {
            const row = grid.model ? grid.model.indexOf(grid.idRole, id) : -1
            if (row < 0)
                return false
            grid.positionViewAtIndex(row, GridView.Contain)
            grid.forceLayout()
            const cell = grid.itemAtIndex(row)
            if (!cell)
                return false
            FocusNavigator.focusFirst(cell)
            return true
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    AppBarFav {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Sizes.h(15)
    }

    LibraryTabRow {
        id: tabs
        objectName: "tabRow"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        titles: ["Live", "Movies", "Series"]
    }

    Item {
        id: pages
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Sizes.w(1.5)

        FavouriteGrid {
            id: liveGrid
            objectName: "liveGrid"
            tab: 0
            idRole: "streamId"
            columnCount: 3
            cellAspect: 6
            model: screen._signedIn ? FavoritesCubit.lives : null
            delegate: Item {
                id: liveCell
                required property int index
                required property var name
                width: liveGrid.cellWidth
                height: liveGrid.cellHeight
                CardLiveItem {
                    objectName: "liveTile"
                    anchors.fill: parent
                    anchors.margins: 6
                    name: screen._locked(0, liveCell.index, LineupStore.revision) ? qsTr("Locked")
                                                                                  : screen._text(liveCell.name)
                    onActivated: screen._open(0, liveCell.index)
                }
            }
        }
        FavouriteGrid {
            id: movieGrid
            objectName: "movieGrid"
            tab: 1
            idRole: "streamId"
            model: screen._signedIn ? FavoritesCubit.movies : null
            delegate: Item {
                id: movieCell
                required property int index
                required property var name
                required property var streamIcon
                width: movieGrid.cellWidth
                height: movieGrid.cellHeight
                CardChannelMovieItem {
                    objectName: "movieTile"
                    anchors.fill: parent
                    anchors.margins: 6
                    readonly property bool locked: screen._locked(1, movieCell.index, LineupStore.revision)
                    name: locked ? qsTr("Locked") : screen._text(movieCell.name)
                    picture: locked ? undefined : movieCell.streamIcon
                    onActivated: screen._open(1, movieCell.index)
                }
            }
        }
        FavouriteGrid {
            id: seriesGrid
            objectName: "seriesGrid"
            tab: 2
            idRole: "seriesId"
            model: screen._signedIn ? FavoritesCubit.series : null
            delegate: Item {
                id: serieCell
                required property int index
                required property var name
                required property var cover
                width: seriesGrid.cellWidth
                height: seriesGrid.cellHeight
                CardChannelMovieItem {
                    objectName: "serieTile"
                    anchors.fill: parent
                    anchors.margins: 6
                    readonly property bool locked: screen._locked(2, serieCell.index, LineupStore.revision)
                    name: locked ? qsTr("Locked") : screen._text(serieCell.name)
                    picture: locked ? undefined : serieCell.cover
                    onActivated: screen._open(2, serieCell.index)
                }
            }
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
