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
    signal chosen(string categoryId)
    // The tile took the focus (the live section's guide opens on that category).
    signal focusedIn(string categoryId)

    width: browsePage ? browsePage.grid.cellWidth : 0
    height: browsePage ? browsePage.grid.cellHeight : 0

    function _text(value) { return typeof value === "string" ? value : "" }

    CardLiveItem {
        objectName: "categoryTile"
        anchors.fill: parent
        anchors.margins: 8
        name: cell.browsePage ? cell._text(cell.model[cell.browsePage.nameRole]) : ""
        onActivated: cell.chosen(cell.browsePage ? cell._text(cell.model[cell.browsePage.idRole]) : "")
        onActiveFocusChanged: if (activeFocus) cell.focusedIn(cell.browsePage ? cell._text(cell.model[cell.browsePage.idRole]) : "")
    }
}
