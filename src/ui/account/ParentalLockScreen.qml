import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Account

// The parental PIN: set it (typed twice), change it, remove it (asked
// first), and lock again what the PIN opened for this session.
FocusScope {
    id: screen
    objectName: "ParentalLockScreen"

    property bool _changing: false

    // The buttons change with the PIN: the focus goes to the first one there is.
    function _refocus() {
        Qt.callLater(function() { // qmllint disable type
            const focused = screen.Window.activeFocusItem
            if (!focused || !focused.visible)
                FocusNavigator.focusFirst(buttons)
        })
    }

    StackView.onActivated: FocusNavigator.focusFirst(buttons)

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    AppBarLibrary {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: qsTr("Parental Lock")
        iconName: "lock"
    }

    Column {
        anchors.top: bar.bottom
        anchors.topMargin: Sizes.h(4)
        anchors.horizontalCenter: parent.horizontalCenter
        width: Sizes.w(50)
        spacing: Sizes.h(3)
        Text {
            objectName: "pinState"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: !LineupStore.pinSet ? qsTr("No PIN Set")
                  : LineupStore.unlocked ? qsTr("PIN Set · Unlocked Until The Player Closes")
                  : qsTr("PIN Set · Locked Items Ask For It")
            color: Theme.text
            font: Theme.headlineSmall
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: qsTr("With A PIN, Adult Categories Are Locked. Any Category Or Channel Can Be Locked From Its Options.")
            color: Theme.textDim
            font: Theme.bodyMedium
            wrapMode: Text.WordWrap
        }
        Column {
            id: buttons
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Sizes.h(2.5)
            CardButtonWatchMovie {
                objectName: "setPinButton"
                width: Sizes.w(30)
                height: Sizes.h(9)
                visible: !LineupStore.pinSet
                label: qsTr("Set PIN")
                onActivated: pin.openAs("set")
            }
            CardButtonWatchMovie {
                objectName: "changePinButton"
                width: Sizes.w(30)
                height: Sizes.h(9)
                visible: LineupStore.pinSet
                label: qsTr("Change PIN")
                onActivated: {
                    screen._changing = true
                    pin.openAs(LineupStore.unlocked ? "set" : "unlock")
                }
            }
            CardButtonWatchMovie {
                objectName: "removePinButton"
                width: Sizes.w(30)
                height: Sizes.h(9)
                visible: LineupStore.pinSet
                label: qsTr("Remove PIN")
                onActivated: pin.openAs("remove")
            }
            CardButtonWatchMovie {
                objectName: "lockAgainButton"
                width: Sizes.w(30)
                height: Sizes.h(9)
                visible: LineupStore.pinSet && LineupStore.unlocked
                label: qsTr("Lock Again")
                onActivated: {
                    LineupStore.lockAgain()
                    screen._refocus()
                }
            }
        }
    }

    PinDialog {
        id: pin
        onAccepted: {
            // Changing: the old PIN first (unless this session already
            // knows it), then the new one twice.
            if (screen._changing && pin.mode === "unlock") {
                Qt.callLater(function() { pin.openAs("set") }) // qmllint disable type
                return
            }
            screen._changing = false
            screen._refocus()
        }
        onClosed: if (pin.mode !== "unlock" || !screen._changing) screen._refocus()
    }
}
