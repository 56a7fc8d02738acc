import QtQuick
import Orvane

AppBarLibrary {
    objectName: "AppBarCatchUp"
    title: "Catch Up"
    iconName: "refresh"
    clearable: true
}
