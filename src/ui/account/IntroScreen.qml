import QtQuick
import Orvane.Shell
import Orvane.Account

// For pointer-layout viewers without an account: the picture strip, a short
// welcome and the way to sign in.
FocusScope {
    id: screen
    objectName: "IntroScreen"

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }
    IntroImageAnimated {
        id: strip
        anchors.top: parent.top
        anchors.left: parent.left
        backgroundForm: false
    }
    Column {
        anchors.top: strip.bottom
        anchors.bottom: addUser.top
        anchors.left: parent.left
        anchors.right: parent.right
        topPadding: Sizes.h(6)
        spacing: Sizes.h(3)
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("Watch The Future")
            color: Theme.text
            font: Theme.font(22, true)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: qsTr("Enjoy Watching Your Favorite Contents \n Anytime And Anywhere You Like !!!").toUpperCase()
            color: Theme.text
            font: Theme.font(15, false)
            lineHeight: 1.3
        }
    }
    SignInButton {
        id: addUser
        objectName: "addUserButton"
        label: qsTr("Add User")
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Sizes.w(2)
        height: Sizes.h(8)
        onActivated: Navigator.goNamed("/register")
    }
}
