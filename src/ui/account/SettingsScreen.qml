pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Account

// The account, "Refresh All Data" (which follows a provider that moved) and
// signing out.
FocusScope {
    id: screen
    objectName: "SettingsScreen"

    readonly property bool _loading: AuthBloc.state === AuthBloc.AuthLoading
    readonly property bool _signedIn: AuthBloc.state === AuthBloc.AuthSuccess
    readonly property bool _narrow: width < 600
    readonly property alias controller: controller

    SettingsController {
        id: controller
        authBloc: AuthBloc
        liveCategories: LiveCatyBloc
        movieCategories: MovieCatyBloc
        seriesCategories: SeriesCatyBloc
        onReported: (outcome) => {
            switch (outcome) {
            case SettingsController.ContentRefreshed:
                Notifications.show(qsTr("Success"), qsTr("Content Refreshed Successfully"), Notifications.Success)
                break
            case SettingsController.AllUpdated:
                Notifications.show(qsTr("Success"), qsTr("All Data Updated Successfully"), Notifications.Success)
                break
            case SettingsController.NewServerNotResponding:
                Notifications.show(qsTr("Warning"), qsTr("New Server Not Responding - Keeping Current"), Notifications.Warning)
                break
            case SettingsController.UpdateFailed:
                Notifications.show(qsTr("Error"), qsTr("Update Failed - Keeping Current Connection"), Notifications.Error)
                break
            }
        }
    }

    // Both buttons sign out; the splash screen then finds no account.
    function _logout() {
        controller.logOut()
        Navigator.clearAndGo("/")
    }

    Rectangle {
        anchors.fill: parent
        gradient: Theme.decorBackground
    }

    Column {
        objectName: "updatingView"
        anchors.centerIn: parent
        visible: screen._loading
        spacing: 16
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: screen._loading
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("Updating...")
            color: Theme.text
            font: Theme.bodyMedium
        }
    }

    // The date and time of the account section, formed each time it is shown.
    property string _shownAt: ""
    function _stamp() {
        if (_signedIn)
            _shownAt = DeviceInfo.dateNowWelcome()
    }
    on_SignedInChanged: _stamp()
    Component.onCompleted: _stamp()

    Item {
        id: content
        objectName: "accountView"
        anchors.fill: parent
        visible: screen._signedIn
        AppBarSettings {
            id: bar
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: Sizes.h(15)
        }
        Flickable {
            id: sections
            objectName: "sections"
            anchors.top: bar.bottom
            anchors.bottom: footer.top
            anchors.left: parent.left
            anchors.right: parent.right
            clip: true
            interactive: screen._narrow
            contentWidth: width
            contentHeight: screen._narrow ? grid.height : height
            Grid {
                id: grid
                objectName: "sectionsGrid"
                width: sections.width
                columns: screen._narrow ? 1 : 2
                Item {
                    width: screen._narrow ? grid.width : grid.width / 2
                    height: screen._narrow ? info.implicitHeight + Sizes.h(6) : sections.height
                    Column {
                        id: info
                        objectName: "infoSection"
                        anchors.centerIn: parent
                        width: parent.width - Sizes.w(4)
                        spacing: Sizes.h(2.5)
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 10
                            Text {
                                textFormat: Text.PlainText
                                text: "👋"
                                font.pixelSize: Sizes.w(2.5)
                            }
                            Text {
                                objectName: "dateLine"
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: screen._shownAt
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.bold: true
                                font.pixelSize: Sizes.w(2)
                            }
                        }
                        Rectangle {
                            objectName: "durationBadge"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: AuthBloc.hasExpiry
                            width: badgeRow.implicitWidth + 24
                            height: badgeRow.implicitHeight + 12
                            radius: height / 2
                            color: Theme.badge
                            Row {
                                id: badgeRow
                                anchors.centerIn: parent
                                spacing: 6
                                LineIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Sizes.w(1.5)
                                    height: width
                                    name: "warning"
                                    color: Theme.icon
                                }
                                Text {
                                    objectName: "durationText"
                                    textFormat: Text.PlainText
                                    text: qsTr("Duration: %1").arg(AuthBloc.expiryText)
                                    color: Theme.text
                                    font.family: Theme.fontFamily
                                    font.bold: true
                                    font.pixelSize: Sizes.w(1.5)
                                }
                            }
                        }
                        SettingsLine {
                            objectName: "userLine"
                            anchors.horizontalCenter: parent.horizontalCenter
                            maxWidth: info.width
                            iconName: "user"
                            text: qsTr("User: %1").arg(AuthBloc.userName)
                        }
                        SettingsLine {
                            objectName: "passwordLine"
                            anchors.horizontalCenter: parent.horizontalCenter
                            maxWidth: info.width
                            iconName: "lock"
                            text: qsTr("Password: %1").arg(AuthBloc.maskedPassword)
                        }
                        SettingsLine {
                            objectName: "serverLine"
                            anchors.horizontalCenter: parent.horizontalCenter
                            maxWidth: info.width
                            iconName: AuthBloc.hasServerName ? "server" : "link"
                            text: AuthBloc.hasServerName ? qsTr("Server ID: ") + AuthBloc.serverName
                                                         : "Connection: Direct URL"
                        }
                        // The viewer's lineup: what is hidden, and the PIN.
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: Sizes.w(1)
                            CardButtonWatchMovie {
                                objectName: "hiddenAndLockedButton"
                                width: Sizes.w(24)
                                height: Sizes.h(9)
                                label: qsTr("Hidden And Locked")
                                onActivated: Navigator.push(hiddenAndLocked, {})
                            }
                            CardButtonWatchMovie {
                                objectName: "parentalLockButton"
                                width: Sizes.w(18)
                                height: Sizes.h(9)
                                label: qsTr("Parental Lock")
                                onActivated: Navigator.push(parentalLock, {})
                            }
                        }
                    }
                }
                Item {
                    width: screen._narrow ? grid.width : grid.width / 2
                    height: screen._narrow ? buttons.implicitHeight + Sizes.h(6) : sections.height
                    Column {
                        id: buttons
                        objectName: "buttonSection"
                        anchors.centerIn: parent
                        spacing: Sizes.h(2.5)
                        CardButtonWatchMovie {
                            objectName: "refreshButton"
                            width: Sizes.w(40)
                            height: Sizes.h(10)
                            label: qsTr("💡 Refresh All Data")
                            onActivated: controller.refreshData()
                        }
                        CardButtonWatchMovie {
                            objectName: "addUserButton"
                            width: Sizes.w(40)
                            height: Sizes.h(10)
                            label: qsTr("🙋♂️ Add New User")
                            onActivated: screen._logout()
                        }
                        CardButtonWatchMovie {
                            objectName: "logOutButton"
                            width: Sizes.w(40)
                            height: Sizes.h(10)
                            label: qsTr("🚪 Log Out")
                            onActivated: screen._logout()
                        }
                        // Video decoding on the graphics hardware where it is
                        // known to work; off decodes in software.
                        CardButtonWatchMovie {
                            objectName: "hardwareDecodingButton"
                            width: Sizes.w(40)
                            height: Sizes.h(10)
                            label: HardwareDecoding.enabled ? qsTr("🎞️ Hardware Decoding: On")
                                                            : qsTr("🎞️ Hardware Decoding: Off")
                            onActivated: HardwareDecoding.enabled = !HardwareDecoding.enabled
                        }
                    }
                }
            }
        }
        Row {
            id: footer
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Sizes.h(3)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            LineIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: Sizes.w(2.5)
                height: width
                name: "code"
                color: Theme.textMuted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("Created By :")
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: Sizes.w(1.5)
            }
            FocusControl {
                objectName: "vendorLink"
                anchors.verticalCenter: parent.verticalCenter
                width: linkText.implicitWidth
                height: linkText.implicitHeight
                focusRadius: 4
                onActivated: Qt.openUrlExternally(DeviceInfo.vendorPage("/"))
                Text {
                    id: linkText
                    textFormat: Text.PlainText
                    text: " Orvane Player"
                    color: Theme.link
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: Sizes.w(1.5)
                }
            }
        }
    }
    Component {
        id: hiddenAndLocked
        HiddenAndLockedScreen {}
    }
    Component {
        id: parentalLock
        ParentalLockScreen {}
    }
}
