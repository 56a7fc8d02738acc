import QtQuick
import Orvane

// The series categories; choosing one opens its grid.
BrowsePage {
    id: screen
    objectName: "SeriesCategoriesScreen"
    holderName: "SeriesCatyBloc"
    modelProperty: "categories"
    nameRole: "categoryName"
    idRole: "categoryId"
    appBar: Component { AppBarSeries {} }
    titleNoQuery: "All Series Categories"
    emptyHeading: "No Series Found"
    emptyLineNoQuery: "No Series Categories Available"
    tile: Component {
        BrowseCategoryCell {
            onChosen: (categoryId) => screen.openScreen("SeriesChannels", { categoryId: categoryId })
        }
    }
}
