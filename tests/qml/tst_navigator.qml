import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Orvane.Shell

// The navigator on its own stack and route table: named routes, a route asked
// for before the table has it, replacing, clearing, and the focus handed back
// to the screen below on closing.
Item {
    id: root
    width: 800
    height: 450

    StackView { id: stack; anchors.fill: parent }

    component Screen: FocusScope {
        property string label
        objectName: label
        // The control that opened the next screen, remembered by its scope.
        Rectangle {
            objectName: parent.label + "Button"
            focus: true
            activeFocusOnTab: true
            width: 100
            height: 40
        }
    }
    Component { id: first; Screen { label: "first" } }
    Component { id: second; Screen { label: "second" } }
    Component { id: third; Screen { label: "third" } }

    TestCase {
        name: "Navigator"
        when: windowShown

        function init() {
            stack.clear(StackView.Immediate)
            Navigator.stack = stack
            Navigator.routes = ({})
            Navigator.routesReady = false
            Navigator._waiting = null
        }

        function test_namedRoutesReplaceAndClear() {
            Navigator.addRoutes({ "/": first, "/second": second, "/third": third }, true)
            verify(Navigator.clearAndGo() !== null)
            compare(stack.currentItem.objectName, "first")
            Navigator.goNamed("/second")
            compare(Navigator.depth, 2)
            Navigator.replaceNamed("/third")
            compare(Navigator.depth, 2)
            tryCompare(stack, "busy", false)
            compare(Navigator.currentScreen.objectName, "third")
            Navigator.clearAndGo("/second")
            compare(Navigator.depth, 1)
            compare(stack.currentItem.objectName, "second")
            // An unknown name changes nothing.
            ignoreWarning("Unknown route /nowhere")
            compare(Navigator.goNamed("/nowhere"), null)
            compare(Navigator.depth, 1)
        }

        function test_aRouteAskedForEarlyRunsWhenItArrives() {
            Navigator.addRoutes({ "/": first }, false)
            Navigator.clearAndGo()
            compare(Navigator.goNamed("/second"), null)
            compare(Navigator.depth, 1)
            Navigator.addRoutes({ "/second": second }, false)
            compare(Navigator.depth, 2)
            compare(stack.currentItem.objectName, "second")
        }

        function test_closingHandsTheFocusBack() {
            Navigator.addRoutes({ "/": first }, true)
            Navigator.clearAndGo()
            const opener = findChild(stack.currentItem, "firstButton")
            opener.forceActiveFocus()
            Navigator.push(second, {})
            tryCompare(stack, "busy", false)
            stack.currentItem.forceActiveFocus()
            verify(!opener.activeFocus)
            verify(Navigator.pop())
            tryCompare(stack, "busy", false)
            verify(opener.activeFocus)
            // The last screen stays: there is nothing to go back to.
            verify(!Navigator.back())
            compare(Navigator.depth, 1)
        }
    }
}
