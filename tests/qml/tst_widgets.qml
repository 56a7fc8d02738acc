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

Item {
    id: root
    width: 800
    height: 600

    Row {
        CardButtonWatchMovie { id: first; label: "Movies"; property int hits: 0; onActivated: hits++ }
        CardButtonWatchMovie { id: second; label: "series"; current: true; squareCorners: true }
    }

    TestCase {
        name: "SharedWidgets"
        when: windowShown

        function findText(item, wanted) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.text === wanted)
                    return c
                const deeper = findText(c, wanted)
                if (deeper)
                    return deeper
            }
            return null
        }

        function test_buttonLabelAndStrength() {
            verify(findText(first, "MOVIES") !== null, "label in upper case")
            compare(first.opacity, 0.4)
            compare(second.opacity, 1.0, "current tab at full strength")
            first.forceActiveFocus()
            compare(first.opacity, 1.0)
            keyClick(Qt.Key_Select)
            compare(first.hits, 1)
        }

        function test_textUnits() {
            Sizes.windowWidth = 1600
            Sizes.windowHeight = 900
            Sizes.pixelRatio = 1
            // 18 × (162 + 288 + 1600/900) / 2.08 / 100
            fuzzyCompare(Sizes.sp(18), 18 * (162 + 288 + 1600 / 900) / 2.08 / 100, 1e-9)
            compare(Sizes.w(10), 160)
            compare(Sizes.h(10), 90)
        }
    }
}
