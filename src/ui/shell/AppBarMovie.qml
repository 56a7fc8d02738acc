import QtQuick
import Orvane.Shell

// The movie section's top bar: a search button only with a search action.
AppBarSection {
    sectionPicture: "qrc:/assets/images/film-reel.png"
}
