import QtQuick
import Orvane.Shell

// The live section's top bar: the search is always offered.
AppBarSection {
    sectionPicture: "qrc:/assets/images/live-stream.png"
    searchAlways: true
}
