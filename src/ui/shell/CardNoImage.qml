import QtQuick
import Orvane.Shell

// Stands where a picture is missing or fails to load.
Rectangle {
    color: Theme.placeholder
    clip: true
    Image {
        anchors.centerIn: parent
        width: Sizes.sp(30)
        height: Sizes.sp(30)
        source: "qrc:/assets/images/icon.png"
        sourceSize.width: 256
        sourceSize.height: 256
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
}
