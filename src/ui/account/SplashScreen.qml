import QtQuick
import Orvane.Shell
import Orvane.Account

// The first route: the loading view while the stored account is read, then
// the home screen (with an account) or sign-in, after the splash wait.
Item {
    id: screen
    objectName: "SplashScreen"

    LoadingWidget {
        anchors.fill: parent
        authState: AuthBloc.state
        onWidthChanged: console.debug("Width: " + Sizes.windowWidth)
    }

    SplashController {
        id: controller
        objectName: "splashController"
        authBloc: AuthBloc
        tv: DeviceInfo.isTv(Sizes.windowWidth, Sizes.windowHeight)
        delayMs: StartTimings.splashDelayMs
        // The splash leaves the history: Back from the next screen does not return here.
        onNavigate: (route) => Navigator.replaceNamed(route)
    }

    Component.onCompleted: {
        console.debug("Width: " + Sizes.windowWidth)
        // After the first frame: ask for the orientation of the layout, then
        // for the stored account.
        // (Qt.callLater is typed as a JS value in Qt 6.4, not a method.)
        Qt.callLater(function() { // qmllint disable type
            DeviceInfo.requestOrientation(controller.tv)
            controller.start()
        })
    }
}
