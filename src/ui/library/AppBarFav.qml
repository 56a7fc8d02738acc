import QtQuick
import Orvane.Shell
import Orvane.Library

AppBarLibrary {
    objectName: "AppBarFav"
    title: qsTr("Favourites")
    iconName: "heart"
}
