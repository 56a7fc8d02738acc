import QtQuick
import Orvane.Shell
import Orvane.Playback
import Orvane.Details
import Orvane.Library

// How the library screens open the screens of other features: the full-screen
// player and the details screens, each pushed with its arguments.
QtObject {
    readonly property Component _player: Component { FullVideoScreen {} }
    readonly property Component _movie: Component { MovieContent {} }
    readonly property Component _serie: Component { SerieContent {} }

    // onResult(result) runs when the player closes: [position, duration] or nothing.
    function player(address, title, live, startPosition, onResult) {
        return Navigator.push(_player, { address: address, title: title, live: live,
                                         startPosition: startPosition }, onResult)
    }
    function movie(id, record) {
        return Navigator.push(_movie, { movieId: id, channelMovie: record })
    }
    function serie(id, record) {
        return Navigator.push(_serie, { seriesId: id, channelSerie: record })
    }
}
