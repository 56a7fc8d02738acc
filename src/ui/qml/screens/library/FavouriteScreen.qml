pragma ComponentBehavior: Bound
import QtQuick
import Orvane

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
        opener.player(favourites.liveAddress(channel.streamId), _text(channel.name), true, 0, null)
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

        GridView {
            id: liveGrid
            objectName: "liveGrid"
            anchors.fill: parent
            visible: tabs.currentIndex === 0 && screen._signedIn
            clip: true
            cellWidth: width / 3
            cellHeight: cellWidth / 6
            model: screen._signedIn ? FavoritesCubit.lives : null
            delegate: Item {
                id: liveCell
                required property int index
                required property var name
                width: liveGrid.cellWidth
                height: liveGrid.cellHeight
                CardLiveItem {
                    anchors.fill: parent
                    anchors.margins: 6
                    name: screen._text(liveCell.name)
                    onActivated: screen._playLive(FavoritesCubit.lives.get(liveCell.index))
                }
            }
        }
        GridView {
            id: movieGrid
            objectName: "movieGrid"
            anchors.fill: parent
            visible: tabs.currentIndex === 1 && screen._signedIn
            clip: true
            cellWidth: width / 5
            cellHeight: cellWidth / 0.7
            model: screen._signedIn ? FavoritesCubit.movies : null
            delegate: Item {
                id: movieCell
                required property int index
                required property var name
                required property var streamIcon
                width: movieGrid.cellWidth
                height: movieGrid.cellHeight
                CardChannelMovieItem {
                    anchors.fill: parent
                    anchors.margins: 6
                    name: screen._text(movieCell.name)
                    picture: movieCell.streamIcon
                    onActivated: screen._openMovie(movieCell.index)
                }
            }
        }
        GridView {
            id: seriesGrid
            objectName: "seriesGrid"
            anchors.fill: parent
            visible: tabs.currentIndex === 2 && screen._signedIn
            clip: true
            cellWidth: width / 5
            cellHeight: cellWidth / 0.7
            model: screen._signedIn ? FavoritesCubit.series : null
            delegate: Item {
                id: serieCell
                required property int index
                required property var name
                required property var cover
                width: seriesGrid.cellWidth
                height: seriesGrid.cellHeight
                CardChannelMovieItem {
                    anchors.fill: parent
                    anchors.margins: 6
                    name: screen._text(serieCell.name)
                    picture: serieCell.cover
                    onActivated: screen._openSerie(serieCell.index)
                }
            }
        }
    }
}
