import QtQuick
import Orvane.Shell

// The sign-in screens' words for what the form and the sign-in report.
QtObject {
    // The television layout words a refused sign-in its own way.
    property bool tvLayout: false

    function show(notice: int) {
        switch (notice) {
        case SignInForm.InvalidLink:
            Notifications.show(qsTr("Error"), qsTr("Invalid URL Format!"), Notifications.Error)
            break
        case SignInForm.LinkParsed:
            Notifications.show(qsTr("Success"), qsTr("M3U Link Parsed Successfully!"), Notifications.Success)
            break
        case SignInForm.FieldsEmpty:
            Notifications.show(qsTr("Error"), qsTr("Please Fill All Fields!"), Notifications.Error)
            break
        case SignInForm.ServerNameUnknown:
            Notifications.show(qsTr("Login Failed"), qsTr("Invalid Server Name!"), Notifications.Info)
            break
        }
    }
    function loginFailed() {
        Notifications.show(qsTr("Login Failed"),
                           tvLayout ? qsTr("Please Check Your IPTV Credentials And Try Again !")
                                    : qsTr("Please Check Your Credentials And Try Again!"),
                           Notifications.Info)
    }
}
