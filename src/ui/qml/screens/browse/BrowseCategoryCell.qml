import QtQuick
import Orvane

// One cell of a category grid: the tile, and the category id when chosen
// (the empty text when the record holds none).
Item {
    id: cell
    required property var model
    required property int index
    readonly property Item page: GridView.view ? GridView.view.page : null
    signal chosen(string categoryId)

    width: GridView.view ? GridView.view.cellWidth : 0
    height: GridView.view ? GridView.view.cellHeight : 0

    function _text(value) { return typeof value === "string" ? value : "" }

    CardLiveItem {
        objectName: "categoryTile"
        anchors.fill: parent
        anchors.margins: 8
        name: cell.page ? cell._text(cell.model[cell.page.nameRole]) : ""
        onActivated: cell.chosen(cell.page ? cell._text(cell.model[cell.page.idRole]) : "")
    }
}
