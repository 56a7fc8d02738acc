import QtQuick
import Orvane.Shell
import Orvane.Home

// The home screen's top bar: icon and name, the account block while signed
// in, the search and the settings buttons.
Item {
    id: bar
    objectName: "AppBarWelcome"
    property alias settingsButton: settingsButton
    property alias searchButton: searchButton
    signal settingsRequested()
    signal searchRequested()

    // Formed when the bar is built; not a running clock.
    readonly property string builtAt: DeviceInfo.dateNowWelcome()

    Row {
        anchors.left: parent.left
        anchors.leftMargin: Sizes.w(2.5)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 40; height: 40
            source: "qrc:/assets/images/icon.png"
            sourceSize.width: 128
            sourceSize.height: 128
            fillMode: Image.PreserveAspectFit
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: "Orvane Player"
            color: Theme.text
            font: Theme.headlineMedium
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 36
            color: Theme.outlineBright
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: Sizes.w(2.5)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Sizes.w(1.5)
        Column {
            objectName: "accountBlock"
            anchors.verticalCenter: parent.verticalCenter
            visible: AuthBloc.state === AuthBloc.AuthSuccess
            spacing: 4
            Text {
                objectName: "dateLine"
                anchors.right: parent.right
                textFormat: Text.PlainText
                text: bar.builtAt
                color: Theme.text
                font: Theme.titleMedium
            }
            Text {
                objectName: "expiryLine"
                anchors.right: parent.right
                textFormat: Text.PlainText
                text: qsTr("Expiration : ") + (AuthBloc.state === AuthBloc.AuthSuccess ? AuthBloc.expiryText : "")
                color: Theme.textMuted
                font: Theme.font(13, false)
            }
        }
        FocusControl {
            id: searchButton
            objectName: "homeSearchButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 48; height: 48
            focusRadius: 24
            onActivated: bar.searchRequested()
            Rectangle {
                anchors.fill: parent
                radius: 24
                color: searchButton.activeFocus ? Theme.accentFocusFill : Theme.glass
            }
            BrowseIcon {
                anchors.centerIn: parent
                size: 26
                name: "search"
                color: Theme.icon
            }
        }
        FocusControl {
            id: settingsButton
            objectName: "settingsButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 48; height: 48
            focusRadius: 24
            onActivated: bar.settingsRequested()
            Rectangle {
                anchors.fill: parent
                radius: 24
                color: settingsButton.activeFocus ? Theme.accentFocusFill : Theme.glass
            }
            LineIcon {
                anchors.centerIn: parent
                width: 26; height: 26
                name: "gear"
                color: Theme.icon
            }
        }
    }
}
