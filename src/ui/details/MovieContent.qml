import QtQuick
import Orvane.Shell
import Orvane.Playback
import Orvane.Details

// One movie: its details, the favourite heart, the trailer and "Watch Now",
// which plays it from the start (the player keeps the position reached).
FocusScope {
    id: screen
    objectName: "MovieContent"
    // The movie's stream_id ("" when it had none) and the list record chosen.
    required property string movieId
    required property channelMovie channelMovie
    readonly property alias controller: controller
    readonly property alias layout: layout

    MovieContentController {
        id: controller
        auth: AuthBloc
        favorites: FavoritesCubit
        watching: WatchingCubit
        movieId: screen.movieId
        channelMovie: screen.channelMovie
    }

    DetailsLayout {
        id: layout
        anchors.fill: parent
        focus: true
        controller: controller
        loadingText: qsTr("Loading Movie Information...")
        errorHeading: qsTr("Failed To Load Movie Data")
        primaryLabel: qsTr("Watch Now")
        cards: [
            { label: qsTr("Director"), value: controller.director, icon: "person", expandable: false },
            { label: qsTr("Release Date"), value: controller.releaseDate, icon: "calendar", expandable: false },
            { label: qsTr("Duration"), value: controller.duration, icon: "clock", expandable: false },
            { label: qsTr("Cast"), value: controller.cast, icon: "people", expandable: true }
        ]
        onPrimaryChosen: {
            const request = controller.playbackRequest()
            if (request.valid)
                Playing.play(request)
        }
    }
}
