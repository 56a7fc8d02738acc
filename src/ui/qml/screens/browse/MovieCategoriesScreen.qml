import QtQuick
import Orvane

// The movie categories; choosing one opens its grid.
BrowsePage {
    id: screen
    objectName: "MovieCategoriesScreen"
    holderName: "MovieCatyBloc"
    modelProperty: "categories"
    nameRole: "categoryName"
    idRole: "categoryId"
    appBar: Component { AppBarMovie {} }
    titleNoQuery: "All Movie Categories"
    emptyHeading: "No Categories Found"
    emptyLineNoQuery: "No Movie Categories Available"
    tile: Component {
        BrowseCategoryCell {
            onChosen: (categoryId) => screen.openScreen("MovieChannels", { categoryId: categoryId })
        }
    }
}
