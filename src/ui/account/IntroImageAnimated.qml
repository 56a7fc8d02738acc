import QtQuick
import Orvane.Shell
import Orvane.Account

// The moving picture strip: the intro picture, a little wider than the window,
// sweeping slowly from one end to the other and back. The intro form (half
// the window high) adds a purple veil, the icon and the name; the background
// form fills the window and shows the picture alone.
Item {
    id: strip
    objectName: "IntroImageAnimated"
    property bool backgroundForm: false
    readonly property alias scrollX: flick.contentX
    readonly property real maxScroll: Math.max(0, flick.contentWidth - flick.width)

    width: Sizes.windowWidth
    height: backgroundForm ? Sizes.windowHeight : Sizes.windowHeight / 2

    Flickable {
        id: flick
        objectName: "stripFlickable"
        anchors.fill: parent
        contentWidth: Sizes.windowWidth + 140
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        clip: true
        Image {
            width: flick.contentWidth
            height: flick.height
            source: "qrc:/assets/images/intro.jpeg"
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: !strip.backgroundForm
        opacity: 0.5
        gradient: Theme.accentGradient
    }

    Column {
        anchors.centerIn: parent
        visible: !strip.backgroundForm
        spacing: Sizes.h(1)
        Image {
            objectName: "introIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            // 40% of the window width; on a wide window that would not fit the
            // strip, so it stays inside it.
            width: Math.min(Sizes.w(40), strip.height - introTitle.height - Sizes.h(4))
            height: width
            source: "qrc:/assets/images/icon.png"
            sourceSize.width: 512
            sourceSize.height: 512
            fillMode: Image.PreserveAspectFit
        }
        Text {
            id: introTitle
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: "Orvane Player".toUpperCase()
            color: Theme.text
            font: Theme.font(22, true)
        }
    }

    // Each sweep waits, then runs to the far end (first, third, …) or back,
    // at an even pace. The picture moves under 6 px a second, so it is moved
    // in whole pixels, each when its time has come: a frame is drawn only
    // when the picture moves (a few a second), not at the full frame rate.
    readonly property bool sweeping: sweep.running || pause.running
    property bool _forward: true
    property real _sweepStart: 0
    Timer {
        id: pause
        interval: StartTimings.stripPauseMs
        onTriggered: {
            strip._sweepStart = Date.now()
            sweep.start()
        }
    }
    Timer {
        id: sweep
        repeat: true
        interval: strip.maxScroll > 0
                  ? Math.max(1, Math.floor(StartTimings.stripSweepMs / strip.maxScroll)) : 1000
        onTriggered: {
            const done = Math.min(1, (Date.now() - strip._sweepStart) / Math.max(1, StartTimings.stripSweepMs))
            const travelled = Math.round(strip.maxScroll * done)
            flick.contentX = strip._forward ? travelled : strip.maxScroll - travelled
            if (done >= 1) {
                strip._forward = !strip._forward
                sweep.stop()
                pause.start()
            }
        }
    }
    // Shown anew: start again from the beginning, going forward. The far end
    // is taken when a sweep starts, so only start once the strip has its size.
    function _restart() {
        sweep.stop()
        pause.stop()
        flick.contentX = 0
        _forward = true
        if (strip.visible && flick.width > 0)
            pause.start()
    }
    onVisibleChanged: _restart()
    // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
    onMaxScrollChanged: Qt.callLater(_restart) // qmllint disable type
    Component.onCompleted: Qt.callLater(_restart) // qmllint disable type
}
