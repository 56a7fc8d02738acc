import QtQuick
import Orvane.Shell
import Orvane.Browse

// The series categories; choosing one opens its grid.
BrowsePage {
    id: screen
    objectName: "SeriesCategoriesScreen"
    loading: SeriesCatyBloc.state === SeriesCatyBloc.SeriesCatyLoading
    hasList: SeriesCatyBloc.state === SeriesCatyBloc.SeriesCatySuccess
    model: SeriesCatyBloc.categories
    nameRole: "categoryName"
    idRole: "categoryId"
    appBar: Component { AppBarSeries {} }
    titleNoQuery: qsTr("All Series Categories")
    emptyHeading: qsTr("No Series Found")
    emptyLineNoQuery: qsTr("No Series Categories Available")
    tile: Component {
        BrowseCategoryCell {
            browsePage: screen // qmllint disable unqualified
            lineup: categoryLineup // qmllint disable unqualified
            onChosen: (categoryId) => screen.openScreen(channels, { categoryId: categoryId })
        }
    }
    Component {
        id: channels
        SeriesChannels {}
    }
    CategoryLineup {
        id: categoryLineup
        page: screen
        kind: TypeCategory.Series
    }
}
