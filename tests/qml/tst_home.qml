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

// The home screen: the account block, the catalogue cards following their
// holders, the action cards and the terms link.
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
        id: cardComponent
        CardWelcomeTv {
            width: 300; height: 400
            title: "LIVE TV"
            errorText: "Live TV Error"
            picture: "qrc:/assets/images/live-stream.png"
            property int opened: 0
            onActivated: opened++
        }
    }

    TestCase {
        name: "HomeScreen"
        when: windowShown

        // Waits for this sign-out's own answer, not an earlier failure.
        function signOut() {
            let done = false
            const seen = () => { if (AuthBloc.state === AuthBloc.AuthFailed && AuthBloc.message === "Log Out") done = true }
            AuthBloc.stateChanged.connect(seen)
            AuthBloc.logOut()
            tryVerify(() => done, 3000)
            AuthBloc.stateChanged.disconnect(seen)
        }

        function initTestCase() {
            Navigator.stack = stack
        }

        function signIn() {
            if (AuthBloc.state === AuthBloc.AuthSuccess)
                return
            AuthBloc.registerUser("demo", "demo", testProviderUrl, "")
            tryCompare(AuthBloc, "state", AuthBloc.AuthSuccess, 5000)
        }

        function test_accountBlock() {
            signIn()
            const home = Navigator.clearAndGo("/welcome")
            const block = findChild(home, "accountBlock")
            verify(block.visible)
            verify(/^[A-Z][a-z]{2} \d\d, \d{3,} - \d\d:\d\d [AP]M$/.test(findChild(home, "dateLine").text),
                   findChild(home, "dateLine").text)
            compare(findChild(home, "expiryLine").text, "Expiration : " + AuthBloc.expiryText)
            verify(/^Expiration : \d\d [A-Z][a-z]{2}, \d{3,}$/.test(findChild(home, "expiryLine").text),
                   findChild(home, "expiryLine").text)
            compare(findChild(home, "AppBarWelcome").height, Sizes.h(15))

            signOut()
            verify(!block.visible, "no account block without a signed-in account")
        }

        function test_liveCardTakesTheFocus() {
            signIn()
            const home = Navigator.clearAndGo("/welcome")
            tryVerify(() => findChild(home, "liveCard").activeFocus, 2000)
            const live = findChild(home, "liveCard")
            tryVerify(() => findChild(home, "movieCard").x > live.x + live.width, 2000, "cards laid out")
            keyClick(Qt.Key_Right)
            const f = root.Window.activeFocusItem
            verify(findChild(home, "movieCard").activeFocus, f + " " + (f ? f.objectName : "") + " " + findChild(home, "movieCard").x)
            keyClick(Qt.Key_Right)
            verify(findChild(home, "seriesCard").activeFocus)
            keyClick(Qt.Key_Right) // the action card level with the series card
            verify(findChild(home, "favouritesCard").activeFocus)
            keyClick(Qt.Key_Up)
            verify(findChild(home, "catchUpCard").activeFocus)
            keyClick(Qt.Key_Up) // the bar: search, then settings on its right
            verify(findChild(home, "homeSearchButton").activeFocus)
            keyClick(Qt.Key_Right)
            verify(findChild(home, "settingsButton").activeFocus)
        }

        function test_cardFollowsItsHolderState() {
            const card = createTemporaryObject(cardComponent, root)
            card.forceActiveFocus()
            compare(card.status, "initial")
            compare(findChild(card, "cardError").text, "Live TV Error")
            verify(findChild(card, "cardError").visible)
            keyClick(Qt.Key_Return)
            compare(card.opened, 0, "not selectable before any load")

            card.status = "loading"
            verify(findChild(card, "cardSpinner").visible)
            keyClick(Qt.Key_Return)
            compare(card.opened, 0, "not selectable while loading")

            card.status = "success"
            card.count = 0
            compare(findChild(card, "cardCount").text, "\u25CF 0 Categories")
            card.count = 24
            compare(findChild(card, "cardCount").text, "\u25CF 24 Categories")
            keyClick(Qt.Key_Return)
            compare(card.opened, 1)
        }

        function test_cardsShowTheLoadedCounts() {
            signIn()
            const home = Navigator.clearAndGo("/welcome")
            LiveCatyBloc.getLiveCategories()
            MovieCatyBloc.getMovieCategories()
            SeriesCatyBloc.getSeriesCategories()
            for (const name of ["liveCard", "movieCard", "seriesCard"]) {
                const card = findChild(home, name)
                tryCompare(card, "status", "success", 5000)
                verify(/^\u25CF \d+ Categories$/.test(findChild(card, "cardCount").text))
            }
            verify(findChild(home, "liveCard").count > 0)
        }

        function test_libraryLoadedOnCreation() {
            signIn()
            const favourites = FavoritesCubit
            const watching = WatchingCubit
            let favouritesPublished = 0
            let watchingPublished = 0
            const onFavourites = () => ++favouritesPublished
            const onWatching = () => ++watchingPublished
            favourites.stateChanged.connect(onFavourites)
            watching.stateChanged.connect(onWatching)
            Navigator.clearAndGo("/welcome")
            tryVerify(() => favouritesPublished > 0 && watchingPublished > 0, 3000)
            favourites.stateChanged.disconnect(onFavourites)
            watching.stateChanged.disconnect(onWatching)
        }

        function test_termsPageOnTheVendorHost() {
            compare(DeviceInfo.vendorPage("/terms.html").toString(), testProviderUrl + "/terms.html")
        }
    }
}
