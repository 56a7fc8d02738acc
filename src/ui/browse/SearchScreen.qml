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

    readonly property string query: field.text.trim()
    readonly property bool typed: query.length > 0
    readonly property bool anySection: liveSection.shown || movieSection.shown || seriesSection.shown
    // "empty", "results" or "none": what the content area shows.
    readonly property string view: !typed ? "empty"
                                 : anySection ? "results"
                                 : SearchBloc.searching ? "results" : "none"
    readonly property alias field: field

    readonly property real liveCardWidth: Sizes.w(10)
    readonly property real liveCardHeight: Sizes.w(10)
    readonly property real posterWidth: Sizes.w(10.5)
    readonly property real posterHeight: Sizes.w(10.5) / 0.7

    Component.onCompleted: SearchBloc.query = ""

    // The section the focus entered comes to the top (all of it in view).
    function bringToTop(section) {
        if (sectionColumn.implicitHeight > sections.height)
            sections.contentY = Math.max(0, Math.min(section.y, sections.contentHeight - sections.height))
    }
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
    // Every result of a kind, as a grid of the same cards.
    function showAll(kind) {
        const section = kind === SearchBloc.Live ? liveSection : kind === SearchBloc.Movies ? movieSection : seriesSection
        Navigator.push(allScreen, { heading: section.title + " · \"" + screen.query + "\"", model: section.model,
                                    card: section.card, cardWidth: section.cardWidth, cardHeight: section.cardHeight })
    }

    Component { id: liveScreen; LiveChannelsScreen {} }
    Component { id: movieScreen; MovieContent {} }
    Component { id: seriesScreen; SerieContent {} }
    Component { id: allScreen; SearchAllScreen {} }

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
            onTextChanged: SearchBloc.query = text
            // Back at the field, the results start from the top again.
            onActiveFocusChanged: if (activeFocus) sections.contentY = 0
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
            // Room below the last section, when the sections do not all fit,
            // so that each can be brought to the top: cards are never left
            // half under the search bar.
            readonly property SearchSection lastShown: seriesSection.shown ? seriesSection
                                                     : movieSection.shown ? movieSection : liveSection
            contentHeight: sectionColumn.implicitHeight + Sizes.h(2)
                           + (sectionColumn.implicitHeight > height ? Math.max(0, height - lastShown.height - Sizes.h(2)) : 0)
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sectionColumn
                width: sections.width
                spacing: Sizes.h(2)

                SearchSection {
                    id: liveSection
                    onActiveFocusChanged: if (activeFocus) screen.bringToTop(this)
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
                    onActiveFocusChanged: if (activeFocus) screen.bringToTop(this)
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
                    onActiveFocusChanged: if (activeFocus) screen.bringToTop(this)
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

    }

    Component {
        id: liveCard
        // A scope: a view that focuses its current cell (it does when its
        // results are replaced) hands the focus on to the card.
        FocusScope {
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
                focus: true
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
        // A scope: a view that focuses its current cell (it does when its
        // results are replaced) hands the focus on to the card.
        FocusScope {
            id: movieCell
            required property int index
            required property var name
            required property var streamIcon
            required property var streamId
            width: screen.posterWidth + Sizes.focusRoom // qmllint disable unqualified
            height: screen.posterHeight + Sizes.focusRoom * 2 // qmllint disable unqualified
            CardChannelMovieItem {
                objectName: "movieResult"
                focus: true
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
        // A scope: a view that focuses its current cell (it does when its
        // results are replaced) hands the focus on to the card.
        FocusScope {
            id: seriesCell
            required property int index
            required property var name
            required property var cover
            required property var seriesId
            width: screen.posterWidth + Sizes.focusRoom // qmllint disable unqualified
            height: screen.posterHeight + Sizes.focusRoom * 2 // qmllint disable unqualified
            CardChannelMovieItem {
                objectName: "seriesResult"
                focus: true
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
