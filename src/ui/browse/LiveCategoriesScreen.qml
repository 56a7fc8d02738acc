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
    // The category whose tile had the focus last: the guide shows its channels.
    property string guideCategory: ""
    appBar: Component {
        AppBarLive {
            // (A Loader makes the bar: it reaches the screen unbound.)
            hasGuide: true
            onGuideRequested: screen.openGuide() // qmllint disable unqualified
        }
    }
    function openGuide() {
        const category = screen.guideCategory
        const guide = screen.openScreen(guideScreen, { categoryId: category })
        if (guide)
            guide.playRequested.connect(function(id) {
                screen.openScreen(channelsScreen, { categoryId: category, playStreamId: id })
            })
    }
    liveBadge: true
    titleNoQuery: qsTr("All Live TV Categories")
    emptyHeading: qsTr("No Live Channels Found")
    emptyLineNoQuery: qsTr("No Live TV Categories Available")
    tile: Component {
        BrowseCategoryCell {
            browsePage: screen // qmllint disable unqualified
            lineup: categoryLineup // qmllint disable unqualified
            onChosen: (categoryId) => screen.openScreen(channelsScreen, { categoryId: categoryId })
            onFocusedIn: (categoryId) => screen.guideCategory = categoryId // qmllint disable unqualified
        }
    }
    Component {
        id: guideScreen
        GuideScreen {}
    }
    Component {
        id: channelsScreen
        LiveChannelsScreen { categoryId: "" }
    }
    CategoryLineup {
        id: categoryLineup
        page: screen
        kind: TypeCategory.Live
    }
}
