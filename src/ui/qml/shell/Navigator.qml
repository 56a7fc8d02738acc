pragma Singleton
import QtQuick
import QtQuick.Controls.Basic

// Route names, replacing, clearing the history, and pushing a screen that hands
// a result back when it closes (Navigator.pop(result)).
QtObject {
    id: nav
    property StackView stack: null
    readonly property int depth: stack ? stack.depth : 0
    readonly property Item currentScreen: stack ? stack.currentItem : null

    // Route name → screen file. A route appears here once its screen exists.
    readonly property var routes: ({
        "/": "../screens/start/SplashScreen.qml",
        "/intro": "../screens/start/IntroScreen.qml",
        "/register": "../screens/user/RegisterScreen.qml",
        "/register-tv": "../screens/user/RegisterUserTv.qml",
        "/welcome": "../screens/home/WelcomeScreen.qml",
        "/categories-live": "../screens/browse/LiveCategoriesScreen.qml",
        "/categories-movie": "../screens/browse/MovieCategoriesScreen.qml",
        "/categories-series": "../screens/browse/SeriesCategoriesScreen.qml",
        "/settings": "../screens/library/SettingsScreen.qml",
        "/favourite": "../screens/library/FavouriteScreen.qml",
        "/catchup": "../screens/library/CatchUpScreen.qml"
    })

    property var _resultHandlers: []
    property var _preloaded: ({})

    // Reads and compiles the screens of these routes (and every type they use)
    // on the engine's loader thread, without building them: opening one later
    // only builds it, instead of waiting on the loader first (15-20 ms for a
    // grid here).
    function preload(names) {
        for (const name of names) {
            const url = urlFor(name)
            if (url !== "" && !_preloaded[url])
                _preloaded[url] = Qt.createComponent(url, Component.Asynchronous)
        }
    }

    function hasRoute(name) { return routes[name] !== undefined }
    function urlFor(name) {
        if (!hasRoute(name)) {
            console.warn("Unknown route", name)
            return ""
        }
        return Qt.resolvedUrl(routes[name])
    }

    function goNamed(name, properties) {
        const url = urlFor(name)
        return url === "" ? null : stack.push(url, properties || {})
    }
    function replaceNamed(name, properties) {
        const url = urlFor(name)
        return url === "" ? null : stack.replace(url, properties || {})
    }
    function clearAndGo(name) {
        _resultHandlers = []
        const url = urlFor(name || "/")
        if (url === "")
            return null
        stack.clear(StackView.Immediate)
        return stack.push(url, {}, StackView.Immediate)
    }
    // component: a Component or a file URL; onResult(result) runs when it closes.
    function push(component, properties, onResult) {
        const item = stack.push(component, properties || {})
        if (item && onResult)
            _resultHandlers.push({ item: item, handler: onResult })
        return item
    }
    // Closes the current screen; its opener receives result (undefined for none).
    function pop(result) {
        if (!stack || stack.depth <= 1)
            return false
        const item = stack.currentItem
        stack.pop()
        // The screen below gets the keys back, on the control it remembers
        // (the tile or button that opened the closed screen).
        const below = stack.currentItem
        if (below && !below.activeFocus)
            below.forceActiveFocus()
        for (let i = 0; i < _resultHandlers.length; ++i) {
            if (_resultHandlers[i].item === item) {
                const handler = _resultHandlers[i].handler
                _resultHandlers.splice(i, 1)
                handler(result)
                break
            }
        }
        return true
    }
    function back() { return pop(undefined) }
}
