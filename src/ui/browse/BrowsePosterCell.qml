import QtQuick
import Orvane.Shell
import Orvane.Browse

// One cell of a movie or series grid: the poster tile; chosen hands on the
// row shown.
Item {
    id: cell
    required property var model
    required property int index
    // The screen whose grid shows this cell (set where the tile is declared).
    property BrowsePage browsePage: null
    signal chosen(int row)

    width: browsePage ? browsePage.grid.cellWidth : 0
    height: browsePage ? browsePage.grid.cellHeight : 0

    CardChannelMovieItem {
        objectName: "posterTile"
        anchors.fill: parent
        anchors.margins: 8
        name: cell.browsePage ? cell.model[cell.browsePage.nameRole] : undefined
        picture: cell.browsePage ? cell.model[cell.browsePage.pictureRole] : undefined
        onActivated: cell.chosen(cell.index)
    }
}
