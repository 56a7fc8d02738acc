import QtQuick
import Orvane.Shell

// Labelled button on the accent gradient, used as a tab and as an action button.
FocusControl {
    id: button
    property string label: ""
    // A tab that is the chosen one stays at full strength without the focus.
    property bool current: false
    property bool squareCorners: false
    property font labelFont: Theme.headlineSmall

    showFocusFrame: false
    implicitWidth: labelText.implicitWidth + Sizes.w(3)
    implicitHeight: labelText.implicitHeight + Sizes.h(3)
    opacity: (activeFocus || current) ? 1.0 : 0.4

    Rectangle {
        anchors.fill: parent
        radius: button.squareCorners ? 0 : Sizes.radiusButton
        gradient: Theme.accentGradient
    }
    Text {
        id: labelText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 8)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: button.label.toUpperCase()
        color: Theme.text
        font: button.labelFont
    }
}
