pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Playback
import Orvane.Details

// The seasons of a series and the episodes of the chosen one. Choosing an
// episode plays it from the start and records the position reached.
FocusScope {
    id: screen
    objectName: "SerieSeasons"
    required property serieDetails details
    // The provider's id of the series ("" when not known).
    property string seriesId
    readonly property alias controller: controller
    readonly property alias seasonList: seasonList
    readonly property alias episodeList: episodeList
    readonly property bool signedIn: AuthBloc.state === AuthBloc.AuthSuccess

    SerieSeasonsController {
        id: controller
        auth: AuthBloc
        watching: WatchingCubit
        details: screen.details
        seriesId: screen.seriesId
    }

    // The player keeps the position reached in the series' Catch Up.
    function _playEpisode(index) {
        const request = controller.episodeRequest(index)
        if (request.valid) {
            _playedEpisode = index
            Playing.play(request)
        }
    }

    // The keys start on the first season; back from an episode, on that
    // episode, its season still chosen.
    function _focusRow(list, index) {
        if (index < 0)
            return false
        list.positionViewAtIndex(index, ListView.Contain)
        list.forceLayout()
        const row = list.itemAtIndex(index)
        if (row)
            row.forceActiveFocus()
        return row !== null
    }
    // The episode that was played, while its player is open (-1: none).
    property int _playedEpisode: -1
    function _focusChosen() {
        const played = _playedEpisode
        _playedEpisode = -1
        _focusRow(episodeList, played) || _focusRow(seasonList, Math.max(0, controller.selectedSeason))
    }
    // Back from an episode, as the screen comes back (not after its fade,
    // so a key pressed meanwhile is not undone).
    // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
    StackView.onActivating: if (_playedEpisode >= 0) Qt.callLater(_focusChosen) // qmllint disable type
    Component.onCompleted: Qt.callLater(_focusChosen) // qmllint disable type

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.backgroundStart }
            GradientStop { position: 1; color: Theme.backgroundDeep }
        }
    }

    // The top strip with the bar: no search, no heart.
    Rectangle {
        id: strip
        width: screen.width
        height: Sizes.h(15)
        visible: screen.signedIn
        z: 2
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.shadeDeep }
            GradientStop { position: 1; color: "transparent" }
        }
        AppBarSeries {
            anchors.fill: parent
        }
    }

    Item {
        id: body
        y: Sizes.h(15)
        width: screen.width
        height: screen.height - y
        visible: screen.signedIn

        CardMovieImagesBackground {
            anchors.fill: parent
            anchors.margins: 30
            pictures: controller.pictures
        }

        Column {
            objectName: "noSeasons"
            anchors.centerIn: parent
            visible: controller.seasonKeys.length === 0
            spacing: 14
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 84
                height: 84
                radius: 20
                color: Theme.accentFaint
                BrowseIcon {
                    anchors.centerIn: parent
                    size: 44
                    name: "tv"
                    color: Theme.accentLight
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: qsTr("No Season Found")
                color: Theme.text
                font: Theme.font(16, true)
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: qsTr("There Are No Seasons To Watch In This Series.")
                color: Theme.textDim
                font: Theme.font(11, false)
            }
        }

        Item {
            id: content
            objectName: "seasonsContent"
            anchors.fill: parent
            anchors.margins: 30
            visible: controller.seasonKeys.length > 0
            opacity: 0
            property real offset: 0.3
            transform: Translate { y: content.offset * content.height }

            Column {
                id: header
                width: parent.width
                spacing: 10
                Row {
                    spacing: 16
                    Text {
                        objectName: "seriesName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: controller.seriesName
                        textFormat: Text.PlainText
                        color: Theme.text
                        style: Text.Raised
                        styleColor: Theme.shade
                        font.family: Theme.fontFamily
                        font.bold: true
                        font.pointSize: 32
                    }
                    SeasonBadge {
                        objectName: "seasonCount"
                        anchors.verticalCenter: parent.verticalCenter
                        text: controller.seasonCountText
                    }
                    SeasonBadge {
                        objectName: "seasonBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        text: controller.seasonBadgeText
                    }
                }
                Rectangle {
                    width: 80
                    height: 5
                    radius: 2.5
                    gradient: Theme.accentGradient
                }
            }

            Row {
                y: header.height + 24
                width: parent.width
                height: parent.height - y
                spacing: 24

                Column {
                    width: Sizes.w(25)
                    height: parent.height
                    spacing: 12
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("Seasons")
                        color: Theme.text
                        font: Theme.font(14, true)
                    }
                    ListView {
                        id: seasonList
                        objectName: "seasonList"
                        width: parent.width
                        height: parent.height - 40
                        clip: true
                        topMargin: Sizes.focusRoom
                        bottomMargin: Sizes.focusRoom
                        spacing: 10
                        // The window's arrows move the focus, not the view's index.
                        keyNavigationEnabled: false
                        model: controller.seasonKeys
                        delegate: FocusControl {
                            id: seasonRow
                            objectName: "seasonRow"
                            required property int index
                            required property string modelData
                            readonly property bool selected: index === controller.selectedSeason
                            x: Sizes.focusRoom
                            width: ListView.view.width - 2 * Sizes.focusRoom
                            height: 56
                            focusRadius: 12
                            onActivated: controller.selectSeason(index)
                            Rectangle {
                                anchors.fill: parent
                                radius: Sizes.radiusBox
                                gradient: seasonRow.selected ? Theme.accentGradient : null
                                color: seasonRow.selected ? "transparent" : Theme.glass
                                border.color: seasonRow.selected ? Theme.accentLight : "transparent"
                                border.width: 2
                                opacity: seasonRow.selected ? 1 : 0.7
                                Behavior on opacity { NumberAnimation { duration: 200 } }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                x: 18
                                text: qsTr("Season ") + seasonRow.modelData
                                textFormat: Text.PlainText
                                color: seasonRow.selected ? Theme.text : Theme.textDim
                                font: Theme.font(12, seasonRow.selected)
                            }
                        }
                    }
                }

                Column {
                    width: parent.width - Sizes.w(25) - 24
                    height: parent.height
                    spacing: 12
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("Episodes")
                        color: Theme.text
                        font: Theme.font(14, true)
                    }
                    Item {
                        width: parent.width
                        height: parent.height - 40
                        Column {
                            objectName: "noEpisodes"
                            anchors.centerIn: parent
                            visible: controller.episodes.count === 0
                            spacing: 10
                            BrowseIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                size: 44
                                name: "film"
                                color: Theme.textMuted
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                textFormat: Text.PlainText
                                text: qsTr("No Episodes Found")
                                color: Theme.text
                                font: Theme.font(14, true)
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                textFormat: Text.PlainText
                                text: qsTr("There Are No Episodes In This Season")
                                color: Theme.textDim
                                font: Theme.font(11, false)
                            }
                        }
                        ListView {
                            id: episodeList
                            objectName: "episodeList"
                            anchors.fill: parent
                            visible: controller.episodes.count > 0
                            clip: true
                            topMargin: Sizes.focusRoom
                            bottomMargin: Sizes.focusRoom
                            spacing: 12
                            keyNavigationEnabled: false
                            model: controller.episodes
                            delegate: EpisodeCard {
                                x: Sizes.focusRoom
                                width: ListView.view.width - 2 * Sizes.focusRoom
                                selected: index === controller.selectedEpisode
                                onActivated: screen._playEpisode(index)
                            }
                        }
                    }
                }
            }
        }
    }

    ParallelAnimation {
        running: true
        NumberAnimation {
            target: content
            property: "opacity"
            from: 0
            to: 1
            duration: 800
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: content
            property: "offset"
            from: 0.3
            to: 0
            duration: 1000
            easing.type: Easing.OutBack
        }
    }
}
