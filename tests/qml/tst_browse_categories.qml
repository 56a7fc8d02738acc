import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Orvane.Shell
import Orvane.Playback
import Orvane.Details
import Orvane.Live
import Orvane.Browse
import Orvane.Library
import Orvane.Account
import Orvane.Home
import Orvane

// The three category screens over a stand-in holder state and a real list of
// category records: their texts per holder state, the search rules, the count,
// and the scroll-to-top button.
Item {
    // The screens opened by name, as the window installs them.
    Routes {}
    id: root
    width: Sizes.designWidth
    height: Sizes.designHeight

    QtObject {
        id: holder
        property string state: "Initial"
    }

    Component { id: liveScreen; LiveCategoriesScreen { width: root.width; height: root.height } }
    Component { id: movieScreen; MovieCategoriesScreen { width: root.width; height: root.height } }
    Component { id: seriesScreen; SeriesCategoriesScreen { width: root.width; height: root.height } }

    TestCase {
        id: test
        name: "CategoryScreens"
        when: windowShown

        property var screen: null

        function fill(names) {
            holder.state = "Loading"
            testLists.setCategories(names.map((name, i) => ({ category_name: name, category_id: String(10 + i) })))
            holder.state = "Success"
        }
        // The screen follows the stand-in instead of the application's holder.
        function open(component) {
            screen = createTemporaryObject(component, root, {
                loading: Qt.binding(() => holder.state === "Loading"),
                hasList: Qt.binding(() => holder.state === "Success"),
                model: testLists.categories })
            verify(screen)
            return screen
        }
        function shown(name) {
            const item = findChild(screen, name)
            return item !== null && item.visible
        }
        function text(name) { return findChild(screen, name).text }
        function field() { return findChild(screen, "searchField") }
        function openSearch() {
            mouseClick(findChild(screen, "searchButton"))
            tryCompare(field(), "visible", true)
            field().forceActiveFocus()
        }
        function type(chars) {
            for (let i = 0; i < chars.length; ++i)
                keyClick(chars[i])
        }
        function tileNames() {
            const grid = findChild(screen, "grid")
            const names = []
            for (let i = 0; i < grid.count; ++i) {
                grid.positionViewAtIndex(i, GridView.Visible)
                const cell = grid.itemAtIndex(i)
                names.push(cell ? cell.children[0].name : "?")
            }
            return names
        }

        function init() { holder.state = "Initial"; testLists.setCategories([]) }

        function test_viewsPerState_data() {
            return [
                { tag: "live", component: liveScreen, title: "All Live TV Categories",
                  emptyHeading: "No Live Channels Found", emptyLine: "No Live TV Categories Available" },
                { tag: "movie", component: movieScreen, title: "All Movie Categories",
                  emptyHeading: "No Categories Found", emptyLine: "No Movie Categories Available" },
                { tag: "series", component: seriesScreen, title: "All Series Categories",
                  emptyHeading: "No Series Found", emptyLine: "No Series Categories Available" },
            ]
        }
        function test_viewsPerState(data) {
            open(data.component)
            // Initial: no load was ever started.
            verify(shown("errorView"))
            compare(findChild(findChild(screen, "errorView"), "heading").text, "Failed To Load Data")
            compare(findChild(findChild(screen, "errorView"), "line").text,
                    "Please Check Your Connection And Try Again")
            verify(!shown("listView"))
            verify(!shown("scrollTopButton"))

            holder.state = "Loading"
            verify(shown("loadingIndicator"))
            verify(!shown("errorView"))

            holder.state = "Success"  // a failed load: an empty list
            verify(shown("emptyView"))
            compare(findChild(findChild(screen, "emptyView"), "heading").text, data.emptyHeading)
            compare(findChild(findChild(screen, "emptyView"), "line").text, data.emptyLine)
            verify(!shown("countBadge"))

            fill(["News & Info", "Sports"])
            verify(shown("listView"))
            compare(text("title"), data.title)
            compare(findChild(screen, "countText").text, "2 Categories")
            compare(screen.columns, 3)
            compare(tileNames(), ["News & Info", "Sports"])
        }

        function test_searchRules() {
            open(liveScreen)
            fill(["News & Info", "Sports", "ESPORTS", "Kids", "Sport ⚽"])
            verify(!field().visible, "the search starts closed")
            openSearch()
            compare(field().text, "")
            type("spo")
            compare(screen.query, "spo")
            compare(text("title"), "Search Results For \"spo\"")
            compare(tileNames(), ["Sports", "ESPORTS", "Sport ⚽"])
            compare(findChild(screen, "countText").text, "3 Categories")

            field().selectAll()
            type("SPORT")
            compare(field().text, "SPORT")
            compare(screen.query, "sport")
            compare(text("title"), "Search Results For \"sport\"")
            compare(tileNames(), ["Sports", "ESPORTS", "Sport ⚽"])

            field().selectAll()
            keyClick(Qt.Key_Space)
            compare(screen.query, " ")
            compare(tileNames(), ["News & Info", "Sport ⚽"])

            field().selectAll()
            type("kids")
            compare(findChild(screen, "countText").text, "1 Categories")

            type("x")
            verify(shown("emptyView"))
            compare(findChild(findChild(screen, "emptyView"), "line").text,
                    "Try Searching With Different Keywords")

            mouseClick(findChild(screen, "searchCloseButton"))
            verify(!field().visible)
            compare(screen.query, "")
            compare(text("title"), "All Live TV Categories")
            compare(tileNames().length, 5)
            openSearch()
            compare(field().text, "", "reopening shows an empty field")
        }

        function test_newListKeepsTheQuery() {
            open(movieScreen)
            fill(["Action", "Drama"])
            openSearch()
            type("act")
            compare(tileNames(), ["Action"])
            fill(["Action", "Drama", "Action Classics"])
            compare(tileNames(), ["Action", "Action Classics"])
        }

        function test_searchButtonOnEveryBar() {
            for (const component of [liveScreen, movieScreen, seriesScreen]) {
                open(component)
                verify(shown("searchButton"))
                verify(!shown("favoriteButton"), "the category screens give no favourite action")
                verify(shown("backButton"))
            }
        }

        function test_firstArrowEntersTheScreen() {
            open(movieScreen)
            fill(["Action", "Drama"])
            // The navigation stack gives the focus to the screen itself.
            screen.forceActiveFocus()
            keyClick(Qt.Key_Down)
            const grid = findChild(screen, "grid")
            verify(grid.itemAtIndex(0).children[0].activeFocus, "Down enters the tiles")
            open(movieScreen)
            screen.forceActiveFocus()
            keyClick(Qt.Key_Up)
            verify(findChild(screen, "searchButton").activeFocus, "Up enters the top bar")
        }

        function test_scrollToTopButton() {
            open(seriesScreen)
            const names = []
            for (let i = 0; i < 120; ++i)
                names.push("Category " + i)
            fill(names)
            const grid = findChild(screen, "grid")
            const button = findChild(screen, "scrollTopButton")
            verify(!button.visible, "hidden when the screen opens")
            grid.contentY = 300
            verify(button.visible, "shown on the first scroll toward the end")
            grid.contentY = 200
            verify(!button.visible, "hidden on scrolling back")
            grid.contentY = 900
            verify(button.visible)
            mouseClick(button)
            verify(!button.visible, "hidden at once when pressed")
            tryCompare(grid, "contentY", grid.originY, 2000)
            verify(!button.visible)
        }

        // A drag past either end bounces back; the bounce is not the
        // viewer's movement and leaves the button as it was.
        function test_overshootLeavesTheButtonAlone() {
            open(seriesScreen)
            const names = []
            for (let i = 0; i < 120; ++i)
                names.push("Category " + i)
            fill(names)
            const grid = findChild(screen, "grid")
            const button = findChild(screen, "scrollTopButton")
            grid.contentY = grid.originY - 80
            grid.contentY = grid.originY
            verify(!button.visible, "bounce at the start")
            grid.positionViewAtEnd()
            const end = grid.contentY
            verify(button.visible)
            grid.contentY = end + 80
            grid.contentY = end
            verify(button.visible, "bounce at the end")
        }

        function focused() { return screen.Window.activeFocusItem }
        function focusShown() { return focused() !== null && FocusNavigator.isShown(focused()) }

        // Wherever the focus was, it lands on a control in view: arrows move
        // on from it and Enter opens what it highlights.
        function test_focusNeverStaysOnWhatIsGone() {
            open(seriesScreen)
            const names = []
            for (let i = 0; i < 120; ++i)
                names.push("Category " + i)
            fill(names)
            const grid = findChild(screen, "grid")
            const button = findChild(screen, "scrollTopButton")

            // A focused tile scrolled away by the wheel (and reused).
            grid.itemAtIndex(0).children[0].forceActiveFocus()
            grid.contentY = grid.originY + 1500
            tryVerify(focusShown, 2000, "a tile in view")
            verify(focused().parent.index > 0)
            const before = focused()
            verify(FocusNavigator.moveByKey(screen, Qt.Key_Down), "arrows go on from there")
            verify(focused() !== before && focusShown())

            // The scroll-to-top button hides while it has the focus.
            verify(button.visible)
            button.forceActiveFocus()
            grid.contentY = grid.originY + 1000
            verify(!button.visible)
            tryVerify(focusShown, 2000, "a tile in view after the button hid")
            verify(focused() !== button)

            // A late answer replaces the list under the focused tile.
            holder.state = "Loading"
            tryVerify(focusShown, 2000, "the top bar")
            verify(FocusNavigator.moveByKey(screen, Qt.Key_Right) || FocusNavigator.moveByKey(screen, Qt.Key_Left))
            verify(focusShown())
        }

        function test_choosingALiveCategoryWithoutItsScreenDoesNothing() {
            open(liveScreen)
            fill(["News"])
            const grid = findChild(screen, "grid")
            const tile = grid.itemAtIndex(0).children[0]
            tile.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(screen.visible)
        }
    }
}
