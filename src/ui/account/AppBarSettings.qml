import QtQuick
import Orvane.Shell
import Orvane.Account

AppBarLibrary {
    objectName: "AppBarSettings"
    title: qsTr("Settings")
    iconName: "gear"
}
