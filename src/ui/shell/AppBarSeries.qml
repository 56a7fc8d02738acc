import QtQuick
import Orvane.Shell

// The series section's top bar: a search button only with a search action.
AppBarSection {
    sectionPicture: "qrc:/assets/images/clapperboard.png"
}
