import QtQuick
import Orvane.Shell

// Every result of one kind of a search ("Show All N") as a grid of the same
// cards the search screen shows. Back returns to the "Show All" pressed.
FocusScope {
    id: page
    objectName: "SearchAllScreen"

    property string heading: ""
    property CatalogueListModel model: null
    // The search screen's card for the kind (it opens what it shows).
    property Component card: null
    property real cardWidth: 100
    property real cardHeight: 100

    // The first card takes the focus once the grid has laid it out; on a
    // slow display that may be a few frames after the screen appeared.
    function focusFirstCard() {
        grid.forceLayout()
        if (!FocusNavigator.focusFirst(grid) && focusRetry.tries++ < 40)
            focusRetry.start()
    }
    Timer {
        id: focusRetry
        property int tries: 0
        interval: 50
        onTriggered: page.focusFirstCard()
    }
    // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
    Component.onCompleted: Qt.callLater(page.focusFirstCard) // qmllint disable type

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    Text {
        id: title
        objectName: "allTitle"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Sizes.w(2.5)
        anchors.rightMargin: Sizes.w(2.5)
        height: Sizes.h(12)
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: page.heading
        color: Theme.text
        font: Theme.headlineMedium
        elide: Text.ElideRight
    }

    GridView {
        id: grid
        objectName: "allGrid"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: title.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: Sizes.w(2.5)
        anchors.rightMargin: Sizes.w(2.5)
        clip: true
        cellWidth: page.cardWidth + Sizes.w(1)
        cellHeight: page.cardHeight + Sizes.w(1)
        cacheBuffer: cellHeight * 2
        reuseItems: true
        // Arrows move the keyboard focus between cards (the window's
        // directional rule), not the view's current index.
        keyNavigationEnabled: false
        model: page.model
        delegate: page.card
    }
}
