import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Account

// The loading view: the icon and the name on the background gradient, and
// below them a spinner while the account is being read.
Item {
    id: view
    objectName: "LoadingWidget"
    // AuthBloc's state.
    property int authState: AuthBloc.AuthInitial

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }
    Column {
        anchors.centerIn: parent
        spacing: Sizes.h(2)
        Image {
            objectName: "loadingIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Sizes.h(22)
            height: Sizes.h(22)
            source: "qrc:/assets/images/icon.png"
            sourceSize.width: 512
            sourceSize.height: 512
            fillMode: Image.PreserveAspectFit
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: "Orvane Player"
            color: Theme.text
            font: Theme.displayLarge
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Sizes.h(6)
            height: Sizes.h(6)
            BusyIndicator {
                objectName: "loadingSpinner"
                anchors.fill: parent
                visible: view.authState === AuthBloc.AuthLoading
                running: visible
                palette.dark: Theme.accentLight
            }
            Text {
                anchors.centerIn: parent
                visible: view.authState === AuthBloc.AuthFailed
                textFormat: Text.PlainText
                text: ""
                color: Theme.text
            }
        }
    }
}
