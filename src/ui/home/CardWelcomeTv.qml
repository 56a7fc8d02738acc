import QtQuick
import QtQuick.Controls.Basic
import Orvane.Shell
import Orvane.Home

// A catalogue card of the home screen, drawn from its category holder: a
// spinner while loading, the picture, title and number of categories once
// loaded, and the error text before any load has started.
FocusControl {
    id: card
    // "initial", "loading" or "success" (of its holder).
    property string status: "initial"
    property int count: 0
    property string picture: ""
    property string title: ""
    property string errorText: ""
    readonly property bool selectable: status === "success"

    focusRadius: 16
    enabled: true

    function activate() {
        if (selectable)
            activated()
    }

    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusPanel
        visible: card.status === "success"
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: card.activeFocus ? Theme.cardFocusStart : Theme.cardStart }
            GradientStop { position: 1.0; color: card.activeFocus ? Theme.cardFocusEnd : Theme.backgroundEnd }
        }
        border.width: card.activeFocus ? 0 : 1
        border.color: Theme.outline
    }
    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusPanel
        visible: card.status === "loading"
        color: Theme.cardLoading
    }
    Rectangle {
        anchors.fill: parent
        radius: Sizes.radiusPanel
        visible: card.status !== "success" && card.status !== "loading"
        color: Theme.errorFill
        border.color: Theme.errorOutline
        border.width: 1
    }

    BusyIndicator {
        objectName: "cardSpinner"
        anchors.centerIn: parent
        width: 36; height: 36
        visible: card.status === "loading"
        running: visible
        palette.dark: Theme.accentLight
    }

    Column {
        anchors.centerIn: parent
        spacing: Sizes.h(1.5)
        visible: card.status === "success"
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Sizes.w(8)
            height: Sizes.w(8)
            source: card.picture
            sourceSize.width: 256
            sourceSize.height: 256
            fillMode: Image.PreserveAspectFit
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: card.title
            color: Theme.text
            font: Theme.displaySmall
        }
        Text {
            objectName: "cardCount"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("\u25CF %1 Categories").arg(card.count)
            color: Theme.textSoft
            font: Theme.font(14, false)
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: Sizes.h(1.5)
        visible: card.status !== "success" && card.status !== "loading"
        LineIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40; height: 40
            name: "warning"
            color: Theme.warningIcon
        }
        Text {
            objectName: "cardError"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: card.errorText
            color: Theme.text
            font: Theme.headlineSmall
        }
    }
}
