import QtQuick
import Orvane.Shell
import Orvane.Details

// The poster with its "FHD" badge, then five stars and the rating out of ten.
Column {
    id: root
    objectName: "imageRate"
    property string picture: ""
    property string rating: ""
    readonly property string ratingText: DetailText.ratingLabel(rating)
    readonly property var stars: DetailText.stars(rating)

    spacing: Sizes.h(2)
    width: Sizes.w(20)

    Rectangle {
        width: root.width
        height: Sizes.h(55)
        radius: Sizes.radiusPanel
        color: Theme.glass
        border.color: Theme.outline
        border.width: 1
        clip: true

        CardNetworkImage {
            anchors.fill: parent
            anchors.margins: 1
            address: root.picture
        }
        Rectangle {
            anchors.fill: parent
            radius: Sizes.radiusPanel
            gradient: Gradient {
                GradientStop { position: 0.55; color: "transparent" }
                GradientStop { position: 1; color: Theme.pictureFade }
            }
        }
        Rectangle {
            objectName: "fhdBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            width: fhd.implicitWidth + 16
            height: fhd.implicitHeight + 8
            radius: 6
            gradient: Theme.accentGradient
            Text {
                id: fhd
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: qsTr("FHD")
                color: Theme.text
                font: Theme.font(10, true)
            }
        }
    }

    Row {
        objectName: "stars"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        Repeater {
            model: root.stars
            delegate: Item {
                id: star
                required property int modelData
                width: Sizes.sp(14)
                height: Sizes.sp(14)
                BrowseIcon {
                    anchors.fill: parent
                    size: parent.width
                    name: "star"
                    color: star.modelData === 0 ? Theme.ratingStarEmpty : Theme.ratingStar
                    filled: star.modelData === 2
                }
                // The half star: the filled star's left half over the outline.
                Item {
                    visible: star.modelData === 1
                    width: parent.width / 2
                    height: parent.height
                    clip: true
                    BrowseIcon {
                        width: star.width
                        height: star.height
                        size: star.width
                        name: "star"
                        color: Theme.ratingStar
                        filled: true
                    }
                }
            }
        }
    }
    Text {
        objectName: "ratingText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.ratingText
        textFormat: Text.PlainText
        color: Theme.text
        font: Theme.font(14, true)
    }
}
