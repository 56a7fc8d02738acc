import QtQuick
import QtQuick.Layouts
import Orvane.Shell

// The top bar of the library and account screens: icon, title, divider, the
// screen's own icon, an optional clear button and the back button.
Item {
    id: bar
    property string title: ""
    property string iconName: ""
    property bool clearable: false
    // The screen gives the focus back to it when something it showed goes.
    readonly property alias clearButton: clearButton
    signal clearRequested()

    implicitHeight: Sizes.h(15)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Sizes.w(2)
        anchors.rightMargin: Sizes.w(2)
        spacing: Sizes.w(1)

        Image {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            source: "qrc:/assets/images/icon.png"
            sourceSize.width: 80
            sourceSize.height: 80
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "barTitle"
            textFormat: Text.PlainText
            text: bar.title
            color: Theme.text
            font: Theme.headlineMedium
        }
        Rectangle {
            objectName: "barRule"
            Layout.preferredWidth: 1
            Layout.preferredHeight: Sizes.h(8)
            color: Theme.rule
        }
        LineIcon {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            name: bar.iconName
            color: Theme.icon
        }
        Item {
            Layout.fillWidth: true
        }
        BrowseIconButton {
            id: clearButton
            objectName: "clearButton"
            visible: bar.clearable
            lineIcon: "broom"
            onActivated: bar.clearRequested()
        }
        BrowseIconButton {
            objectName: "backButton"
            icon: "back"
            onActivated: Navigator.back()
        }
    }
}
