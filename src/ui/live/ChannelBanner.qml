import QtQuick
import Orvane.Shell
import Orvane.Live

// The channel banner over the full-screen picture: number, logo, name, what
// is on now with its progress and what comes next. Shown for 4 s on each
// switch and on the info key; never while the controls overlay is open (it
// waits for the overlay to go).
Item {
    id: banner
    objectName: "channelBanner"

    required property int number
    required property string name
    required property var logo
    required property string streamId
    // The controls overlay is open: the banner gives way.
    property bool overlayOpen: false

    readonly property bool showing: _due && !overlayOpen && name.length > 0
    property bool _due: false

    // Its 4 s run while it is on view: a banner due while the controls are
    // open shows once they have gone.
    function show() {
        _due = true
        if (showing)
            hideTimer.restart()
    }
    function hide() {
        _due = false
        hideTimer.stop()
    }

    visible: opacity > 0
    opacity: showing ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }
    height: Math.max(content.implicitHeight, logoBox.height) + Sizes.h(3)

    Timer {
        id: hideTimer
        interval: 4000
        running: banner.showing
        onTriggered: banner._due = false
    }

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusPanel
        color: Theme.toastBackground
        border.width: 1
        border.color: Theme.outlineStrong
    }
    // The number (when the channel has one) and the logo; a Row leaves out
    // what is not shown.
    Row {
        id: lead
        anchors.left: parent.left
        anchors.leftMargin: Sizes.w(1.5)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Sizes.w(1.5)
        Text {
            objectName: "bannerNumber"
            anchors.verticalCenter: parent.verticalCenter
            visible: banner.number > 0
            textFormat: Text.PlainText
            text: String(banner.number)
            color: Theme.accentLight
            font: Theme.displaySmall
        }
        CardNetworkImage {
            id: logoBox
            anchors.verticalCenter: parent.verticalCenter
            width: Sizes.h(10)
            height: Sizes.h(7)
            address: banner.logo
            fitInside: true
            placeholderIcon: "dish"
            placeholderSize: Sizes.h(4)
        }
    }
    Column {
        id: content
        anchors.left: lead.right
        anchors.leftMargin: Sizes.w(1.5)
        anchors.right: parent.right
        anchors.rightMargin: Sizes.w(1.5)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Sizes.h(0.6)
        Text {
            objectName: "bannerName"
            width: parent.width
            textFormat: Text.PlainText
            text: banner.name
            color: Theme.text
            font: Theme.headlineSmall
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        GuideNowNextLines {
            width: parent.width
            streamId: banner.streamId
            highlighted: true
            pointSize: 12
        }
    }
}
