import QtQuick
import QtTest
import Orvane.Shell
import Orvane.Playback
import Orvane.Details
import Orvane.Live
import Orvane.Browse
import Orvane.Library
import Orvane.Account
import Orvane.Home
import Orvane

// Arrow keys that no control consumed move the focus to the nearest control in
// that direction; Enter, Return and Select activate the focused control.
Item {
    // The screens opened by name, as the window installs them.
    Routes {}
    id: root
    width: 800
    height: 600

    property var activations: []

    Item {
        id: scope
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => { event.accepted = FocusNavigator.moveByKey(scope, event.key) }

        Item {
            id: grid
            x: 20; y: 20
            width: 400; height: 220
            Repeater {
                id: cells
                model: 9
                FocusControl {
                    required property int index
                    objectName: "cell" + index
                    x: (index % 3) * 140
                    y: Math.floor(index / 3) * 80
                    width: 120; height: 60
                    // The middle cell is hidden: movement skips it.
                    visible: index !== 4
                    onActivated: root.activations.push(index)
                }
            }
        }
        FocusControl {
            id: wide
            objectName: "wide"
            anchors.top: grid.bottom
            anchors.topMargin: 20
            x: 300
            width: 100; height: 40
            // Below the third column: from the first column it is still the
            // only control further down.
            enabled: true
        }
    }

    TestCase {
        name: "FocusNavigation"
        when: windowShown

        function cell(i) { return cells.itemAt(i) }

        function init() {
            root.activations = []
            cell(0).forceActiveFocus()
        }

        function test_arrowsMoveAcrossTheGrid() {
            keyClick(Qt.Key_Right)
            verify(cell(1).activeFocus)
            keyClick(Qt.Key_Right)
            verify(cell(2).activeFocus)
            keyClick(Qt.Key_Right) // nothing further right: stays
            verify(cell(2).activeFocus)
            keyClick(Qt.Key_Down)
            verify(cell(5).activeFocus)
            keyClick(Qt.Key_Left) // the hidden middle cell is passed over
            verify(cell(3).activeFocus)
            keyClick(Qt.Key_Down)
            verify(cell(6).activeFocus)
            keyClick(Qt.Key_Down)
            verify(wide.activeFocus, "the control below the grid, nearest in line")
            keyClick(Qt.Key_Up)
            verify(cell(8).activeFocus, "back up in line with it")
        }

        function test_disabledControlsAreSkipped() {
            cell(1).enabled = false
            keyClick(Qt.Key_Right)
            verify(cell(2).activeFocus)
            cell(1).enabled = true
        }

        function test_activationKeysAndClick() {
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            keyClick(Qt.Key_Select)
            compare(root.activations, [0, 0, 0])
            mouseClick(cell(2))
            verify(cell(2).activeFocus)
            compare(root.activations, [0, 0, 0, 2])
        }
    }
}
