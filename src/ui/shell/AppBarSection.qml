import QtQuick
import Orvane.Shell
import QtQuick.Layouts

// The top bar shared by the live, movie and series sections: icon, product
// name, section picture, the search field with its buttons, an optional heart
// and the back button.
Item {
    id: bar
    // The section picture beside the product name.
    property url sectionPicture
    // The search field, the heart and the guide button are offered by the
    // screen that answers their signals.
    property bool hasSearch: false
    // The live bar always offers the search; the others only with hasSearch.
    property bool searchAlways: false
    property bool hasFavorite: false
    property bool favorite: false
    // Opens the programme guide (the live section's bars).
    property bool hasGuide: false
    // The field's whole text on every change, and "" on close.
    signal searchEdited(string text)
    signal favoriteToggled()
    signal guideRequested()

    property bool searchOpen: false
    readonly property alias searchText: field.text

    implicitHeight: Sizes.h(15)

    function _openSearch() {
        field.text = ""
        searchOpen = true
        // The field waits to be chosen; the focus stays where the button was.
        closeButton.forceActiveFocus()
    }
    function _closeSearch() {
        if (hasSearch)
            bar.searchEdited("")
        searchOpen = false
        field.text = ""
        searchButton.forceActiveFocus()
    }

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
            textFormat: Text.PlainText
            text: "Orvane Player"
            color: Theme.text
            font: Theme.headlineMedium
        }
        Rectangle {
            objectName: "barRule"
            Layout.preferredWidth: 1
            Layout.preferredHeight: 32
            color: Theme.rule
        }
        Image {
            objectName: "sectionPicture"
            Layout.preferredHeight: 40
            Layout.preferredWidth: 40 * (implicitWidth > 0 && implicitHeight > 0 ? implicitWidth / implicitHeight : 1)
            source: bar.sectionPicture
            sourceSize.height: 80
            fillMode: Image.PreserveAspectFit
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
        }
        TextBox {
            id: field
            objectName: "searchField"
            visible: bar.searchOpen
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.preferredHeight: Sizes.h(6.5)
            placeholderText: qsTr("Search Now...")
            placeholderTextColor: Theme.textFaint
            cornerRadius: height / 2
            fill: Theme.outline
            outline: Theme.searchOutline
            leftPadding: 16
            selectByMouse: true
            onTextChanged: {
                if (bar.searchOpen && bar.hasSearch)
                    bar.searchEdited(text)
            }
        }
        Item {
            visible: !bar.searchOpen
            Layout.fillWidth: true
            Layout.preferredWidth: 0
        }
        BrowseIconButton {
            id: closeButton
            objectName: "searchCloseButton"
            visible: bar.searchOpen
            icon: "close"
            onActivated: bar._closeSearch()
        }
        BrowseIconButton {
            id: searchButton
            objectName: "searchButton"
            visible: !bar.searchOpen && (bar.searchAlways || bar.hasSearch)
            icon: "search"
            onActivated: bar._openSearch()
        }
        BrowseIconButton {
            objectName: "guideButton"
            visible: bar.hasGuide
            icon: "calendar"
            onActivated: bar.guideRequested()
        }
        BrowseIconButton {
            objectName: "favoriteButton"
            visible: bar.hasFavorite
            icon: "heart"
            filled: bar.favorite
            onActivated: bar.favoriteToggled()
        }
        BrowseIconButton {
            objectName: "backButton"
            icon: "back"
            onActivated: Navigator.back()
        }
    }
}
