import QtQuick
import Orvane.Shell
import Orvane.Details

// One series: its details, the favourite heart, the trailer and "Watch
// Seasons", which opens the seasons with the details as loaded.
FocusScope {
    id: screen
    objectName: "SerieContent"
    // The series' series_id and the list record chosen.
    required property string seriesId
    required property channelSerie channelSerie
    readonly property alias controller: controller
    readonly property alias layout: layout

    SerieContentController {
        id: controller
        auth: AuthBloc
        favorites: FavoritesCubit
        seriesId: screen.seriesId
        channelSerie: screen.channelSerie
    }

    Component { id: seasonsScreen; SerieSeasons {} }

    DetailsLayout {
        id: layout
        anchors.fill: parent
        focus: true
        seriesSection: true
        controller: controller
        loadingText: qsTr("Loading Series Information...")
        errorHeading: qsTr("Failed To Load Series Data")
        primaryLabel: qsTr("Watch Seasons")
        cards: [
            { label: qsTr("Director"), value: controller.director, icon: "person", expandable: false },
            { label: qsTr("Release Date"), value: controller.releaseDate, icon: "calendar", expandable: false },
            { label: qsTr("Cast"), value: controller.cast, icon: "people", expandable: true }
        ]
        onPrimaryChosen: Navigator.push(seasonsScreen, { details: controller.details, seriesId: screen.seriesId })
    }
}
