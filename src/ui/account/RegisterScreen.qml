import QtQuick
import Orvane.Shell
import Orvane.Account

// Sign-in for pointer and touch use: three fields, an M3U link dialog, the
// privacy and contact links and "Add User".
FocusScope {
    id: screen
    objectName: "RegisterScreen"

    readonly property alias form: form
    readonly property alias loading: controller.loading

    SignInForm {
        id: form
        authBloc: AuthBloc
        tvLayout: false
        onNotice: (notice) => notices.show(notice)
    }
    SignInNotices { id: notices; tvLayout: false }

    SignInController {
        id: controller
        authBloc: AuthBloc
        onSignedIn: Navigator.replaceNamed("/welcome")
        onFailed: notices.loginFailed()
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    Item {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Sizes.h(9)
        FocusControl {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: Sizes.w(1.5)
            anchors.verticalCenter: parent.verticalCenter
            width: 44; height: 44
            focusRadius: 22
            onActivated: Navigator.back()
            LineIcon {
                anchors.centerIn: parent
                width: 26; height: 26
                name: "back"
                color: Theme.icon
            }
        }
        FocusControl {
            id: addM3u
            objectName: "addM3uButton"
            anchors.right: parent.right
            anchors.rightMargin: Sizes.w(1.5)
            anchors.verticalCenter: parent.verticalCenter
            width: m3uRow.implicitWidth + 24
            height: 44
            focusRadius: 10
            onActivated: m3uDialog.open()
            Row {
                id: m3uRow
                anchors.centerIn: parent
                spacing: 6
                LineIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20; height: 20
                    name: "link"
                    color: Theme.accentLight
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: qsTr("Add M3U")
                    color: Theme.accentLight
                    font: Theme.titleMedium
                }
            }
        }
    }

    Flickable {
        id: content
        anchors.top: topBar.bottom
        anchors.bottom: addUser.top
        anchors.bottomMargin: Sizes.h(2)
        anchors.left: parent.left
        anchors.right: parent.right
        contentWidth: width
        contentHeight: column.implicitHeight + Sizes.h(4)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(Sizes.w(40), parent.width - 40)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Sizes.h(2)

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Sizes.h(16)
                height: Sizes.h(16)
                source: "qrc:/assets/images/icon.png"
                sourceSize.width: 512
                sourceSize.height: 512
                fillMode: Image.PreserveAspectFit
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: qsTr("Sign In To Discover \n Movies & Series & Live TV \n And Enjoy With Orvane Player.")
                color: Theme.text
                font: Theme.headlineSmall
                lineHeight: 1.2
            }
            SignInField {
                id: userField
                objectName: "userField"
                width: parent.width
                placeholderText: qsTr("Username")
                iconName: "user"
                text: form.userName
                onTextEdited: form.editField(SignInForm.UserNameField, text)
            }
            SignInField {
                id: passwordField
                objectName: "passwordField"
                width: parent.width
                placeholderText: qsTr("Password")
                iconName: "lock"
                echoMode: TextInput.Password
                text: form.password
                onTextEdited: form.editField(SignInForm.PasswordField, text)
            }
            SignInField {
                id: serverField
                objectName: "serverField"
                width: parent.width
                placeholderText: form.directMode ? qsTr("Server URL") : qsTr("Server Name")
                iconName: form.directMode ? "link" : "server"
                iconColor: form.directMode ? Theme.accent : Theme.icon
                text: form.server
                onTextEdited: form.editField(SignInForm.ServerField, text)
            }
            DirectUrlBadge {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: form.directMode
            }
            SignInLink {
                text: qsTr("By Registering, You Agree To Our ")
                linkText: qsTr("Privacy Policy.")
                onLinkActivated: Qt.openUrlExternally(DeviceInfo.vendorPage("/privacy.html"))
            }
            SignInLink {
                text: qsTr("You Need Help ? ")
                linkText: qsTr("Contact Us Now !!!")
                onLinkActivated: Qt.openUrlExternally(DeviceInfo.vendorPage("/contact.html"))
            }
        }
    }

    SignInButton {
        id: addUser
        objectName: "addUserButton"
        label: qsTr("Add User")
        busy: controller.loading
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Sizes.w(2)
        height: Sizes.h(8)
        onActivated: form.login()
    }

    // While a sign-in runs the screen takes no pointer input.
    MouseArea {
        anchors.fill: parent
        visible: controller.loading
        hoverEnabled: true
        preventStealing: true
    }

    SignInTextDialog {
        id: m3uDialog
        objectName: "m3uDialog"
        title: qsTr("Paste Your M3U Link")
        hint: qsTr("http://line.example.tv:8080/get.php?username=x&password=x")
        fieldWidth: 500
        okLabel: qsTr("Save")
        closeOnOk: false
        // Cancel empties the field; otherwise it keeps its text between openings.
        onCancelled: m3uDialog.text = ""
        onOkPressed: (text) => {
            if (form.readM3uLink(text) === SignInForm.M3uParsed) {
                m3uDialog.text = ""
                m3uDialog.close()
            }
        }
    }
}
