import QtQuick
import Orvane.Shell
import Orvane.Browse

// The movie and series grids: ask the shared channels holder for the category
// on opening, then show its posters 6, 5 or 4 to a row by the window's width.
BrowsePage {
    id: page
    // The category shown; the empty text for a category without id.
    property string categoryId: ""
    // The holder's content kind.
    property int kind: TypeCategory.Movies
    // Details screen opened for a chosen tile and the names of its arguments.
    property Component detailsScreen: null
    property string detailsIdArgument: ""
    property string detailsRecordArgument: ""
    // A tile chosen, by its row in the holder's list: the kind's page
    // answers with openDetails(the whole typed record at that row).
    signal chosen(int sourceRow)
    function openDetails(record) {
        const args = {}
        args[page.detailsIdArgument] = record[page.idRole]
        args[page.detailsRecordArgument] = record
        page.openScreen(page.detailsScreen, args)
    }

    loading: ChannelsBloc.state === ChannelsBloc.ChannelsLoading
    nameRole: "name"
    cellAspect: 0.7
    countSuffix: " Movies"
    titleQueryPrefix: qsTr("Search Results for \"")
    columnCount: page._getCrossAxisCount(page.width)

    // Wider than 1200: 6; wider than 800: 5; else 4.
    function _getCrossAxisCount(width) {
        return width > 1200 ? 6 : width > 800 ? 5 : 4
    }

    tile: Component {
        BrowsePosterCell {
            browsePage: page // qmllint disable unqualified
            onChosen: (row) => page.chosen(page.filter.sourceRow(row)) // qmllint disable unqualified
        }
    }

    Component.onCompleted: ChannelsBloc.getLiveChannels(categoryId, kind)
}
