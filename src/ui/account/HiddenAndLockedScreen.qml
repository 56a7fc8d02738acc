pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Account

// Everything the viewer hid, of every kind, each with "Show"; "Show All"
// brings everything back once confirmed.
FocusScope {
    id: screen
    objectName: "HiddenAndLockedScreen"

    // Read again whenever the lineup changes.
    readonly property var items: screen._collect(LineupStore.revision)

    function _collect(revision) {
        const out = []
        if (revision < 0)
            return out
        const kinds = [[TypeCategory.Live, qsTr("Live TV")], [TypeCategory.Movies, qsTr("Movies")],
                       [TypeCategory.Series, qsTr("Series")]]
        for (const kind of kinds) {
            const hidden = LineupStore.hiddenItems(kind[0])
            for (let i = 0; i < hidden.length; ++i)
                out.push({ kind: kind[0], section: kind[1], id: hidden[i].id, name: hidden[i].name,
                           channel: hidden[i].channel })
        }
        return out
    }

    function _show(row) {
        const item = screen.items[row]
        if (item.channel)
            LineupStore.showChannel(item.kind, item.id)
        else
            LineupStore.showCategory(item.kind, item.id)
        // The focus stays in the list, on the line that took the place of the one shown.
        Qt.callLater(function() { // qmllint disable type
            if (list.count > 0) {
                const next = Math.min(row, list.count - 1)
                list.positionViewAtIndex(next, ListView.Contain)
                const line = list.itemAtIndex(next) as HiddenItemLine
                if (line)
                    line.focusButton()
            } else {
                FocusNavigator.focusFirst(bar)
            }
        })
    }

    // The screen opens on "Show All" (or the back button when nothing is hidden).
    StackView.onActivated: {
        if (!FocusNavigator.focusFirst(header))
            FocusNavigator.focusFirst(bar)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    AppBarLibrary {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: qsTr("Hidden And Locked")
        iconName: "lock"
    }

    Item {
        id: header
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Sizes.w(4)
        anchors.rightMargin: Sizes.w(4)
        height: Sizes.h(10)
        Text {
            objectName: "hiddenCount"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: screen.items.length === 0 ? qsTr("Nothing Is Hidden") : qsTr("%1 Hidden").arg(screen.items.length)
            color: Theme.text
            font: Theme.headlineSmall
        }
        CardButtonWatchMovie {
            objectName: "showAllButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Sizes.w(20)
            height: Sizes.h(7)
            visible: screen.items.length > 0
            label: qsTr("Show All")
            onActivated: confirm.openFor(qsTr("Show Everything Hidden?"), [
                { key: "showAll", label: qsTr("Show All") },
                { key: "cancel", label: qsTr("Cancel") }
            ])
        }
    }

    ListView {
        id: list
        objectName: "hiddenList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Sizes.w(4)
        anchors.rightMargin: Sizes.w(4)
        anchors.bottomMargin: Sizes.h(3)
        clip: true
        spacing: 8
        topMargin: Sizes.focusRoom
        bottomMargin: Sizes.focusRoom
        keyNavigationEnabled: false
        model: screen.items
        delegate: HiddenItemLine {
            width: list.width
            onShowRequested: (row) => screen._show(row)
        }
    }

    LineupOptionsDialog {
        id: confirm
        objectName: "showAllConfirm"
        onChosen: (key) => {
            if (key !== "showAll")
                return
            LineupStore.showAll()
            Qt.callLater(function() { FocusNavigator.focusFirst(bar) }) // qmllint disable type
        }
    }
}
