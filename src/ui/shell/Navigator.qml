pragma Singleton
import QtQuick
import QtQuick.Controls.Basic

// Route names, replacing, clearing the history, pushing and closing screens.
// A screen whose opener wants to know how it ended says so with a signal of
// its own (the player's finished(result)); the navigator carries no results.
QtObject {
    id: nav
    property StackView stack: null
    readonly property int depth: stack ? stack.depth : 0
    readonly property Item currentScreen: stack ? stack.currentItem : null

    // Route name → Component of the screen, handed over by the window's route
    // table (the app module, the one place that knows every feature). The table
    // compiles its screens on the engine's loader thread after the first one is
    // up; a route asked for before that is carried out once it is ready.
    property var routes: ({})
    property bool routesReady: false
    property var _waiting: null

    function hasRoute(name) { return routes[name] !== undefined }
    function _component(name) {
        const component = routes[name]
        if (component === undefined) {
            console.warn("Unknown route", name)
            return null
        }
        return component
    }
    // Adds routes to the table; the last route asked for early runs now.
    function addRoutes(table, complete) {
        routes = Object.assign({}, routes, table)
        if (complete)
            routesReady = true
        const waiting = _waiting
        if (waiting && (routesReady || hasRoute(waiting.name))) {
            _waiting = null
            waiting.run()
        }
    }
    function _whenRouted(name, run) {
        if (hasRoute(name) || routesReady)
            return run()
        _waiting = { name: name, run: run }
        return null
    }

    function goNamed(name, properties) {
        return _whenRouted(name, function() {
            const component = nav._component(name)
            return component ? nav.stack.push(component, properties || {}) : null
        })
    }
    function replaceNamed(name, properties) {
        return _whenRouted(name, function() {
            const component = nav._component(name)
            return component ? nav.stack.replace(component, properties || {}) : null
        })
    }
    function clearAndGo(name) {
        const target = name || "/"
        return _whenRouted(target, function() {
            const component = nav._component(target)
            if (!component)
                return null
            nav.stack.clear(StackView.Immediate)
            return nav.stack.push(component, {}, StackView.Immediate)
        })
    }
    // component: the screen's Component (or its address), made with properties.
    function push(component, properties) {
        return stack ? stack.push(component, properties || {}) : null
    }
    // Closes the current screen.
    function pop() {
        if (!stack || stack.depth <= 1)
            return false
        stack.pop()
        // The screen below gets the keys back, on the control it remembers
        // (the tile or button that opened the closed screen).
        const below = stack.currentItem
        if (below && !below.activeFocus)
            below.forceActiveFocus()
        return true
    }
    function back() { return pop() }
}
