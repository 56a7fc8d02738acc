import QtQuick
import Orvane.Shell
import Orvane.Details

// The backdrop slideshow behind the details: the pictures in turn, each shown
// for a while and cross-faded into the next; a plain dark gradient when there
// is none. It changes pictures only while it is shown.
Item {
    id: root
    objectName: "imagesBackground"
    // Picture addresses; the usable ones are taken when the slideshow first shows.
    property var pictures: []
    // How long each picture stays, and the cross-fade (tests shorten them).
    property int interval: 5000
    property int fadeDuration: 3000

    property var _list: []
    property bool _taken: false
    // Position of the picture shown in the usable list.
    property int position: 0
    readonly property string shownPicture: _list.length > 0 ? _list[position] : ""
    property bool _frontIsA: true

    width: Sizes.w(100)
    height: Sizes.h(100)

    function _take() {
        if (_taken || !visible)
            return
        _taken = true
        _list = DetailText.usableList(pictures)
        position = 0
        if (_list.length > 0)
            imageA.source = _list[0]
    }
    function _advance() {
        if (!visible || _list.length < 2)
            return
        position = (position + 1) % _list.length
        const incoming = _frontIsA ? imageB : imageA
        incoming.opacity = 0
        incoming.source = _list[position]
        _frontIsA = !_frontIsA
        if (incoming.status === Image.Ready)
            crossFade.restart()
    }

    Component.onCompleted: _take()
    onVisibleChanged: _take()
    onPicturesChanged: {
        // Details that arrive after the slideshow was made.
        if (_taken && _list.length === 0) {
            _taken = false
            _take()
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Theme.posterStart }
            GradientStop { position: 1; color: Theme.posterEnd }
        }
    }

    Image {
        id: imageA
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        opacity: 0
        onStatusChanged: {
            if (status !== Image.Ready)
                return
            if (root.position === 0 && root._frontIsA && String(imageB.source) === "")
                firstFade.restart()
            else if (root._frontIsA)
                crossFade.restart()
        }
    }
    Image {
        id: imageB
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        opacity: 0
        onStatusChanged: {
            if (status === Image.Ready && !root._frontIsA)
                crossFade.restart()
        }
    }
    NumberAnimation {
        id: firstFade
        target: imageA
        property: "opacity"
        to: 1
        duration: 300
    }
    ParallelAnimation {
        id: crossFade
        NumberAnimation {
            target: root._frontIsA ? imageA : imageB
            property: "opacity"
            to: 1
            duration: root.fadeDuration
            easing.type: Easing.InQuad
        }
        NumberAnimation {
            target: root._frontIsA ? imageB : imageA
            property: "opacity"
            to: 0
            duration: root.fadeDuration
            easing.type: Easing.InQuad
        }
    }

    // Keeps the text in front readable.
    Rectangle {
        anchors.fill: parent
        visible: root._list.length > 0
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Theme.backdropFadeStart }
            GradientStop { position: 1; color: Theme.backdropFadeEnd }
        }
    }

    Timer {
        id: ticker
        interval: root.interval
        repeat: true
        running: root.visible && root._list.length > 1
        onTriggered: root._advance()
    }
}
