import QtQuick
import Orvane.Shell
import Orvane.Browse

// The movie categories; choosing one opens its grid.
BrowsePage {
    id: screen
    objectName: "MovieCategoriesScreen"
    loading: MovieCatyBloc.state === MovieCatyBloc.MovieCatyLoading
    hasList: MovieCatyBloc.state === MovieCatyBloc.MovieCatySuccess
    model: MovieCatyBloc.categories
    nameRole: "categoryName"
    idRole: "categoryId"
    appBar: Component { AppBarMovie {} }
    titleNoQuery: qsTr("All Movie Categories")
    emptyHeading: qsTr("No Categories Found")
    emptyLineNoQuery: qsTr("No Movie Categories Available")
    tile: Component {
        BrowseCategoryCell {
            browsePage: screen // qmllint disable unqualified
            lineup: categoryLineup // qmllint disable unqualified
            onChosen: (categoryId) => screen.openScreen(channels, { categoryId: categoryId })
        }
    }
    Component {
        id: channels
        MovieChannels {}
    }
    CategoryLineup {
        id: categoryLineup
        page: screen
        kind: TypeCategory.Movies
    }
}
