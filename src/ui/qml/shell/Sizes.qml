pragma Singleton
import QtQuick

// Sizes that follow the window: percent of its width or height, and text units.
QtObject {
    property real windowWidth: 1600
    property real windowHeight: 900
    property real pixelRatio: 1

    function w(n) { return windowWidth * n / 100 }
    function h(n) { return windowHeight * n / 100 }
    // n text units = n × (n% of the height + n% of the width + pixel ratio × aspect ratio) / 2.08 / 100
    function sp(n) {
        const aspect = windowHeight > 0 ? windowWidth / windowHeight : 1
        return n * (windowHeight * n / 100 + windowWidth * n / 100 + pixelRatio * aspect) / 2.08 / 100
    }
}
