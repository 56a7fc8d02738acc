import QtQuick
import Orvane

AppBarLibrary {
    objectName: "AppBarSettings"
    title: "Settings"
    iconName: "gear"
}
