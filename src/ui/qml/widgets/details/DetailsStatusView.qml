import QtQuick
import QtQuick.Controls.Basic
import Orvane

// The details screens' waiting and failure views.
Item {
    id: root
    // "loading" or "error".
    property string kind: "loading"
    property string loadingText: ""
    property string errorHeading: ""
    readonly property string errorLine: "Please Check Your Internet Connection\nAnd Try Again."

    Rectangle {
        objectName: "loadingView"
        visible: root.kind === "loading"
        anchors.centerIn: parent
        width: loadingColumn.implicitWidth + 64
        height: loadingColumn.implicitHeight + 48
        radius: 18
        color: "#33FFFFFF"
        Column {
            id: loadingColumn
            anchors.centerIn: parent
            spacing: 16
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: root.visible && root.kind === "loading"
            }
            Text {
                objectName: "loadingText"
                textFormat: Text.PlainText
                text: root.loadingText
                color: "white"
                font: Theme.font(12, true)
            }
        }
    }

    Rectangle {
        objectName: "errorView"
        visible: root.kind === "error"
        anchors.centerIn: parent
        width: errorColumn.implicitWidth + 80
        height: errorColumn.implicitHeight + 56
        radius: 18
        color: "#26000000"
        border.color: "#E53935"
        border.width: 2
        Column {
            id: errorColumn
            anchors.centerIn: parent
            spacing: 14
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 32
                color: "#33E53935"
                BrowseIcon {
                    anchors.centerIn: parent
                    size: 34
                    name: "warning"
                    color: "#E53935"
                }
            }
            Text {
                objectName: "errorHeading"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: root.errorHeading
                color: "#E53935"
                font: Theme.font(14, true)
            }
            Text {
                objectName: "errorLine"
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: root.errorLine
                color: "#CCFFFFFF"
                font: Theme.font(11, false)
            }
        }
    }
}
