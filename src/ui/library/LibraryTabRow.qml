pragma ComponentBehavior: Bound
import QtQuick
import Orvane.Shell
import Orvane.Library

// Equal tab buttons across the screen. A tab becomes current when chosen or as
// soon as it takes the focus, so moving along the row with a remote switches
// pages without a key press; it stays current when the focus moves on.
Row {
    id: row
    property list<string> titles
    property int currentIndex: 0
    // The height of the window's drawing area.
    property real areaHeight: Window.height

    // Taller tabs only on a tall drawing area.
    function heightFor(area) { return area > 750 ? 75 : 50 }

    height: heightFor(areaHeight)

    function focusTab(index) {
        const tab = tabRepeater.itemAt(index)
        if (tab)
            tab.forceActiveFocus()
    }

    Repeater {
        id: tabRepeater
        model: row.titles
        CardButtonWatchMovie {
            required property int index
            required property string modelData
            objectName: "tab" + modelData
            width: row.width / Math.max(1, row.titles.length)
            height: row.height
            squareCorners: true
            label: modelData
            current: index === row.currentIndex
            onActivated: row.currentIndex = index
            onActiveFocusChanged: {
                if (activeFocus)
                    row.currentIndex = index
            }
        }
    }
}
