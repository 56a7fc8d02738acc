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

// The start-up path: the splash decision, its wait, and the intro screen.
Item {
    // The screens opened by name, as the window installs them.
    Routes {}
    id: root
    width: Sizes.designWidth
    height: Sizes.designHeight

    // What the window does with keys no control took: arrows move the focus.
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

    TestCase {
        name: "StartPath"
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
            StartTimings.splashDelayMs = 400
            StartTimings.focusFirstMs = 30
            StartTimings.focusSecondMs = 30
        }

        function init() {
            Notifications.clear()
            signOut()
        }

        function test_noAccountLeadsToTelevisionSignIn() {
            const started = Date.now()
            Navigator.clearAndGo("/")
            compare(stack.currentItem.objectName, "SplashScreen")
            tryVerify(() => stack.currentItem.objectName === "RegisterUserTv", 4000)
            verify(Date.now() - started >= 380, "the splash stays up for its wait")
            compare(stack.depth, 1, "the splash left the history")
            const userBox = findChild(stack.currentItem, "userBox")
            tryVerify(() => userBox.activeFocus, 2000, "Username takes the focus")
        }

        function test_loadingViewShowsSpinnerWhileReading() {
            const splash = Navigator.clearAndGo("/")
            const spinner = findChild(splash, "loadingSpinner")
            const icon = findChild(splash, "loadingIcon")
            compare(icon.height, Sizes.h(22))
            compare(icon.width, icon.height)
            tryVerify(() => AuthBloc.state === AuthBloc.AuthFailed, 3000)
            verify(!spinner.visible)
            tryVerify(() => stack.currentItem.objectName === "RegisterUserTv", 4000)
        }

        function test_storedAccountGoesHome() {
            AuthBloc.registerUser("demo", "demo", testProviderUrl, "")
            tryCompare(AuthBloc, "state", AuthBloc.AuthSuccess, 5000)
            Navigator.clearAndGo("/")
            tryVerify(() => stack.currentItem.objectName === "WelcomeScreen", 4000)
            compare(stack.depth, 1, "Back on the home screen does not show the splash")
            verify(!Navigator.back())
        }

        function test_introLeadsToPointerSignInAndBack() {
            Navigator.clearAndGo("/intro")
            const intro = stack.currentItem
            compare(intro.objectName, "IntroScreen")
            const strip = findChild(intro, "IntroImageAnimated")
            compare(strip.height, Sizes.windowHeight / 2)
            const button = findChild(intro, "addUserButton")
            button.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => stack.currentItem.objectName === "RegisterScreen", 2000)
            compare(stack.depth, 2)
            keyClick(Qt.Key_Escape)
            tryVerify(() => stack.currentItem === intro, 2000)
        }
    }

    Component {
        id: stripComponent
        IntroImageAnimated {}
    }

    TestCase {
        name: "PictureStrip"
        when: windowShown

        function cleanup() {
            StartTimings.stripPauseMs = 400
            StartTimings.stripSweepMs = 25000
        }

        function test_sweepsToTheEndAndBack() {
            StartTimings.stripPauseMs = 20
            StartTimings.stripSweepMs = 150
            const strip = createTemporaryObject(stripComponent, root, { backgroundForm: true })
            compare(strip.height, Sizes.windowHeight)
            compare(strip.maxScroll, 140)
            // The ends are held only for the short pause, shorter than a
            // poll of tryVerify: watch every step instead.
            let farEnd = false
            let back = false
            strip.scrollXChanged.connect(() => {
                if (strip.scrollX >= 139.9)
                    farEnd = true
                else if (farEnd && strip.scrollX <= 0.1)
                    back = true
            })
            tryVerify(() => farEnd, 3000, "reaches the far end")
            tryVerify(() => back, 3000, "comes back")
            strip.visible = false
            verify(!strip.sweeping, "stops when no longer shown")
        }
    }
}
