import QtQuick
import Orvane.Shell
import Orvane.Library

AppBarLibrary {
    objectName: "AppBarCatchUp"
    title: qsTr("Catch Up")
    iconName: "refresh"
    clearable: true
}
