import QtQuick
import Orvane

AppBarLibrary {
    objectName: "AppBarSettings"
    title: qsTr("Settings")
    iconName: "gear"
}
