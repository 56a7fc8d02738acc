import QtQuick
import Orvane

// Stands where a picture is missing or fails to load.
Rectangle {
    color: Theme.placeholder
    clip: true
    Image {
        anchors.centerIn: parent
        width: Sizes.sp(30)
        height: Sizes.sp(30)
        source: "qrc:/assets/images/icon.png"
        sourceSize: Qt.size(256, 256) // qmllint disable
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
}
