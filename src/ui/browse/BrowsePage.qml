import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Browse

// One design behind the category screens and the movie and series grids: the
// top bar with the search, then the list, empty or error view for the holder's
// state, and the scroll-to-top button. Each screen gives its texts, its holder
// and its tile.
FocusScope {
    id: page

    // What the screen's holder publishes now: still loading, or holding the
    // list this screen shows (and that list), or neither.
    property bool loading: false
    property bool hasList: false
    // The holder's list model.
    property CatalogueListModel model: null
    // The role of the name shown (the list searches each record's own name).
    property string nameRole: "name"
    // The role handed on when a tile is chosen, and the picture's role.
    property string idRole: ""
    property string pictureRole: ""

    property Component appBar: null
    property Component tile: null
    // Columns at the page's width, and cell width / cell height.
    property int columnCount: 3
    property real cellAspect: 5.0

    property string titleNoQuery: ""
    property string titleQueryPrefix: qsTr("Search Results For \"")
    property string countSuffix: " Categories"
    property bool liveBadge: false
    property string emptyHeading: ""
    property string emptyLineNoQuery: ""
    property string emptyLineWithQuery: qsTr("Try Searching With Different Keywords")
    property string errorHeading: qsTr("Failed To Load Data")
    property string errorLine: qsTr("Please Check Your Connection And Try Again")

    // The search text as last typed, lower-cased.
    readonly property string query: filter.query
    property bool topButtonHidden: true
    readonly property string title: query.length === 0 ? titleNoQuery : titleQueryPrefix + query + "\""
    readonly property string countText: filter.count + countSuffix
    // "loading", "list", "empty" or "error": what the content area shows.
    readonly property string view: loading ? "loading"
                                 : !hasList ? "error"
                                 : filter.count > 0 ? "list" : "empty"
    readonly property alias filter: filter
    readonly property alias grid: grid
    readonly property alias bar: barLoader.item
    readonly property int columns: grid.columns

    function openScreen(screen, properties) {
        return Navigator.push(screen, properties || {})
    }

    // The search action handed to the top bar.
    function search(text) {
        filter.query = text
    }
    // The focus never stays on a control the viewer cannot see (a tile of a
    // list view that a late answer replaced, the scroll-to-top button that
    // hid, a tile scrolled away by the wheel): it moves to a tile in view,
    // else to the top bar, so arrows work and Enter opens what is highlighted.
    function rescueFocus() {
        const focused = page.Window.activeFocusItem
        if (!focused || focused === page || !page.isAncestorOf(focused) || FocusNavigator.isShown(focused))
            return
        if (!(page.view === "list" && FocusNavigator.focusFirstShown(grid))
                && !FocusNavigator.focusFirstShown(barLoader))
            page.forceActiveFocus()
    }
    function isAncestorOf(item) {
        for (let p = item; p; p = p.parent)
            if (p === page)
                return true
        return false
    }
    // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
    onViewChanged: Qt.callLater(page.rescueFocus) // qmllint disable type

    function scrollToTop() {
        topButtonHidden = true
        toTop.from = grid.contentY
        toTop.to = grid.originY
        toTop.restart()
    }

    // No control takes the focus when the screen opens: the navigation stack
    // gives it to the screen itself. The first arrow then enters the screen,
    // Up into the top bar, the others into the tiles (or the bar when there
    // are none); afterwards arrows move between controls as everywhere else.
    // Coming back to the screen, the control that had the focus has it again.
    Keys.onPressed: (event) => {
        if (page.Window.activeFocusItem !== page)
            return
        const arrows = [Qt.Key_Up, Qt.Key_Down, Qt.Key_Left, Qt.Key_Right]
        if (arrows.indexOf(event.key) < 0)
            return
        const intoTiles = event.key !== Qt.Key_Up && page.view === "list"
        event.accepted = FocusNavigator.focusFirst(intoTiles ? grid : barLoader)
                         || FocusNavigator.focusFirst(page)
    }

    BrowseFilterModel {
        id: filter
        sourceModel: page.hasList ? page.model : null
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    Loader {
        id: barLoader
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Sizes.h(15)
        sourceComponent: page.appBar
        onLoaded: {
            item.hasSearch = true
            item.searchEdited.connect(page.search)
        }
    }

    Item {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: barLoader.bottom
        anchors.bottom: parent.bottom

        BusyIndicator {
            id: loadingIndicator
            objectName: "loadingIndicator"
            anchors.centerIn: parent
            running: page.view === "loading"
            visible: running
        }

        LoadProgressView {
            anchors.top: loadingIndicator.bottom
            anchors.topMargin: Sizes.h(2)
            anchors.horizontalCenter: parent.horizontalCenter
            running: loadingIndicator.running
        }

        BrowseMessageView {
            objectName: "emptyView"
            anchors.centerIn: parent
            visible: page.view === "empty"
            icon: "empty"
            tint: Theme.textMuted
            heading: page.emptyHeading
            line: page.query.length === 0 ? page.emptyLineNoQuery : page.emptyLineWithQuery
        }

        BrowseMessageView {
            objectName: "errorView"
            anchors.centerIn: parent
            visible: page.view === "error"
            icon: "warning"
            tint: Theme.errorTint
            heading: page.errorHeading
            line: page.errorLine
        }

        Item {
            id: listView
            objectName: "listView"
            anchors.fill: parent
            anchors.leftMargin: Sizes.w(2)
            anchors.rightMargin: Sizes.w(2)
            visible: page.view === "list"

            Item {
                id: header
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: Math.max(titleText.implicitHeight, badge.implicitHeight) + Sizes.h(2)
                Text {
                    id: titleText
                    objectName: "title"
                    anchors.left: parent.left
                    anchors.right: badge.left
                    anchors.rightMargin: Sizes.w(2)
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: page.title
                    color: Theme.text
                    font: Theme.headlineMedium
                    elide: Text.ElideRight
                }
                BrowseCountBadge {
                    id: badge
                    objectName: "countBadge"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.countText
                    live: page.liveBadge
                }
            }

            GridView {
                id: grid
                objectName: "grid"
                readonly property int columns: Math.max(1, page.columnCount)
                readonly property Item page: page
                property real lastContentY: 0
                // The scroll position the viewer moved to, without the
                // bounce of an overshoot past either end.
                readonly property real restingY: Math.max(originY,
                    Math.min(contentY, originY + Math.max(0, contentHeight - height)))
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                // Tiles overflow the grid's edge by their focus margin; the
                // surroundings stay visible.
                clip: true
                model: page.view === "list" ? filter : null
                cellWidth: width / columns
                cellHeight: cellWidth / page.cellAspect
                // Two rows beyond each edge are built ahead (between frames),
                // so arrow keys find the next row and scrolling meets ready tiles.
                cacheBuffer: Math.ceil(cellHeight * 2)
                boundsBehavior: Flickable.DragAndOvershootBounds
                reuseItems: true
                // Arrows move the keyboard focus between tiles (the window's
                // directional rule), not the view's current index.
                keyNavigationEnabled: false
                delegate: page.tile
                onRestingYChanged: {
                    // Toward the end shows the button, toward the start hides it.
                    if (restingY > lastContentY && page.topButtonHidden && !toTop.running)
                        page.topButtonHidden = false
                    else if (restingY < lastContentY && !page.topButtonHidden)
                        page.topButtonHidden = true
                    lastContentY = restingY
                }
                // A tile that scrolled away (wheel or drag) may be reused for
                // another record: the focus goes to one in view.
                onMovementEnded: page.rescueFocus()
                // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
                onContentYChanged: if (!moving) Qt.callLater(page.rescueFocus) // qmllint disable type
                NumberAnimation {
                    id: toTop
                    property bool focusAfter: false
                    // The first tile exists only once the top is in view.
                    onFinished: {
                        if (focusAfter)
                            FocusNavigator.focusFirst(grid)
                        focusAfter = false
                    }
                    target: grid
                    property: "contentY"
                    duration: 400
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1.0, 1.0]
                }
            }
        }
    }

    BrowseIconButton {
        id: topButton
        objectName: "scrollTopButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: Sizes.w(1)
        anchors.bottomMargin: Sizes.h(3)
        visible: !page.topButtonHidden && page.view === "list"
        // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
        onVisibleChanged: if (!visible) Qt.callLater(page.rescueFocus) // qmllint disable type
        icon: "up"
        iconSize: 30
        restColor: Theme.accent
        onActivated: {
            // The button goes at once; the keyboard continues from the first tile.
            toTop.focusAfter = activeFocus
            page.scrollToTop()
        }
    }
}
