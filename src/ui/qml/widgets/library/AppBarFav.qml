import QtQuick
import Orvane

AppBarLibrary {
    objectName: "AppBarFav"
    title: "Favourites"
    iconName: "heart"
}
