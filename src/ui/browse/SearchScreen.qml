import QtQuick
import Orvane.Shell
import Orvane.Details
import Orvane.Live
import Orvane.Browse

// One search over the account's live channels, movies and series: results
// as the viewer types, a section per kind, "Show All" for a kind's whole
// grid. Matching runs in SearchBloc, off the interface thread.
FocusScope {
    id: screen
    objectName: "SearchScreen"

    // The kind whose every result is shown as a grid (-1: the sections).
    property int allKind: -1
    readonly property string query: field.text.trim()
    readonly property bool typed: query.length > 0
    readonly property bool anySection: liveSection.shown || movieSection.shown || seriesSection.shown
    // "empty", "results", "none" or "all": what the content area shows.
    readonly property string view: allKind >= 0 ? "all"
                                 : !typed ? "empty"
                                 : anySection ? "results"
                                 : SearchBloc.searching ? "results" : "none"
    readonly property alias field: field

    readonly property real liveCardWidth: Sizes.w(10)
    readonly property real liveCardHeight: Sizes.w(10)
    readonly property real posterWidth: Sizes.w(10.5)
    readonly property real posterHeight: Sizes.w(10.5) / 0.7

    Component.onCompleted: SearchBloc.query = ""

    function playChannel(streamId, categoryId) {
        Navigator.push(liveScreen, {
            categoryId: categoryId === undefined || categoryId === null ? "" : String(categoryId),
            playStreamId: String(streamId), leaveOnBack: true })
    }
    function openMovie(row, streamId) {
        Navigator.push(movieScreen, { movieId: streamId === undefined || streamId === null ? "" : String(streamId),
                                      channelMovie: DetailRecords.movieAt(SearchBloc.movieResults, row) })
    }
    function openSeries(row, seriesId) {
        Navigator.push(seriesScreen, { seriesId: seriesId === undefined || seriesId === null ? "" : String(seriesId),
                                       channelSerie: DetailRecords.serieAt(SearchBloc.seriesResults, row) })
    }
    function showAll(kind) {
        allKind = kind
        // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
        Qt.callLater(function() { FocusNavigator.focusFirst(allGrid) }) // qmllint disable type
    }
    function leaveAll() {
        const kind = allKind
        allKind = -1
        const section = kind === SearchBloc.Live ? liveSection : kind === SearchBloc.Movies ? movieSection : seriesSection
        section.showAllButton.forceActiveFocus()
    }

    Component { id: liveScreen; LiveChannelsScreen {} }
    Component { id: movieScreen; MovieContent {} }
    Component { id: seriesScreen; SerieContent {} }

    // Back from the whole grid of a kind returns to the sections.
    Keys.onPressed: (event) => {
        if ((event.key === Qt.Key_Escape || event.key === Qt.Key_Back) && screen.allKind >= 0) {
            event.accepted = true
            screen.leaveAll()
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Sizes.h(12)
        Text {
            id: heading
            anchors.left: parent.left
            anchors.leftMargin: Sizes.w(2.5)
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: qsTr("Search")
            color: Theme.text
            font: Theme.headlineMedium
        }
        TextBox {
            id: field
            objectName: "searchField"
            focus: true
            anchors.left: heading.right
            anchors.leftMargin: Sizes.w(2)
            anchors.right: parent.right
            anchors.rightMargin: Sizes.w(2.5)
            anchors.verticalCenter: parent.verticalCenter
            height: Sizes.h(6.5)
            placeholderText: qsTr("Search Live Channels, Movies And Series")
            cornerRadius: height / 2
            leftPadding: 16
            selectByMouse: true
            onTextChanged: {
                SearchBloc.query = text
                if (screen.allKind >= 0)
                    screen.allKind = -1
            }
        }
    }

    Item {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: Sizes.w(2.5)
        anchors.rightMargin: Sizes.w(2.5)

        BrowseMessageView {
            objectName: "emptyView"
            anchors.centerIn: parent
            visible: screen.view === "empty"
            icon: "search"
            tint: Theme.textMuted
            heading: qsTr("Search Everything")
            line: qsTr("Type A Name To Find Live Channels, Movies And Series")
        }

        BrowseMessageView {
            objectName: "noResultsView"
            anchors.centerIn: parent
            visible: screen.view === "none"
            icon: "empty"
            tint: Theme.textMuted
            heading: qsTr("No Results For \"%1\"").arg(screen.query)
            line: qsTr("Try Searching With Different Keywords")
        }

        Flickable {
            id: sections
            objectName: "sections"
            anchors.fill: parent
            visible: screen.view === "results"
            clip: true
            contentWidth: width
            contentHeight: sectionColumn.implicitHeight + Sizes.h(2)
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sectionColumn
                width: sections.width
                spacing: Sizes.h(2)

                SearchSection {
                    id: liveSection
                    objectName: "liveSection"
                    width: parent.width
                    title: qsTr("Live Channels")
                    model: SearchBloc.liveResults
                    kindState: SearchBloc.liveState
                    active: screen.typed
                    cardWidth: screen.liveCardWidth
                    cardHeight: screen.liveCardHeight
                    card: liveCard
                    onShowAll: screen.showAll(SearchBloc.Live)
                    onRetry: SearchBloc.retry(SearchBloc.Live)
                }
                SearchSection {
                    id: movieSection
                    objectName: "movieSection"
                    width: parent.width
                    title: qsTr("Movies")
                    model: SearchBloc.movieResults
                    kindState: SearchBloc.movieState
                    active: screen.typed
                    cardWidth: screen.posterWidth
                    cardHeight: screen.posterHeight
                    card: movieCard
                    onShowAll: screen.showAll(SearchBloc.Movies)
                    onRetry: SearchBloc.retry(SearchBloc.Movies)
                }
                SearchSection {
                    id: seriesSection
                    objectName: "seriesSection"
                    width: parent.width
                    title: qsTr("Series")
                    model: SearchBloc.seriesResults
                    kindState: SearchBloc.seriesState
                    active: screen.typed
                    cardWidth: screen.posterWidth
                    cardHeight: screen.posterHeight
                    card: seriesCard
                    onShowAll: screen.showAll(SearchBloc.Series)
                    onRetry: SearchBloc.retry(SearchBloc.Series)
                }
            }
        }

        Item {
            id: allView
            objectName: "allView"
            anchors.fill: parent
            visible: screen.view === "all"
            readonly property bool live: screen.allKind === SearchBloc.Live
            Text {
                id: allTitle
                objectName: "allTitle"
                anchors.left: parent.left
                anchors.right: parent.right
                textFormat: Text.PlainText
                text: (allView.live ? liveSection : screen.allKind === SearchBloc.Movies ? movieSection : seriesSection).title
                      + " · \"" + screen.query + "\""
                color: Theme.text
                font: Theme.headlineMedium
                elide: Text.ElideRight
            }
            Item {
                id: allGrid
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: allTitle.bottom
                anchors.topMargin: Sizes.h(1)
                anchors.bottom: parent.bottom
                // One grid per kind, each with its own card: a view never
                // meets a card of another kind's list.
                SearchAllGrid {
                    kind: SearchBloc.Live
                    shownKind: screen.allKind
                    model: shownKind === kind ? SearchBloc.liveResults : null
                    cardWidth: screen.liveCardWidth
                    cardHeight: screen.liveCardHeight
                    delegate: liveCard
                }
                SearchAllGrid {
                    kind: SearchBloc.Movies
                    shownKind: screen.allKind
                    model: shownKind === kind ? SearchBloc.movieResults : null
                    cardWidth: screen.posterWidth
                    cardHeight: screen.posterHeight
                    delegate: movieCard
                }
                SearchAllGrid {
                    kind: SearchBloc.Series
                    shownKind: screen.allKind
                    model: shownKind === kind ? SearchBloc.seriesResults : null
                    cardWidth: screen.posterWidth
                    cardHeight: screen.posterHeight
                    delegate: seriesCard
                }
            }
        }
    }

    Component {
        id: liveCard
        Item {
            id: liveCell
            required property int index
            required property var name
            required property var streamIcon
            required property var streamId
            required property var categoryId
            width: screen.liveCardWidth + Sizes.focusRoom // qmllint disable unqualified
            height: screen.liveCardHeight + Sizes.focusRoom * 2 // qmllint disable unqualified
            LiveChannelCard {
                objectName: "liveResult"
                anchors.fill: parent
                anchors.margins: Sizes.focusRoom
                anchors.leftMargin: 0
                index: liveCell.index
                name: liveCell.name
                streamIcon: liveCell.streamIcon
                streamId: liveCell.streamId
                onActivated: screen.playChannel(liveCell.streamId, liveCell.categoryId) // qmllint disable unqualified
            }
        }
    }
    Component {
        id: movieCard
        Item {
            id: movieCell
            required property int index
            required property var name
            required property var streamIcon
            required property var streamId
            width: screen.posterWidth + Sizes.focusRoom // qmllint disable unqualified
            height: screen.posterHeight + Sizes.focusRoom * 2 // qmllint disable unqualified
            CardChannelMovieItem {
                objectName: "movieResult"
                anchors.fill: parent
                anchors.margins: Sizes.focusRoom
                anchors.leftMargin: 0
                name: movieCell.name
                picture: movieCell.streamIcon
                onActivated: screen.openMovie(movieCell.index, movieCell.streamId) // qmllint disable unqualified
            }
        }
    }
    Component {
        id: seriesCard
        Item {
            id: seriesCell
            required property int index
            required property var name
            required property var cover
            required property var seriesId
            width: screen.posterWidth + Sizes.focusRoom // qmllint disable unqualified
            height: screen.posterHeight + Sizes.focusRoom * 2 // qmllint disable unqualified
            CardChannelMovieItem {
                objectName: "seriesResult"
                anchors.fill: parent
                anchors.margins: Sizes.focusRoom
                anchors.leftMargin: 0
                name: seriesCell.name
                picture: seriesCell.cover
                onActivated: screen.openSeries(seriesCell.index, seriesCell.seriesId) // qmllint disable unqualified
            }
        }
    }
}
