import QtQuick
import Orvane

// One cell of a movie or series grid: the poster tile; chosen hands on the
// row shown.
Item {
    id: cell
    required property var model
    required property int index
    readonly property Item page: GridView.view ? GridView.view.page : null
    signal chosen(int row)

    width: GridView.view ? GridView.view.cellWidth : 0
    height: GridView.view ? GridView.view.cellHeight : 0

    CardChannelMovieItem {
        objectName: "posterTile"
        anchors.fill: parent
        anchors.margins: 8
        name: cell.page ? cell.model[cell.page.nameRole] : undefined
        picture: cell.page ? cell.model[cell.page.pictureRole] : undefined
        onActivated: cell.chosen(cell.index)
    }
}
