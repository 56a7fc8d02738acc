import QtQuick
import Orvane

// How the library screens open the screens of other sections: the full-screen
// player and the details screens, each pushed with its arguments. A screen
// that is not part of the program yet is reported, not opened. Each screen
// holds its own: a singleton importing its own module makes the engine report
// a cycle with the other singletons that do.
QtObject {
    function _component(path) {
        const component = Qt.createComponent(path)
        if (component.status !== Component.Ready) {
            console.debug("Screen not available: " + path)
            return null
        }
        return component
    }

    // onResult(result) runs when the player closes: [position, duration] or nothing.
    function player(address, title, live, startPosition, onResult) {
        const screen = _component("../player/FullVideoScreen.qml")
        if (!screen)
            return null
        return Navigator.push(screen, { address: address, title: title, live: live,
                                        startPosition: startPosition }, onResult)
    }
    function movie(id, record) {
        const screen = _component("../details/MovieContent.qml")
        return screen ? Navigator.push(screen, { movieId: id, channelMovie: record }) : null
    }
    function serie(id, record) {
        const screen = _component("../details/SerieContent.qml")
        return screen ? Navigator.push(screen, { seriesId: id, channelSerie: record }) : null
    }
}
