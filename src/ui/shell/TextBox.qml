import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell

// The one text entry box: white text on translucent glass, an outline that
// turns to the focus colour and thickens while the box has the focus.
TextField {
    id: box
    property real cornerRadius: Sizes.radiusBox
    property color fill: Theme.glass
    property color outline: Theme.outline

    placeholderTextColor: Theme.fieldPlaceholder
    color: Theme.text
    font: Theme.bodyMedium
    passwordCharacter: "\u2022"
    background: Rectangle {
        radius: box.cornerRadius
        color: box.fill
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? Theme.focus : box.outline
    }
}
