import QtQuick
import Orvane.Shell
import Orvane.Browse

// The viewer's lineup on a category screen: the options of a category (the
// Menu key, or Enter held), the PIN before a locked category opens, and Move,
// in which the arrows carry the category through the grid, Enter drops it and
// Back puts it back where it was.
FocusScope {
    id: lineup
    objectName: "categoryLineup"
    required property BrowsePage page
    // The kind of the screen's categories (TypeCategory).
    required property int kind

    // The id of the category being moved; empty outside Move.
    property string movingId: ""
    property var _orderBefore: []
    property var _afterPin: null

    // Follows the rules, so bindings that ask about a category are read again.
    readonly property int revision: LineupStore.revision

    function locked(id) {
        return lineup.revision >= 0 && LineupStore.categoryLocked(lineup.kind, id)
    }

    // Runs open at once, or after the PIN when the category is locked.
    function open(id, openAction) {
        if (!LineupStore.categoryNeedsPin(lineup.kind, id))
            return openAction()
        lineup._afterPin = openAction
        pin.openAs("unlock")
    }

    function _ids(model) {
        const ids = []
        for (let i = 0; i < model.count; ++i)
            ids.push(String(model.get(i).categoryId))
        return ids
    }

    property string _id: ""
    property string _name: ""
    function options(id, name) {
        lineup._id = id
        lineup._name = name
        const isLocked = LineupStore.categoryLocked(lineup.kind, id)
        const hide = { key: "hide", label: qsTr("Hide Category") }
        const lock = { key: "lock", label: isLocked ? qsTr("Unlock Category") : qsTr("Lock Category") }
        const top = { key: "top", label: qsTr("Move To Top") }
        const move = { key: "move", label: qsTr("Move") }
        // A search narrows the grid: everything it shows can go at once.
        const shown = lineup.page.query.length > 0 ? lineup.page.filter.count : 0
        dialog.openFor(name, shown > 0
                       ? [hide, lock, top, move, { key: "hideShown", label: qsTr("Hide All %1 Shown").arg(shown) }]
                       : [hide, lock, top, move])
    }

    function _act(key) {
        const id = lineup._id
        if (key === "hide") {
            LineupStore.hideCategory(lineup.kind, id, lineup._name)
        } else if (key === "hideShown") {
            const shown = []
            const names = []
            for (let i = 0; i < lineup.page.filter.count; ++i) {
                const row = lineup.page.filter.get(i)
                shown.push(String(row.categoryId))
                names.push(String(row.categoryName))
            }
            LineupStore.hideCategories(lineup.kind, shown, names)
        } else if (key === "lock") {
            const lockIt = !LineupStore.categoryLocked(lineup.kind, id)
            // Unlocking asks the PIN; locking never does.
            if (!lockIt && LineupStore.categoryNeedsPin(lineup.kind, id)) {
                lineup._afterPin = function() { LineupStore.setCategoryLocked(lineup.kind, id, lineup._name, false) }
                pin.openAs("unlock")
                return
            }
            LineupStore.setCategoryLocked(lineup.kind, id, lineup._name, lockIt)
        } else if (key === "top") {
            LineupStore.moveCategory(lineup.kind, lineup._ids(all), id, 0)
            lineup._focusOn(id)
        } else if (key === "move") {
            lineup._orderBefore = LineupStore.categoryOrder(lineup.kind)
            lineup.movingId = id
            lineup.forceActiveFocus()
        }
    }

    // The tile of the category gets the focus once the grid shows the new order.
    function _focusOn(id) {
        Qt.callLater(function() { // qmllint disable type
            const position = lineup._ids(lineup.page.filter).indexOf(id)
            if (position < 0)
                return
            lineup.page.grid.positionViewAtIndex(position, GridView.Contain)
            const cell = lineup.page.grid.itemAtIndex(position)
            if (cell && !lineup.movingId)
                cell.focusTile()
        })
    }

    function _moveBy(step) {
        const ids = lineup._ids(all)
        const from = ids.indexOf(lineup.movingId)
        if (from < 0)
            return
        const to = Math.max(0, Math.min(ids.length - 1, from + step))
        if (to === from)
            return
        LineupStore.moveCategory(lineup.kind, ids, lineup.movingId, to)
        Qt.callLater(function() { // qmllint disable type
            const position = lineup._ids(lineup.page.filter).indexOf(lineup.movingId)
            if (position >= 0)
                lineup.page.grid.positionViewAtIndex(position, GridView.Contain)
        })
    }
    function _drop(keep) {
        const id = lineup.movingId
        if (!keep)
            LineupStore.setCategoryOrder(lineup.kind, lineup._orderBefore)
        lineup.movingId = ""
        lineup._focusOn(id)
    }

    Keys.onPressed: (event) => {
        if (lineup.movingId.length === 0)
            return
        const columns = lineup.page.columns
        event.accepted = true
        switch (event.key) {
        case Qt.Key_Left: lineup._moveBy(-1); break
        case Qt.Key_Right: lineup._moveBy(1); break
        case Qt.Key_Up: lineup._moveBy(-columns); break
        case Qt.Key_Down: lineup._moveBy(columns); break
        case Qt.Key_Return: case Qt.Key_Enter: case Qt.Key_Select: lineup._drop(true); break
        case Qt.Key_Escape: case Qt.Key_Back: lineup._drop(false); break
        default: event.accepted = false
        }
    }
    onActiveFocusChanged: if (!activeFocus && lineup.movingId.length > 0) lineup._drop(true)

    Component.onCompleted: {
        if (LineupStore.takeUnreadableNotice())
            Notifications.show(qsTr("Warning"), qsTr("Your Lineup Settings Could Not Be Read"), Notifications.Warning)
    }

    // Every category shown, whatever the search: the order moves among them.
    BrowseFilterModel {
        id: all
        sourceModel: lineup.page.hasList ? lineup.page.model : null
    }

    LineupOptionsDialog {
        id: dialog
        onChosen: (key) => lineup._act(key)
    }
    PinDialog {
        id: pin
        onAccepted: {
            const next = lineup._afterPin
            lineup._afterPin = null
            if (next)
                next()
        }
    }
}
