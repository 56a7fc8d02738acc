import QtQuick
import Orvane.Shell
import Orvane.Live
import Orvane.Browse

// The live categories; choosing one opens its channels.
BrowsePage {
    id: screen
    objectName: "LiveCategoriesScreen"
    loading: LiveCatyBloc.state === LiveCatyBloc.LiveCatyLoading
    hasList: LiveCatyBloc.state === LiveCatyBloc.LiveCatySuccess
    model: LiveCatyBloc.categories
    nameRole: "categoryName"
    idRole: "categoryId"
    appBar: Component { AppBarLive {} }
    liveBadge: true
    titleNoQuery: qsTr("All Live TV Categories")
    emptyHeading: qsTr("No Live Channels Found")
    emptyLineNoQuery: qsTr("No Live TV Categories Available")
    tile: Component {
        BrowseCategoryCell {
            browsePage: screen // qmllint disable unqualified
            onChosen: (categoryId) => screen.openScreen(channelsScreen, { categoryId: categoryId })
        }
    }
    Component {
        id: channelsScreen
        LiveChannelsScreen { categoryId: "" }
    }
}
