import QtQuick
import Orvane.Shell
import Orvane.Browse

// One cell of a category grid: the tile, and the category id when chosen
// (the empty text when the record holds none).
Item {
    id: cell
    required property var model
    required property int index
    // The screen whose grid shows this cell (set where the tile is declared).
    property BrowsePage browsePage: null
    // The viewer's lineup of the screen: options, locks and Move.
    property CategoryLineup lineup: null
    signal chosen(string categoryId)
    // The tile took the focus (the live section's guide opens on that category).
    signal focusedIn(string categoryId)

    width: browsePage ? browsePage.grid.cellWidth : 0
    height: browsePage ? browsePage.grid.cellHeight : 0

    function _text(value) { return typeof value === "string" ? value : "" }
    readonly property string categoryId: browsePage ? _text(model[browsePage.idRole]) : ""
    readonly property string categoryName: browsePage ? _text(model[browsePage.nameRole]) : ""

    function focusTile() { tile.forceActiveFocus() }

    CardLiveItem {
        id: tile
        objectName: "categoryTile"
        anchors.fill: parent
        anchors.margins: 8
        name: cell.categoryName
        locked: cell.lineup ? cell.lineup.locked(cell.categoryId) : false
        moving: cell.lineup ? cell.lineup.movingId.length > 0 && cell.lineup.movingId === cell.categoryId : false
        hasOptions: cell.lineup !== null
        onOptionsRequested: if (cell.lineup) cell.lineup.options(cell.categoryId, cell.categoryName)
        onActivated: {
            if (cell.lineup)
                cell.lineup.open(cell.categoryId, function() { cell.chosen(cell.categoryId) })
            else
                cell.chosen(cell.categoryId)
        }
        onActiveFocusChanged: if (activeFocus) cell.focusedIn(cell.categoryId)
    }
}
