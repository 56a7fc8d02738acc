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
    // Called with the field's whole text on every change, and with "" on close.
    property var searchAction: null
    // The live bar always offers the search; the others only with an action.
    property bool searchAlways: false
    property bool favorite: false
    property var favoriteAction: null
    // Opens the programme guide (the live section's bars).
    property var guideAction: null

    property bool searchOpen: false
    readonly property alias searchText: field.text
    readonly property bool _hasSearch: typeof searchAction === "function"

    implicitHeight: Sizes.h(15)

    function _openSearch() {
        field.text = ""
        searchOpen = true
        // The field waits to be chosen; the focus stays where the button was.
        closeButton.forceActiveFocus()
    }
    function _closeSearch() {
        if (_hasSearch)
            // (The caller hands in a function; such a property is typed var.)
            searchAction("") // qmllint disable type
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
                if (bar.searchOpen && bar._hasSearch)
                    // (The caller hands in a function; such a property is typed var.)
                    bar.searchAction(text) // qmllint disable type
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
            visible: !bar.searchOpen && (bar.searchAlways || bar._hasSearch)
            icon: "search"
            onActivated: bar._openSearch()
        }
        BrowseIconButton {
            objectName: "guideButton"
            visible: typeof bar.guideAction === "function"
            icon: "calendar"
            // (The caller hands in a function; such a property is typed var.)
            onActivated: bar.guideAction() // qmllint disable type
        }
        BrowseIconButton {
            objectName: "favoriteButton"
            visible: typeof bar.favoriteAction === "function"
            icon: "heart"
            filled: bar.favorite
            // (The caller hands in a function; such a property is typed var.)
            onActivated: bar.favoriteAction() // qmllint disable type
        }
        BrowseIconButton {
            objectName: "backButton"
            icon: "back"
            onActivated: {
                // The full-screen flag belongs to the live channels screen; leaving
                // any section clears it first.
                VideoCubit.changeUrlVideo(false)
                Navigator.back()
            }
        }
    }
}
