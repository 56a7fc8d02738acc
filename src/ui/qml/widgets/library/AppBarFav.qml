import QtQuick
import Orvane

AppBarLibrary {
    objectName: "AppBarFav"
    title: qsTr("Favourites")
    iconName: "heart"
}
