import QtQuick
import Orvane.Shell

// A picture from a provider's address, cropped to cover the box and faded in;
// the film placeholder stands while it loads, when it fails and when the
// address is not usable (absent, empty, "null" in any case, or not an http or
// https address: a provider must not make us read local files or resources),
// in which case nothing is requested at all.
Item {
    id: root
    // The address as the record holds it (text, null or undefined).
    property var address
    readonly property bool usable: PictureAddress.usable(address)
    readonly property bool loaded: picture.status === Image.Ready
    readonly property alias status: picture.status
    // The live logos are fitted inside their box on a dish placeholder.
    property string placeholderIcon: "film"
    property real placeholderSize: 40
    property bool fitInside: false

    clip: true

    Rectangle {
        objectName: "placeholder"
        anchors.fill: parent
        color: Theme.placeholder
        visible: !root.loaded || picture.opacity < 1
        BrowseIcon {
            anchors.centerIn: parent
            size: root.placeholderSize
            name: root.placeholderIcon
            color: Theme.textMuted
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        // Asked for once the box has its size: every new decoding size is a new load.
        source: root.usable && root.width > 0 && root.height > 0 ? root.address : ""
        // Decoded near the width shown, in steps, so that the layout settling
        // (the name's line finding its height) starts no second load; a poster
        // wall stays light on memory.
        sourceSize.width: Math.ceil(root.width * Sizes.drawScale / 32) * 32
        fillMode: root.fitInside ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity {
            enabled: picture.status === Image.Ready
            NumberAnimation { duration: 300 }
        }
    }
}
