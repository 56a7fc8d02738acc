import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Details

// The details screens' waiting and failure views.
Item {
    id: root
    // "loading" or "error".
    property string kind: "loading"
    property string loadingText: ""
    property string errorHeading: ""
    readonly property string errorLine: qsTr("Please Check Your Internet Connection\nAnd Try Again.")

    Rectangle {
        objectName: "loadingView"
        visible: root.kind === "loading"
        anchors.centerIn: parent
        width: loadingColumn.implicitWidth + 64
        height: loadingColumn.implicitHeight + 48
        radius: Sizes.radiusDialog
        color: Theme.outline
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
                color: Theme.text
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
        radius: Sizes.radiusDialog
        color: Theme.shadeFaint
        border.color: Theme.live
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
                color: Theme.liveFaint
                BrowseIcon {
                    anchors.centerIn: parent
                    size: 34
                    name: "warning"
                    color: Theme.live
                }
            }
            Text {
                objectName: "errorHeading"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: root.errorHeading
                color: Theme.live
                font: Theme.font(14, true)
            }
            Text {
                objectName: "errorLine"
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: root.errorLine
                color: Theme.textSoft
                font: Theme.font(11, false)
            }
        }
    }
}
