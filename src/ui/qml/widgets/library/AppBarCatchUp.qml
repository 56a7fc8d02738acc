import QtQuick
import Orvane

AppBarLibrary {
    objectName: "AppBarCatchUp"
    title: qsTr("Catch Up")
    iconName: "refresh"
    clearable: true
}
