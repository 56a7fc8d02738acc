pragma Singleton
import QtQuick
import Orvane.Shell
import Orvane.Playback

// The one way into the full-screen player: every screen hands a
// playbackRequest here and listens to the returned screen's finished(result)
// when it cares how the viewer left.
QtObject {
    readonly property Component _screen: Component { FullVideoScreen {} }

    function play(request) {
        return Navigator.push(_screen, { request: request })
    }
}
