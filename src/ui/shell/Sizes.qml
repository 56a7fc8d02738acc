pragma Singleton
import QtQuick
import Orvane.Shell

// The window's size and the sizes that follow it (percent of its width or
// height, text units); the fixed radii and icon sizes.
QtObject {
    // The window's one size, which the layout is drawn for.
    readonly property int designWidth: DeviceInfo.windowSize.width
    readonly property int designHeight: DeviceInfo.windowSize.height
    property real windowWidth: designWidth
    property real windowHeight: designHeight
    property real pixelRatio: 1
    // How much larger (or smaller) than laid out the window draws the screens:
    // pictures are decoded for the size they take on the display.
    property real drawScale: 1

    // Corner radii, from the small tags to the dialogs.
    readonly property int radiusTag: 4
    readonly property int radiusRow: 8
    readonly property int radiusButton: 10
    readonly property int radiusBox: 12
    readonly property int radiusCard: 14
    readonly property int radiusPanel: 16
    readonly property int radiusDialog: 18
    // Line icons beside a text and inside a box.
    readonly property int iconSmall: 18
    readonly property int iconMedium: 22
    // The room a clipping view leaves around its controls: the focus frame is
    // drawn outside a control, and a view cut flush at its controls' edges
    // would cut the frame the viewer follows.
    readonly property int focusRoom: 4

    function w(n) { return windowWidth * n / 100 }
    function h(n) { return windowHeight * n / 100 }
    // n text units = n × (n% of the height + n% of the width + pixel ratio × aspect ratio) / 2.08 / 100
    function sp(n) {
        const aspect = windowHeight > 0 ? windowWidth / windowHeight : 1
        return n * (windowHeight * n / 100 + windowWidth * n / 100 + pixelRatio * aspect) / 2.08 / 100
    }
}
