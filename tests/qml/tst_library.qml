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

// The library and account screens over the real holders and the simulator:
// favourites, Catch Up and settings.
Item {
    // The screens opened by name, as the window installs them.
    Routes {}
    id: root
    width: Sizes.designWidth
    height: Sizes.designHeight

    Item {
        id: keyRoot
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => {
            if (FocusNavigator.moveByKey(stack.currentItem, event.key))
                event.accepted = true
            else if (event.key === Qt.Key_Escape)
                event.accepted = Navigator.back()
        }
        StackView { id: stack; anchors.fill: parent; focus: true }
    }

    Component {
        id: tabRowComponent
        LibraryTabRow { width: 900; titles: ["Live", "Movies", "Series"] }
    }

    TestCase {
        name: "LibraryScreens"
        when: windowShown

        function initTestCase() {
            Navigator.stack = stack
            StartTimings.splashDelayMs = 60000
        }
        function cleanupTestCase() {
            StartTimings.splashDelayMs = 3000
        }

        function signIn(serverName) {
            if (AuthBloc.state === AuthBloc.AuthSuccess && AuthBloc.serverName === serverName)
                return
            AuthBloc.registerUser("demo", "demo", testProviderUrl, serverName)
            tryVerify(() => AuthBloc.state === AuthBloc.AuthSuccess && AuthBloc.serverName === serverName, 5000)
        }
        function lastToast() {
            const toasts = Notifications.toasts
            return toasts.count > 0 ? toasts.get(toasts.count - 1).title + ": " + toasts.get(toasts.count - 1).message : ""
        }
        function entry(id, title, image, position, duration) {
            return { streamId: id, image: image, title: title, sliderValue: position,
                     durationStrm: duration, stream: testProviderUrl + "/movie/demo/demo/" + id + ".mkv" }
        }

        function test_tabRowHeight_data() {
            return [
                { tag: "720", area: 720, height: 50 },
                { tag: "750", area: 750, height: 50 },
                { tag: "751", area: 751, height: 75 },
                { tag: "900", area: 900, height: 75 },
            ]
        }
        function test_tabRowHeight(data) {
            const row = createTemporaryObject(tabRowComponent, root, { areaHeight: data.area })
            compare(row.height, data.height)
        }

        function test_settingsShowTheAccount() {
            signIn("demo")
            const screen = Navigator.clearAndGo("/settings")
            tryVerify(() => findChild(screen, "userLine") !== null, 2000)
            compare(findChild(findChild(screen, "userLine"), "lineText").text, "User: demo")
            compare(findChild(findChild(screen, "passwordLine"), "lineText").text, "Password: ••••")
            compare(findChild(findChild(screen, "serverLine"), "lineText").text, "Server ID: demo")
            verify(findChild(screen, "durationBadge").visible)
            compare(findChild(screen, "durationText").text, "Duration: " + AuthBloc.expiryText)
            verify(/^Duration: \d\d [A-Z][a-z]{2}, \d{3,}$/.test(findChild(screen, "durationText").text))
            compare(findChild(screen, "AppBarSettings").visible, true)
            verify(!findChild(screen, "refreshButton").activeFocus, "nothing takes the first focus")
            verify(!findChild(screen, "updatingView").visible)
        }

        function test_settingsSectionsStackBelow600() {
            signIn("demo")
            const screen = Navigator.clearAndGo("/settings")
            tryVerify(() => findChild(screen, "sectionsGrid") !== null, 2000)
            screen.width = 599
            compare(findChild(screen, "sectionsGrid").columns, 1)
            verify(findChild(screen, "sections").interactive)
            screen.width = 600
            compare(findChild(screen, "sectionsGrid").columns, 2)
            verify(!findChild(screen, "sections").interactive)
        }

        function test_settingsDirectAddressRefreshesContentOnly() {
            signIn("")
            const screen = Navigator.clearAndGo("/settings")
            tryVerify(() => findChild(screen, "serverLine") !== null, 2000)
            compare(findChild(findChild(screen, "serverLine"), "lineText").text, "Connection: Direct URL")
            screen.controller.reloadPauseMs = 20
            Notifications.clear()
            const button = findChild(screen, "refreshButton")
            button.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryCompare(Notifications.toasts, "count", 1, 3000)
            compare(lastToast(), "Success: Content Refreshed Successfully")
            compare(Notifications.toasts.get(0).kind, Notifications.Success)
            compare(AuthBloc.serverUrl, testProviderUrl)
        }

        function test_settingsVendorLinkOpensTheBrowser() {
            signIn("demo")
            const screen = Navigator.clearAndGo("/settings")
            tryVerify(() => findChild(screen, "vendorLink") !== null, 2000)
            const before = testOpenedUrls.count
            findChild(screen, "vendorLink").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(testOpenedUrls.count, before + 1)
            compare(testOpenedUrls.last, DeviceInfo.vendorPage("/").toString())
            verify(testOpenedUrls.last.startsWith(testProviderUrl))
        }

        function test_settingsLogOutLeavesOnlyTheSplash() {
            for (const name of ["logOutButton", "addUserButton"]) {
                signIn("demo")
                Navigator.clearAndGo("/welcome")
                const screen = Navigator.goNamed("/settings")
                tryVerify(() => findChild(screen, name) !== null, 2000)
                findChild(screen, name).forceActiveFocus()
                keyClick(Qt.Key_Return)
                compare(Navigator.depth, 1)
                compare(Navigator.currentScreen.objectName, "SplashScreen")
                tryVerify(() => AuthBloc.state === AuthBloc.AuthFailed, 3000)
            }
        }

        function test_homeActionsOpenTheScreens() {
            signIn("demo")
            for (const pair of [["catchUpCard", "CatchUpScreen"], ["favouritesCard", "FavouriteScreen"],
                                ["settingsCard", "SettingsScreen"], ["settingsButton", "SettingsScreen"],
                                ["homeSearchButton", "SearchScreen"]]) {
                const home = Navigator.clearAndGo("/welcome")
                tryVerify(() => findChild(home, pair[0]) !== null, 2000)
                findChild(home, pair[0]).forceActiveFocus()
                keyClick(Qt.Key_Return)
                compare(Navigator.currentScreen.objectName, pair[1])
            }
        }

        function test_favouritesFollowTheHolder() {
            signIn("demo")
            FavoritesCubit.initialData()
            for (let i = FavoritesCubit.lives.count - 1; i >= 0; --i)
                testLibrary.markLive({ stream_id: FavoritesCubit.lives.get(i).streamId }, false)
            const screen = Navigator.clearAndGo("/favourite")
            const live = findChild(screen, "liveGrid")
            compare(screen.currentTab, 0)
            verify(live.visible)
            compare(live.count, 0, "no favourites: an empty page")

            testLibrary.markLive({ stream_id: 101, name: "First Channel" }, true)
            testLibrary.markLive({ stream_id: 102, name: "Second Channel" }, true)
            compare(live.count, 2)
            waitForRendering(live)
            compare(live.itemAtIndex(0).children[0].name, "Second Channel", "most recently marked first")
            testLibrary.markLive({ stream_id: 102 }, false)
            compare(live.count, 1)
            compare(live.itemAtIndex(0).children[0].name, "First Channel")
            testLibrary.markLive({ stream_id: 101 }, false)
        }

        function test_favouriteTabFollowsTheFocus() {
            signIn("demo")
            const screen = Navigator.clearAndGo("/favourite")
            compare(findChild(screen, "tabRow").height, root.Window.height > 750 ? 75 : 50)
            findChild(screen, "tabLive").forceActiveFocus()
            keyClick(Qt.Key_Right)
            verify(findChild(screen, "tabMovies").activeFocus)
            compare(screen.currentTab, 1)
            verify(findChild(screen, "movieGrid").visible)
            keyClick(Qt.Key_Right)
            compare(screen.currentTab, 2)
            verify(findChild(screen, "seriesGrid").visible)
            verify(!findChild(screen, "liveGrid").visible)
        }

        function test_catchUpCards() {
            signIn("demo")
            WatchingCubit.clearData()
            testLibrary.watchMovie(entry("1", "Half Way", "null", 754, 5400))
            testLibrary.watchMovie(entry("2", "Past The End", testProviderUrl + "/images/poster/p.png", 6000, 5400))
            testLibrary.watchMovie(entry("3", "No Duration", "", 100, 0))
            const screen = Navigator.clearAndGo("/catchup")
            const row = findChild(screen, "cardRow")
            compare(screen.currentTab, 0)
            compare(row.count, 3)
            waitForRendering(row)
            const cards = [row.itemAtIndex(0), row.itemAtIndex(1), row.itemAtIndex(2)]
            compare(findChild(cards[0], "cardTitle").text, "No Duration")
            verify(!findChild(cards[0], "progressFilled").visible, "duration 0: an all-grey bar")
            verify(findChild(cards[1], "progressFilled").visible)
            verify(!findChild(cards[1], "progressRest").visible, "past the end: a full bar")
            const bar = findChild(cards[2], "progressBar")
            compare(bar.height, 3)
            fuzzyCompare(findChild(cards[2], "progressFilled").width, bar.width * 0.14, 0.01)
            verify(findChild(cards[2], "noImage").visible, "\"null\" is no address")
            verify(findChild(cards[0], "noImage").visible)
            tryVerify(() => findChild(cards[1], "picture").status === Image.Ready, 5000)

            testLibrary.watchSerie(entry("30011", "Pilot", "", 10, 100))
            findChild(screen, "tabMovies").forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(screen.currentTab, 1)
            compare(row.count, 1)

            findChild(screen, "clearButton").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(WatchingCubit.movies.count, 0)
            compare(WatchingCubit.series.count, 0)
            verify(!row.visible)
            WatchingCubit.initialData()
            compare(WatchingCubit.movies.count, 0, "the stored lists are gone too")
        }

        // The broom clears at once and offers "Undo" on the screen itself,
        // where the remote reaches it; the focus goes there and comes back to
        // the broom when the notice goes, by Undo or when its time is up.
        function test_catchUpUndo() {
            signIn("demo")
            WatchingCubit.clearData()
            testLibrary.watchMovie(entry("1", "Half Way", "", 754, 5400))
            testLibrary.watchSerie(entry("30011", "Pilot", "", 10, 100))
            const screen = Navigator.clearAndGo("/catchup")
            const notice = findChild(screen, "undoNotice")
            const broom = findChild(screen, "clearButton")
            const undo = findChild(screen, "undoButton")
            verify(notice, "the notice")
            verify(broom, "the broom")
            verify(undo, "the Undo button")
            verify(!notice.visible)

            broom.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(WatchingCubit.movies.count, 0)
            compare(WatchingCubit.series.count, 0)
            verify(notice.visible)
            compare(findChild(notice, "undoNoticeText").text, "Watch History Cleared")
            compare(undo.label, "Undo")
            verify(undo.activeFocus, "the focus follows the broom to Undo")

            keyClick(Qt.Key_Return)
            compare(WatchingCubit.movies.count, 1)
            compare(WatchingCubit.series.count, 1)
            verify(!notice.visible)
            verify(broom.activeFocus, "back on the broom")
            WatchingCubit.initialData()
            compare(WatchingCubit.movies.count, 1, "stored again")
            compare(WatchingCubit.series.count, 1)

            screen.catchUp.undoWindowMs = 300
            keyClick(Qt.Key_Return)
            verify(notice.visible)
            verify(undo.activeFocus)
            tryVerify(() => !notice.visible, 5000)
            verify(broom.activeFocus, "the focus is not left on the hidden notice")
            verify(!WatchingCubit.canUndoClear)
            WatchingCubit.initialData()
            compare(WatchingCubit.movies.count, 0)
            compare(WatchingCubit.series.count, 0)
        }

        // An entry stored before the provider moved plays from the account's
        // server now; the stored entry keeps its own address, and closing the
        // player while it connects leaves its position as it was.
        function test_catchUpReplayFollowsTheServer() {
            signIn("demo")
            WatchingCubit.clearData()
            const moved = entry("1001", "Demo Movie", "", 3, 6)
            moved.stream = "http://127.0.0.1:1/movie/demo/demo/1001.mkv"
            testLibrary.watchMovie(moved)
            const screen = Navigator.clearAndGo("/catchup")
            const row = findChild(screen, "cardRow")
            compare(row.count, 1)
            waitForRendering(row)
            const play = findChild(row.itemAtIndex(0), "playButton")
            verify(play, "the card's play layer")
            play.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => stack.currentItem && stack.currentItem.objectName === "fullVideoScreen", 5000)
            compare(stack.currentItem.address, testProviderUrl + "/movie/demo/demo/1001.mkv")
            compare(stack.currentItem.startPosition, 3)
            stack.currentItem.controller.handleClose()
            tryVerify(() => stack.currentItem === screen, 5000)
            compare(WatchingCubit.movies.count, 1)
            compare(WatchingCubit.movies.get(0).stream, "http://127.0.0.1:1/movie/demo/demo/1001.mkv")
            compare(WatchingCubit.movies.get(0).sliderValue, 3)
        }
    }
}
