import QtQuick
import Orvane.Shell

// Every result of one kind as a grid ("Show All N"), shown while that kind
// is the one asked for.
GridView {
    id: grid
    objectName: "allGrid"
    property int kind: -1
    property int shownKind: -1
    property real cardWidth: 100
    property real cardHeight: 100

    anchors.fill: parent
    visible: kind === shownKind
    clip: true
    cellWidth: cardWidth + Sizes.w(1)
    cellHeight: cardHeight + Sizes.w(1)
    cacheBuffer: cellHeight * 2
    reuseItems: true
    // Arrows move the keyboard focus between cards (the window's directional
    // rule), not the view's current index.
    keyNavigationEnabled: false
}
