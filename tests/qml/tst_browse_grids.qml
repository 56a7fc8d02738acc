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

// The movie and series grids: the request on opening over the real holder and
// the simulator; the views per holder state, the column rule, the search and
// the poster placeholder over a stand-in holder state and real lists of
// records; Back keeps the query and the position.
Item {
    // The screens opened by name, as the window installs them.
    Routes {}
    id: root
    width: Sizes.designWidth
    height: Sizes.designHeight

    QtObject {
        id: holder
        property string state: "ChannelsLoading"
    }

    StackView { id: stack; anchors.fill: parent }
    Component { id: movieGrid; MovieChannels { } }
    Component { id: seriesGrid; SeriesChannels { } }
    Component { id: otherScreen; Item { objectName: "details" } }
    Component {
        id: posterTile
        CardChannelMovieItem { width: 200; height: 300 }
    }

    TestCase {
        id: test
        name: "ContentGrids"
        when: windowShown

        property var screen: null
        property int requestsSeen: 0
        function countRequest() { requestsSeen++ }
        function initTestCase() { testProvider.requestReceived.connect(countRequest) }
        function cleanupTestCase() { testProvider.requestReceived.disconnect(countRequest) }

        // Both lists get the same titles: the grid shown picks its own.
        function fillMovies(names, kindState) {
            testLists.setMovies(names.map((name, i) => ({ name: name, stream_id: String(100 + i), stream_icon: "null" })))
            testLists.setSeries(names.map((name, i) => ({ name: name, series_id: String(200 + i), cover: "" })))
            holder.state = kindState || "ChannelsMovieSuccess"
        }
        // The screen follows the stand-in instead of the application's holder.
        function open(component, props) {
            const p = props || {}
            const own = component === seriesGrid ? "ChannelsSeriesSuccess" : "ChannelsMovieSuccess"
            p.loading = Qt.binding(() => holder.state === "ChannelsLoading")
            p.hasList = Qt.binding(() => holder.state === own)
            p.model = component === seriesGrid ? testLists.series : testLists.movies
            screen = stack.push(component, p, StackView.Immediate)
            verify(screen)
            return screen
        }
        function shown(name) {
            const item = findChild(screen, name)
            return item !== null && item.visible
        }
        function view(name, part) { return findChild(findChild(screen, name), part).text }

        function init() {
            Navigator.stack = stack
            fillMovies([], "ChannelsLoading")
        }
        function cleanup() { stack.clear(StackView.Immediate) }

        function test_requestOnOpening() {
            if (AuthBloc.state !== AuthBloc.AuthSuccess) {
                AuthBloc.registerUser("demo", "demo", testProviderUrl, "")
                tryCompare(AuthBloc, "state", AuthBloc.AuthSuccess, 5000)
            }
            const grid = stack.push(movieGrid, { categoryId: "10" }, StackView.Immediate)
            compare(ChannelsBloc.state, ChannelsBloc.ChannelsLoading)
            tryCompare(ChannelsBloc, "state", ChannelsBloc.ChannelsMovieSuccess, 5000)
            verify(ChannelsBloc.movieChannels.count > 0)
            tryCompare(findChild(grid, "listView"), "visible", true)
            compare(findChild(grid, "countText").text, ChannelsBloc.movieChannels.count + " Movies")
            stack.push(seriesGrid, { categoryId: "" }, StackView.Immediate)
            compare(ChannelsBloc.state, ChannelsBloc.ChannelsLoading)
            tryCompare(ChannelsBloc, "state", ChannelsBloc.ChannelsSeriesSuccess, 5000)
        }

        function test_viewsPerState_data() {
            return [
                { tag: "movies", component: movieGrid, own: "ChannelsMovieSuccess", other: "ChannelsSeriesSuccess",
                  title: "Movies Collection", suffix: " Movies", emptyHeading: "No Movies Found",
                  emptyLine: "No Movies Available In This Category", errorHeading: "Failed To Load Movies" },
                { tag: "series", component: seriesGrid, own: "ChannelsSeriesSuccess", other: "ChannelsMovieSuccess",
                  title: "Series Collection", suffix: " Series", emptyHeading: "No Series Found",
                  emptyLine: "No Series Available In This Category", errorHeading: "Failed To Load Series" },
            ]
        }
        function test_viewsPerState(data) {
            open(data.component, { categoryId: "1" })
            verify(shown("loadingIndicator"))
            holder.state = data.own
            verify(shown("emptyView"), "a failed load arrives as an empty list")
            compare(view("emptyView", "heading"), data.emptyHeading)
            compare(view("emptyView", "line"), data.emptyLine)
            verify(!shown("countBadge"))

            fillMovies(["Matrix", "Heat"], data.own)
            verify(shown("listView"))
            compare(findChild(screen, "title").text, data.title)
            compare(findChild(screen, "countText").text, "2" + data.suffix)

            for (const state of [data.other, "ChannelsLiveSuccess"]) {
                holder.state = state
                verify(shown("errorView"), state)
                compare(view("errorView", "heading"), data.errorHeading)
                compare(view("errorView", "line"), "Please Check Your Connection And Try Again")
            }
        }

        function test_columnRule_data() {
            return [
                { tag: "1600", width: 1600, columns: 6 }, { tag: "1201", width: 1201, columns: 6 },
                { tag: "1200", width: 1200, columns: 5 }, { tag: "1000", width: 1000, columns: 5 },
                { tag: "801", width: 801, columns: 5 }, { tag: "800", width: 800, columns: 4 },
                { tag: "500", width: 500, columns: 4 },
            ]
        }
        function test_columnRule(data) {
            open(movieGrid)
            compare(screen._getCrossAxisCount(data.width), data.columns)
            const oldWidth = Sizes.windowWidth
            stack.anchors.fill = undefined
            stack.width = data.width
            Sizes.windowWidth = data.width
            fillMovies(["A", "B"])
            compare(screen.columns, data.columns)
            const grid = findChild(screen, "grid")
            fuzzyCompare(grid.cellWidth / grid.cellHeight, 0.7, 0.001)
            Sizes.windowWidth = oldWidth
            stack.anchors.fill = root
        }

        function test_searchAndNamelessRecords() {
            open(movieGrid)
            const movies = ["The Matrix", "Matrix Reloaded", "Heat", "Matrix Revolutions"]
                .map((name, i) => ({ name: name, stream_id: String(100 + i) }))
            movies.push({ stream_id: "999" }) // a record without a name
            testLists.setMovies(movies)
            holder.state = "ChannelsMovieSuccess"
            compare(findChild(screen, "countText").text, "5 Movies")
            const grid = findChild(screen, "grid")
            grid.positionViewAtEnd()
            wait(0)
            compare(findChild(grid.itemAtIndex(4), "posterName").text, "")

            mouseClick(findChild(screen, "searchButton"))
            const field = findChild(screen, "searchField")
            field.forceActiveFocus()
            for (const c of "Matrix")
                keyClick(c)
            compare(findChild(screen, "title").text, "Search Results for \"matrix\"")
            compare(findChild(screen, "countText").text, "3 Movies")
            field.selectAll()
            keyClick("e")
            compare(findChild(screen, "countText").text, "4 Movies", "the nameless record never matches")
        }

        function test_posterPlaceholderWithoutRequest_data() {
            return [ { tag: "NULL", address: "NULL" }, { tag: "Null", address: "Null" },
                     { tag: "null", address: "null" }, { tag: "empty", address: "" },
                     { tag: "absent", address: undefined },
                     // Only the web: a provider's address never reads local files or resources.
                     { tag: "file", address: "file:///etc/hostname" },
                     { tag: "resource", address: "qrc:/qt/qml/Orvane/assets/images/icon.png" },
                     { tag: "bare resource", address: ":/assets/images/icon.png" },
                     { tag: "image provider", address: "image://anything/x" },
                     { tag: "data", address: "data:image/png;base64,iVBORw0KGgo=" },
                     { tag: "no host", address: "http:///etc/hostname" } ]
        }
        function test_posterPlaceholderWithoutRequest(data) {
            requestsSeen = 0
            const tile = createTemporaryObject(posterTile, root, { name: "A", picture: data.address })
            const placeholder = findChild(tile, "placeholder")
            verify(placeholder.visible)
            // A usable address loads within this time (see the next test).
            wait(300)
            compare(requestsSeen, 0)
            verify(placeholder.visible)
            compare(placeholder.parent.status, Image.Null, "nothing was loaded")
        }

        function test_posterLoadsAndFailsToPlaceholder() {
            requestsSeen = 0
            const good = createTemporaryObject(posterTile, root,
                { name: "Good", picture: testProviderUrl + "/images/poster/1001.png" })
            tryVerify(function() { return !findChild(good, "placeholder").visible }, 5000,
                      "placeholder gone once the picture has faded in")
            compare(requestsSeen, 1)

            const bad = createTemporaryObject(posterTile, root,
                { name: "Bad", picture: testProviderUrl + "/no/such/picture.png" })
            const image = findChild(bad, "placeholder").parent
            tryVerify(function() { return image.status === Image.Error }, 5000)
            verify(findChild(bad, "placeholder").visible)
        }

        function test_backKeepsQueryAndPosition() {
            open(movieGrid, { categoryId: "7" })
            const names = []
            for (let i = 0; i < 300; ++i)
                names.push("Movie " + i)
            fillMovies(names)
            const before = requestsSeen
            mouseClick(findChild(screen, "searchButton"))
            const field = findChild(screen, "searchField")
            field.forceActiveFocus()
            keyClick("1")
            const count = findChild(screen, "countText").text
            const grid = findChild(screen, "grid")
            grid.contentY = 1500
            const grid0 = screen
            Navigator.push(otherScreen, {})
            tryCompare(stack, "busy", false)
            Navigator.back()
            tryCompare(stack, "busy", false)
            compare(stack.currentItem, grid0)
            compare(screen.query, "1")
            compare(field.text, "1")
            compare(findChild(screen, "countText").text, count)
            compare(grid.contentY, 1500)
            compare(requestsSeen, before, "no new request on coming back")
        }
    }
}
