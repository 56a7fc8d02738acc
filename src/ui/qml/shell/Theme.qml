pragma Singleton
import QtQuick

// Colours, the background gradient and the eight text levels shared by every screen.
QtObject {
    readonly property string fontFamily: "Montserrat"

    readonly property color accentLight: "#BE7DFB"
    readonly property color accent: "#9E47FF"
    readonly property color focus: "#BE7DFB"
    readonly property color dialogBackground: "#262435"
    readonly property color placeholder: "#4C4958"
    readonly property color backgroundStart: "#1E182C"
    readonly property color backgroundEnd: "#262435"
    readonly property color text: "#FFFFFF"
    readonly property color textDim: "#B3FFFFFF"

    readonly property color success: "#CC2E7D32"
    readonly property color warning: "#CCEF6C00"
    readonly property color error: "#CCC62828"

    // Left to right, behind the loading view, the intro and most screens.
    readonly property Gradient decorBackground: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#1E182C" }
        GradientStop { position: 1.0; color: "#262435" }
    }
    readonly property Gradient accentGradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#BE7DFB" }
        GradientStop { position: 1.0; color: "#9E47FF" }
    }

    // Six bold levels from 24 down to 14 text units and two regular ones.
    readonly property font displayLarge: Qt.font({ family: fontFamily, weight: Font.Bold, pixelSize: Sizes.sp(24) })
    readonly property font displayMedium: Qt.font({ family: fontFamily, weight: Font.Bold, pixelSize: Sizes.sp(22) })
    readonly property font displaySmall: Qt.font({ family: fontFamily, weight: Font.Bold, pixelSize: Sizes.sp(20) })
    readonly property font headlineMedium: Qt.font({ family: fontFamily, weight: Font.Bold, pixelSize: Sizes.sp(18) })
    readonly property font headlineSmall: Qt.font({ family: fontFamily, weight: Font.Bold, pixelSize: Sizes.sp(16) })
    readonly property font titleMedium: Qt.font({ family: fontFamily, weight: Font.Bold, pixelSize: Sizes.sp(14) })
    readonly property font bodyLarge: Qt.font({ family: fontFamily, weight: Font.Normal, pixelSize: Sizes.sp(18) })
    readonly property font bodyMedium: Qt.font({ family: fontFamily, weight: Font.Normal, pixelSize: Sizes.sp(16) })

    // A text level resized, for the screens that adjust size or weight.
    function font(sizeUnits, bold) {
        return Qt.font({ family: fontFamily, weight: bold ? Font.Bold : Font.Normal,
                         pixelSize: Sizes.sp(sizeUnits) })
    }
}
