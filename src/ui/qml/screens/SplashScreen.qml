import QtQuick
import Orvane

// The first route. It shows the loading view until the start-up decision is made.
Item {
    id: screen
    objectName: "SplashScreen"

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }
    Column {
        anchors.centerIn: parent
        spacing: Sizes.h(2)
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Sizes.h(22)
            height: Sizes.h(22)
            source: "qrc:/assets/images/icon.png"
            sourceSize: Qt.size(512, 512)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Orvane Player"
            color: "white"
            font: Theme.displayLarge
        }
    }
}
