pragma ComponentBehavior: Bound
import QtQuick
import Orvane.Shell
import Orvane.Details

// What the movie and series details screens share: the top bar with the
// heart, the loading and error views, and the details over the slideshow:
// poster and stars, title, information cards and the action row. The details
// rise and fade in once, from the moment the screen opens.
FocusScope {
    id: layout
    objectName: "detailsLayout"
    required property DetailsController controller
    property bool seriesSection: false
    property string loadingText: ""
    property string errorHeading: ""
    // The information cards before "Genre" and "Plot": {label, value, icon, expandable}.
    property var cards: []
    property string primaryLabel: ""
    // Entrance timings (tests may shorten them).
    property int fadeDuration: 800
    property int slideDuration: 1000

    readonly property bool signedIn: AuthBloc.state === AuthBloc.AuthSuccess
    readonly property alias primaryButton: primaryButton
    readonly property alias trailerButton: trailerButton
    readonly property alias background: background
    readonly property alias detailsView: detailsView
    readonly property alias bar: bar

    signal primaryChosen()

    // Opens the trailer dialog over the screen; it goes away when closed.
    function openTrailer(reference) {
        const dialog = trailerDialog.createObject(layout, { reference: reference })
        // (A Loader's item is typed QObject; here it is always an Item.)
        dialog.open() // qmllint disable type
        return dialog
    }

    Component {
        id: trailerDialog
        DialogTrailerYoutube {}
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.backgroundStart }
            GradientStop { position: 1; color: Theme.backgroundDeep }
        }
    }

    Item {
        id: detailsView
        objectName: "detailsView"
        width: layout.width
        height: layout.height
        visible: layout.signedIn && layout.controller.status === DetailsController.Ready
        opacity: 0
        // Slides up into place from 30% of its height below.
        property real offset: 0.3
        transform: Translate { y: detailsView.offset * detailsView.height }

        CardMovieImagesBackground {
            id: background
            pictures: layout.controller.pictures
        }

        Row {
            x: 0
            y: Sizes.h(15)
            width: parent.width
            height: parent.height - y

            Item {
                width: Sizes.w(25)
                height: parent.height
                CardMovieImageRate {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: Sizes.h(2)
                    picture: layout.controller.poster
                    rating: layout.controller.rating
                }
            }

            Flickable {
                id: scroller
                objectName: "detailsScroller"
                width: parent.width - Sizes.w(25) - Sizes.w(3)
                height: parent.height
                contentHeight: column.implicitHeight + Sizes.h(4)
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: column
                    x: Sizes.focusRoom
                    width: scroller.width - 2 * Sizes.focusRoom
                    y: Sizes.h(2)
                    spacing: Sizes.h(1.6)

                    Text {
                        objectName: "detailsTitle"
                        width: parent.width
                        text: layout.controller.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.text
                        font: Qt.font({ family: Theme.fontFamily, weight: Font.Black, pixelSize: Sizes.sp(22) })
                    }
                    Rectangle {
                        width: 80
                        height: 5
                        radius: 2.5
                        gradient: Theme.accentGradient
                    }
                    // The actions come before the information cards: the main
                    // action has the focus on opening and must be in view
                    // then, however long the cast and the plot.
                    Row {
                        id: actions
                        width: column.width
                        spacing: 16
                        readonly property bool hasTrailer: layout.controller.trailer.length > 0
                        DetailsActionButton {
                            id: trailerButton
                            objectName: "trailerButton"
                            visible: actions.hasTrailer
                            width: (actions.width - actions.spacing) / 2
                            label: qsTr("Watch Trailer")
                            primary: false
                            onActivated: layout.openTrailer(layout.controller.trailer)
                        }
                        DetailsActionButton {
                            id: primaryButton
                            objectName: "primaryButton"
                            width: actions.hasTrailer ? (actions.width - actions.spacing) / 2 : actions.width
                            label: layout.primaryLabel
                            onActivated: layout.primaryChosen()
                        }
                    }
                    Repeater {
                        model: layout.cards
                        delegate: CardInfoMovie {
                            required property var modelData
                            width: column.width
                            label: modelData.label
                            value: modelData.value
                            icon: modelData.icon
                            expandable: modelData.expandable
                        }
                    }
                    CardInfoMovie {
                        objectName: "genreCard"
                        width: column.width
                        label: qsTr("Genre")
                        value: layout.controller.genre
                        icon: "film"
                    }
                    CardInfoMovie {
                        objectName: "plotCard"
                        width: column.width
                        label: qsTr("Plot")
                        value: layout.controller.plot
                        icon: "lines"
                        expandable: true
                    }
                }
            }
        }
    }

    DetailsStatusView {
        objectName: "statusView"
        x: 0
        y: Sizes.h(15)
        width: layout.width
        height: layout.height - y
        visible: layout.signedIn && layout.controller.status !== DetailsController.Ready
        kind: layout.controller.status === DetailsController.Failed ? "error" : "loading"
        loadingText: layout.loadingText
        errorHeading: layout.errorHeading
    }

    // The top strip, dark at its top and clear at its bottom.
    Rectangle {
        width: layout.width
        height: Sizes.h(15)
        visible: layout.signedIn
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.shadeDeep }
            GradientStop { position: 1; color: "transparent" }
        }
        AppBarSection {
            id: bar
            anchors.fill: parent
            sectionPicture: layout.seriesSection ? "qrc:/assets/images/clapperboard.png"
                                                 : "qrc:/assets/images/film-reel.png"
            favorite: layout.controller.favorite
            hasFavorite: true
            onFavoriteToggled: layout.controller.toggleFavorite()
        }
    }

    ParallelAnimation {
        id: entrance
        running: true
        NumberAnimation {
            target: detailsView
            property: "opacity"
            from: 0
            to: 1
            duration: layout.fadeDuration
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: detailsView
            property: "offset"
            from: 0.3
            to: 0
            duration: layout.slideDuration
            easing.type: Easing.OutBack
        }
    }

    // With the details in, the main action waits under the keys.
    Connections {
        target: layout.controller
        function onStatusChanged() {
            if (layout.controller.status === DetailsController.Ready)
                // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
                Qt.callLater(function() { primaryButton.forceActiveFocus() }) // qmllint disable type
        }
    }

    Component.onCompleted: layout.controller.load()
}
