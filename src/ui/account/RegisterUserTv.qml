import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Account

// Sign-in for remote-control use: a card with three boxes, each filled through
// a keyboard dialog, an M3U link dialog, and "Login".
FocusScope {
    id: screen
    objectName: "RegisterUserTv"

    readonly property alias form: form
    readonly property alias loading: controller.loading
    // The box whose keyboard dialog is open.
    property var _editing: null

    SignInForm {
        id: form
        authBloc: AuthBloc
        tvLayout: true
        onNotice: (notice) => notices.show(notice)
    }
    SignInNotices { id: notices; tvLayout: true }

    SignInController {
        id: controller
        authBloc: AuthBloc
        focusFirstMs: StartTimings.focusFirstMs
        focusSecondMs: StartTimings.focusSecondMs
        onFocusFirstBox: userBox.forceActiveFocus()
        onSignedIn: Navigator.replaceNamed("/welcome")
        onFailed: (message) => {
            console.debug(message)
            notices.loginFailed()
        }
        // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
        onLoadingChanged: if (!loading) Qt.callLater(screen._restoreFocus) // qmllint disable type
    }

    function _restoreFocus() {
        if (!controller.loading && !keyboardDialog.opened && !m3uDialog.opened
                && !content.activeFocus && screen.StackView.status === StackView.Active)
            loginButton.forceActiveFocus()
    }

    function _openKeyboard(box, typed) {
        _editing = box
        keyboardDialog.title = qsTr("Enter %1").arg(box.label)
        keyboardDialog.hint = box.label
        keyboardDialog.masked = box.masked
        keyboardDialog.openWith(box.text + (typed || ""))
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }
    IntroImageAnimated {
        anchors.top: parent.top
        anchors.left: parent.left
        backgroundForm: true
        opacity: 0.1
    }

    BusyIndicator {
        objectName: "signInSpinner"
        anchors.centerIn: parent
        width: Sizes.h(8)
        height: Sizes.h(8)
        visible: controller.loading
        running: visible
        palette.dark: Theme.accentLight
    }

    Flickable {
        id: content
        objectName: "signInContent"
        anchors.fill: parent
        visible: !controller.loading
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + Sizes.h(8))
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            anchors.centerIn: parent
            spacing: Sizes.h(3)

            Image {
                objectName: "signInIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Sizes.h(18)
                height: Sizes.h(18)
                source: "qrc:/assets/images/icon.png"
                sourceSize.width: 512
                sourceSize.height: 512
                fillMode: Image.PreserveAspectFit
            }

            Rectangle {
                id: card
                objectName: "signInCard"
                width: Math.min(Sizes.w(70), Math.max(500, Sizes.w(45)))
                height: cardColumn.implicitHeight + 48
                radius: 20
                color: Theme.signInCard
                border.color: Theme.focusFaint
                border.width: 1

                Column {
                    id: cardColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 24
                    spacing: 16

                    Item {
                        width: parent.width
                        height: Math.max(addM3u.height, cardTitle.implicitHeight)
                        FocusControl {
                            id: addM3u
                            objectName: "addM3uButton"
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: m3uRow.implicitWidth + 24
                            height: 40
                            focusRadius: 10
                            onActivated: m3uDialog.openWith("")
                            Rectangle {
                                anchors.fill: parent
                                radius: Sizes.radiusButton
                                color: addM3u.activeFocus ? Theme.accentFocusFill : Theme.glass
                            }
                            Row {
                                id: m3uRow
                                anchors.centerIn: parent
                                spacing: 6
                                LineIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Sizes.iconSmall; height: Sizes.iconSmall
                                    name: "link"
                                    color: Theme.accentLight
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: qsTr("Add M3U")
                                    color: Theme.text
                                    font: Theme.font(13, true)
                                }
                            }
                        }
                        Text {
                            id: cardTitle
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: "Orvane Player"
                            color: Theme.text
                            font: Theme.headlineMedium
                        }
                    }

                    DirectUrlBadge {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: form.directMode
                    }

                    CenteredInput {
                        id: userBox
                        objectName: "userBox"
                        width: parent.width
                        height: 55
                        label: qsTr("Username")
                        iconName: "user"
                        iconColor: Theme.icon
                        text: form.userName
                        onActivated: screen._openKeyboard(userBox)
                        onTyped: (text) => screen._openKeyboard(userBox, text)
                        property int field: SignInForm.UserNameField
                    }
                    CenteredInput {
                        id: passwordBox
                        objectName: "passwordBox"
                        width: parent.width
                        height: 55
                        label: qsTr("Password")
                        iconName: "lock"
                        iconColor: Theme.icon
                        masked: true
                        text: form.password
                        onActivated: screen._openKeyboard(passwordBox)
                        onTyped: (text) => screen._openKeyboard(passwordBox, text)
                        property int field: SignInForm.PasswordField
                    }
                    CenteredInput {
                        id: serverBox
                        objectName: "serverBox"
                        width: parent.width
                        height: 55
                        label: form.directMode ? qsTr("Server URL") : qsTr("Server Name")
                        iconName: form.directMode ? "link" : "server"
                        iconColor: form.directMode ? Theme.accent : Theme.icon
                        text: form.server
                        onActivated: screen._openKeyboard(serverBox)
                        onTyped: (text) => screen._openKeyboard(serverBox, text)
                        property int field: SignInForm.ServerField
                    }
                    CardButtonWatchMovie {
                        id: loginButton
                        objectName: "loginButton"
                        width: parent.width
                        height: 55
                        label: qsTr("Login")
                        onActivated: form.login()
                    }
                }
            }
        }
    }

    SignInTextDialog {
        id: keyboardDialog
        objectName: "keyboardDialog"
        fieldWidth: 400
        onClosedWith: (text) => {
            const box = screen._editing
            if (!box)
                return
            if (text !== undefined)
                form.editField(box.field, text)
            box.forceActiveFocus()
        }
    }

    SignInTextDialog {
        id: m3uDialog
        objectName: "m3uDialog"
        title: qsTr("Paste M3U Link")
        showLinkIcon: true
        hint: qsTr("http://line.example.tv:8080/get.php?username=x&password=x")
        fieldWidth: 500
        onClosedWith: (text) => {
            if (text !== undefined && text.length > 0)
                form.readM3uLink(text)
            addM3u.forceActiveFocus()
        }
    }

    Component.onCompleted: controller.startFocusTimer()
}
