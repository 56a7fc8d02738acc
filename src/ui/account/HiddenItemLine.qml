import QtQuick
import Orvane.Shell
import Orvane.Account

// One hidden category or channel: its name, its kind and "Show".
Item {
    id: line
    required property int index
    required property var modelData
    signal showRequested(int row)

    height: 64

    function focusButton() { showButton.forceActiveFocus() }

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusBox
        color: Theme.cardIdle
        border.width: 1
        border.color: Theme.outline
    }
    Column {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: showButton.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "hiddenName"
            width: parent.width
            textFormat: Text.PlainText
            text: String(line.modelData.name)
            color: Theme.text
            font: Theme.bodyMedium
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: line.modelData.section + " · " + (line.modelData.channel ? qsTr("Channel") : qsTr("Category"))
            color: Theme.textDim
            font: Theme.font(9, false)
            elide: Text.ElideRight
        }
    }
    DialogButton {
        id: showButton
        objectName: "showButton"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        label: qsTr("Show")
        onActivated: line.showRequested(line.index)
    }
}
