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

// The two sign-in screens driven by keys against the in-process provider.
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

    TestCase {
        name: "TelevisionSignIn"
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

        property var screen: null

        function initTestCase() {
            Navigator.stack = stack
            StartTimings.focusFirstMs = 30
            StartTimings.focusSecondMs = 30
        }

        function init() {
            signOut()
            Notifications.clear()
            screen = Navigator.clearAndGo("/register-tv")
            tryVerify(() => child("userBox").activeFocus, 2000, "Username takes the focus")
        }

        function child(name) { return findChild(screen, name) }
        function dialog(name) { return findChild(screen, name) }

        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        // Opens the focused box's keyboard dialog, types, confirms with Enter.
        function fillFocusedBox(text, openKey) {
            keyClick(openKey || Qt.Key_Return)
            const keyboard = dialog("keyboardDialog")
            tryVerify(() => keyboard.opened, 2000)
            verify(keyboard.field.activeFocus)
            typeText(text)
            keyClick(Qt.Key_Return)
            tryVerify(() => !keyboard.visible, 2000)
        }
        function lastToast() {
            const toasts = Notifications.toasts
            return toasts.count ? toasts.get(toasts.count - 1) : null
        }

        function test_signInByServerName() {
            fillFocusedBox("demo")
            verify(child("userBox").activeFocus, "the focus returns to the box")
            keyClick(Qt.Key_Down)
            verify(child("passwordBox").activeFocus)
            fillFocusedBox("demo")
            compare(findChild(child("passwordBox"), "boxText").text, "\u2022\u2022\u2022\u2022")
            keyClick(Qt.Key_Down)
            fillFocusedBox("demo")
            keyClick(Qt.Key_Down)
            verify(child("loginButton").activeFocus)
            keyClick(Qt.Key_Return)
            tryVerify(() => stack.currentItem.objectName === "WelcomeScreen", 5000)
            compare(stack.depth, 1, "the sign-in screen left the history")
            compare(AuthBloc.serverName, "demo")
        }

        function test_wrongPasswordKeepsTheFields() {
            fillFocusedBox("demo")
            keyClick(Qt.Key_Down)
            fillFocusedBox("wrong")
            keyClick(Qt.Key_Down)
            fillFocusedBox("demo")
            keyClick(Qt.Key_Down)
            let sawSpinnerOnly = false
            const watch = () => {
                if (screen.loading)
                    sawSpinnerOnly = child("signInSpinner").visible && !child("signInContent").visible
            }
            screen.loadingChanged.connect(watch)
            keyClick(Qt.Key_Return)
            tryVerify(() => sawSpinnerOnly, 3000, "only the spinner while signing in")
            screen.loadingChanged.disconnect(watch)
            tryVerify(() => lastToast() && lastToast().title === "Login Failed", 5000)
            compare(lastToast().message, "Please Check Your IPTV Credentials And Try Again !")
            tryVerify(() => child("signInContent").visible, 1000)
            compare(stack.currentItem, screen)
            compare(screen.form.userName, "demo")
            compare(screen.form.password, "wrong")
            compare(screen.form.server, "demo")
        }

        function test_m3uLinkSignsInDirectly() {
            keyClick(Qt.Key_Up)
            verify(child("addM3uButton").activeFocus)
            keyClick(Qt.Key_Return)
            const m3u = dialog("m3uDialog")
            tryVerify(() => m3u.opened, 2000)
            compare(m3u.text, "")
            verify(m3u.field.activeFocus)
            // Pasted: the whole link at once.
            m3u.field.insert(0, testProviderUrl + "/get.php?username=demo&password=demo&type=m3u_plus")
            keyClick(Qt.Key_Return)
            tryVerify(() => !m3u.visible, 2000)
            compare(lastToast().title, "Success")
            compare(lastToast().message, "M3U Link Parsed Successfully!")
            verify(screen.form.directMode)
            compare(child("serverBox").label, "Server URL")
            verify(child("directUrlBadge").visible)
            compare(screen.form.server, testProviderUrl)
            verify(child("addM3uButton").activeFocus)
            keyClick(Qt.Key_Down) // Username
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            verify(child("loginButton").activeFocus)
            keyClick(Qt.Key_Return)
            tryVerify(() => stack.currentItem.objectName === "WelcomeScreen", 5000)
            compare(AuthBloc.serverUrl, testProviderUrl)
            compare(AuthBloc.serverName, "")
        }

        function test_confirmingABoxLeavesDirectMode() {
            screen.form.readM3uLink(testProviderUrl + "/get.php?username=demo&password=demo")
            verify(screen.form.directMode)
            keyClick(Qt.Key_Down) // Password
            fillFocusedBox("")    // confirms the same text
            verify(!screen.form.directMode)
            compare(child("serverBox").label, "Server Name")
            verify(!child("directUrlBadge").visible)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            // The address is now looked up as a server name.
            tryVerify(() => lastToast() && lastToast().message === "Invalid Server Name!", 5000)
            compare(lastToast().title, "Login Failed")
        }

        function test_spaceOpensTheKeyboardAndCancelKeepsTheText() {
            keyClick(Qt.Key_Space)
            const keyboard = dialog("keyboardDialog")
            tryVerify(() => keyboard.opened, 2000)
            compare(findChild(keyboard.contentItem, "dialogTitle").text, "Enter Username")
            typeText("abc")
            keyClick(Qt.Key_Down) // from the field to the buttons
            const cancel = findChild(keyboard.contentItem, "dialogCancel")
            verify(cancel.activeFocus || findChild(keyboard.contentItem, "dialogOk").activeFocus)
            cancel.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => !keyboard.visible, 2000)
            compare(screen.form.userName, "")
            verify(child("userBox").activeFocus)
        }

        function test_typingOnABoxOpensItsKeyboardWithTheText() {
            typeText("de")
            const keyboard = dialog("keyboardDialog")
            tryVerify(() => keyboard.opened, 2000)
            typeText("mo")
            keyClick(Qt.Key_Return)
            tryVerify(() => !keyboard.visible, 2000)
            compare(screen.form.userName, "demo")
        }

        function test_emptyFieldsSendNothing() {
            child("loginButton").forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => lastToast() !== null, 2000)
            compare(lastToast().title, "Error")
            compare(lastToast().message, "Please Fill All Fields!")
            compare(AuthBloc.state, AuthBloc.AuthFailed)
        }
    }

    TestCase {
        name: "PointerSignIn"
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

        property var screen: null

        function init() {
            Navigator.stack = stack
            signOut()
            Notifications.clear()
            Navigator.clearAndGo("/intro")
            screen = Navigator.goNamed("/register")
        }
        function child(name) { return findChild(screen, name) }
        function lastToast() {
            const toasts = Notifications.toasts
            return toasts.count ? toasts.get(toasts.count - 1) : null
        }

        function test_m3uDialogAndTyping() {
            const m3u = findChild(screen, "m3uDialog")
            child("addM3uButton").forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => m3u.opened, 2000)
            compare(findChild(m3u.contentItem, "dialogTitle").text, "Paste Your M3U Link")
            m3u.field.insert(0, "http://host:8080")
            findChild(m3u.contentItem, "dialogOk").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(lastToast().message, "Invalid URL Format!")
            verify(m3u.opened, "stays open on a bad link")
            m3u.text = "  " + testProviderUrl + "/get.php?username=demo&password=demo  "
            keyClick(Qt.Key_Return)
            tryVerify(() => !m3u.visible, 2000)
            compare(m3u.text, "")
            compare(child("userField").text, "demo")
            compare(child("serverField").placeholderText, "Server URL")
            verify(child("directUrlBadge").visible)
            child("serverField").forceActiveFocus()
            keyClick("x")
            verify(!screen.form.directMode)
            compare(child("serverField").placeholderText, "Server Name")
            verify(!child("directUrlBadge").visible)
        }

        function test_cancelEmptiesTheLink() {
            const m3u = findChild(screen, "m3uDialog")
            m3u.open()
            tryVerify(() => m3u.opened, 2000)
            m3u.field.insert(0, "http://kept")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !m3u.visible, 2000)
            m3u.open()
            tryVerify(() => m3u.opened, 2000)
            compare(m3u.text, "http://kept", "kept between openings")
            findChild(m3u.contentItem, "dialogCancel").forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => !m3u.visible, 2000)
            compare(m3u.text, "")
        }

        function test_signInReplacesOnlyTheSignInScreen() {
            child("userField").forceActiveFocus()
            keyClick("d"); keyClick("e"); keyClick("m"); keyClick("o")
            child("passwordField").forceActiveFocus()
            keyClick("n"); keyClick("o")
            child("serverField").forceActiveFocus()
            keyClick("d"); keyClick("e"); keyClick("m"); keyClick("o")
            child("addUserButton").forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => lastToast() && lastToast().title === "Login Failed", 5000)
            compare(lastToast().message, "Please Check Your Credentials And Try Again!")
            compare(child("passwordField").text, "no")
            child("passwordField").forceActiveFocus()
            keyClick(Qt.Key_Backspace); keyClick(Qt.Key_Backspace)
            keyClick("d"); keyClick("e"); keyClick("m"); keyClick("o")
            child("addUserButton").forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => stack.currentItem.objectName === "WelcomeScreen", 5000)
            compare(stack.depth, 2, "the intro stays below the home screen")
        }
    }
}
