import QtQuick
import Orvane.Shell
import Orvane.Playback
import Orvane.Details
import Orvane.Library

// How the library screens open the details screens of other features, each
// pushed with its arguments (the player opens through Playing).
QtObject {
    readonly property Component _movie: Component { MovieContent {} }
    readonly property Component _serie: Component { SerieContent {} }

    function movie(id, record) {
        return Navigator.push(_movie, { movieId: id, channelMovie: record })
    }
    function serie(id, record) {
        return Navigator.push(_serie, { seriesId: id, channelSerie: record })
    }
}
