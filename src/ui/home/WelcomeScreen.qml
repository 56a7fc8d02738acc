import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Home

// The signed-in viewer's hub: the three catalogues with their numbers of
// categories, three actions, the account's expiry and the terms link.
FocusScope {
    id: screen
    objectName: "WelcomeScreen"

    function _open(route) {
        Navigator.goNamed(route)
    }

    // Each catalogue card: "initial", "loading" or "success" of its holder.
    readonly property string liveStatus: LiveCatyBloc.state === LiveCatyBloc.LiveCatySuccess ? "success"
                                       : LiveCatyBloc.state === LiveCatyBloc.LiveCatyLoading ? "loading" : "initial"
    readonly property string moviesStatus: MovieCatyBloc.state === MovieCatyBloc.MovieCatySuccess ? "success"
                                         : MovieCatyBloc.state === MovieCatyBloc.MovieCatyLoading ? "loading" : "initial"
    readonly property string seriesStatus: SeriesCatyBloc.state === SeriesCatyBloc.SeriesCatySuccess ? "success"
                                         : SeriesCatyBloc.state === SeriesCatyBloc.SeriesCatyLoading ? "loading" : "initial"

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    AppBarWelcome {
        id: appBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Sizes.h(15)
        onSettingsRequested: screen._open("/settings")
        onSearchRequested: screen._open("/search")
    }

    Row {
        id: body
        anchors.top: appBar.bottom
        anchors.bottom: terms.top
        anchors.bottomMargin: Sizes.h(3)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Sizes.w(2.5)
        anchors.rightMargin: Sizes.w(2.5)
        spacing: Sizes.w(2)
        readonly property real share: (width - spacing) / 10

        Item {
            width: body.share * 7
            height: body.height
            SectionTitle {
                id: contentsTitle
                text: qsTr("Contents")
                barColor: Theme.accent
            }
            Row {
                anchors.top: contentsTitle.bottom
                anchors.topMargin: Sizes.h(2.5)
                anchors.bottom: parent.bottom
                width: parent.width
                spacing: 15
                readonly property real cardWidth: (width - 2 * spacing) / 3
                CardWelcomeTv {
                    id: liveCard
                    objectName: "liveCard"
                    focus: true
                    width: parent.cardWidth
                    height: parent.height
                    status: screen.liveStatus
                    count: LiveCatyBloc.categories.count
                    picture: "qrc:/assets/images/live-stream.png"
                    title: qsTr("LIVE TV")
                    errorText: qsTr("Live TV Error")
                    onActivated: screen._open("/categories-live")
                }
                CardWelcomeTv {
                    objectName: "movieCard"
                    width: parent.cardWidth
                    height: parent.height
                    status: screen.moviesStatus
                    count: MovieCatyBloc.categories.count
                    picture: "qrc:/assets/images/film-reel.png"
                    title: qsTr("Movies")
                    errorText: qsTr("Movies Error")
                    onActivated: screen._open("/categories-movie")
                }
                CardWelcomeTv {
                    objectName: "seriesCard"
                    width: parent.cardWidth
                    height: parent.height
                    status: screen.seriesStatus
                    count: SeriesCatyBloc.categories.count
                    picture: "qrc:/assets/images/clapperboard.png"
                    title: qsTr("Series")
                    errorText: qsTr("Series Error")
                    onActivated: screen._open("/categories-series")
                }
            }
        }

        Item {
            width: body.share * 3
            height: body.height
            SectionTitle {
                id: actionsTitle
                text: qsTr("Actions")
                barColor: Theme.badge
            }
            Column {
                anchors.top: actionsTitle.bottom
                anchors.topMargin: Sizes.h(2.5)
                anchors.bottom: parent.bottom
                width: parent.width
                spacing: 10
                readonly property real cardHeight: (height - 2 * spacing) / 3
                CardWelcomeSetting {
                    objectName: "catchUpCard"
                    width: parent.width
                    height: parent.cardHeight
                    title: qsTr("Catch Up")
                    iconName: "history"
                    onActivated: screen._open("/catchup")
                }
                CardWelcomeSetting {
                    objectName: "favouritesCard"
                    width: parent.width
                    height: parent.cardHeight
                    title: qsTr("Favourites")
                    iconName: "heart"
                    onActivated: screen._open("/favourite")
                }
                CardWelcomeSetting {
                    objectName: "settingsCard"
                    width: parent.width
                    height: parent.cardHeight
                    title: qsTr("Settings")
                    iconName: "gear"
                    onActivated: screen._open("/settings")
                }
            }
        }
    }

    Row {
        id: terms
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Sizes.h(3)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: qsTr("By Using This Application, You Agree To The")
            color: Theme.textSoft
            font: Theme.font(13, false)
        }
        FocusControl {
            id: termsLink
            objectName: "termsLink"
            anchors.verticalCenter: parent.verticalCenter
            width: termsText.implicitWidth
            height: termsText.implicitHeight
            focusRadius: 4
            onActivated: Qt.openUrlExternally(DeviceInfo.vendorPage("/terms.html"))
            Text {
                id: termsText
                textFormat: Text.PlainText
                text: qsTr("Terms Of Services")
                color: Theme.link
                font.family: Theme.fontFamily
                font.pixelSize: Sizes.sp(13)
                font.underline: true
            }
        }
    }

    Component.onCompleted: {
        // The library of the account stored now; neither call is waited for.
        FavoritesCubit.initialData()
        WatchingCubit.initialData()
        // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
        Qt.callLater(_focusStart) // qmllint disable type
    }
    // The live card takes the first focus, once: when the screen is in the
    // window, and again if its opening took the focus away before any key.
    property bool _focusPlaced: false
    function _focusStart() {
        if (_focusPlaced || !screen.visible)
            return
        liveCard.forceActiveFocus()
        _focusPlaced = liveCard.activeFocus
    }
    StackView.onActivated: _focusStart()
}
