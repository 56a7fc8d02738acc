pragma Singleton
import QtQuick

// Every colour, the gradients and the eight text levels shared by the screens.
QtObject {
    id: theme
    readonly property string fontFamily: "Montserrat"

    readonly property color accentLight: "#BE7DFB"
    readonly property color accent: "#9E47FF"
    readonly property color focus: theme.accentLight
    readonly property color dialogBackground: "#262435"
    readonly property color placeholder: "#4C4958"
    readonly property color backgroundStart: "#1E182C"
    readonly property color backgroundEnd: theme.dialogBackground
    // The dark end of the details screens' backdrop.
    readonly property color backgroundDeep: "#0F0C18"
    readonly property color dialogDeep: "#1C1828"
    readonly property color signInCard: "#D9262435"
    readonly property color toastBackground: "#E6262435"

    // Text, from the brightest to the faintest.
    readonly property color text: "#FFFFFF"
    readonly property color textSoft: "#CCFFFFFF"
    readonly property color textDim: "#B3FFFFFF"
    readonly property color textFaint: "#99FFFFFF"
    readonly property color textMuted: "#9E9E9E"
    readonly property color textDisabled: "grey"
    readonly property color fieldPlaceholder: "#8A8797"
    readonly property color link: "#64B5F6"
    // Line icons and the marks drawn in white.
    readonly property color icon: "#FFFFFF"

    // White glass over the dark background: fills, from the faintest up…
    readonly property color glassFaint: "#0DFFFFFF"
    readonly property color cardIdle: "#14FFFFFF"
    readonly property color glass: "#1AFFFFFF"
    readonly property color glassRaised: "#1FFFFFFF"
    readonly property color glassStrong: "#26FFFFFF"
    readonly property color tileBackground: "#2EFFFFFF"
    // …and outlines and rules.
    readonly property color guideOutline: "#22FFFFFF"
    readonly property color outline: "#33FFFFFF"
    readonly property color outlineStrong: "#40FFFFFF"
    readonly property color outlineBright: "#4DFFFFFF"
    readonly property color searchOutline: "#55FFFFFF"
    readonly property color sliderTrack: "#55FFFFFF"
    readonly property color rule: "#66FFFFFF"

    // Black shades laid over pictures and screens, from the lightest.
    readonly property color shadeFaint: "#26000000"
    readonly property color inputShade: "#33000000"
    readonly property color shadeMedium: "#59000000"
    readonly property color shade: "#66000000"
    readonly property color veilLight: "#80000000"
    readonly property color veil: "#99000000"
    readonly property color pictureFade: "#CC000000"
    readonly property color shadeDeep: "#E6000000"
    readonly property color videoBackground: "black"

    // The accent and the focus colour, translucent.
    readonly property color accentGlassFaint: "#269E47FF"
    readonly property color accentFaint: "#339E47FF"
    readonly property color accentFocusFill: "#409E47FF"
    readonly property color accentFill: "#4D9E47FF"
    readonly property color accentOutline: "#669E47FF"
    readonly property color focusFaint: "#33BE7DFB"
    readonly property color focusOutline: "#40BE7DFB"
    readonly property color focusFill: "#66BE7DFB"
    readonly property color focusBorder: "#99BE7DFB"

    // Live television and the player: red, and its translucent forms.
    readonly property color live: "#E53935"
    readonly property color liveText: "#FF8A80"
    readonly property color liveFaint: "#33E53935"
    readonly property color liveOutline: "#40E53935"
    readonly property color liveHighlight: "#66E53935"
    readonly property color liveBorder: "#99E53935"

    readonly property color success: "#CC2E7D32"
    readonly property color warning: "#CCEF6C00"
    readonly property color error: "#CCC62828"
    readonly property color errorTint: "#EF5350"
    readonly property color errorFill: "#59C62828"
    readonly property color errorOutline: "#80E57373"
    readonly property color warningIcon: "#FFB74D"

    readonly property color badge: "#FF9800"
    readonly property color badgeText: "black"
    readonly property color ratingStar: "#FFC107"
    readonly property color ratingStarEmpty: "#66FFFFFF"
    // The overview's "more" and "less" toggle.
    readonly property color expandTint: "#4CAF50"
    readonly property color collapseTint: "#FF5722"

    // Gradients: the trailer button, the home cards, the poster placeholder
    // and the fade under the details backdrop.
    readonly property color primaryStart: "#6366F1"
    readonly property color primaryEnd: "#8B5CF6"
    readonly property color cardStart: "#3A3150"
    readonly property color cardFocusStart: "#5A3A86"
    readonly property color cardFocusEnd: "#3C2460"
    // A home card while its count loads.
    readonly property color cardLoading: "#3A3845"
    readonly property color posterStart: "#2A2340"
    readonly property color posterEnd: "#0E0B16"
    readonly property color backdropFadeStart: "#80120E1C"
    readonly property color backdropFadeEnd: "#FF120E1C"

    // Left to right, behind the loading view, the intro and most screens.
    readonly property Gradient decorBackground: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: theme.backgroundStart }
        GradientStop { position: 1.0; color: theme.backgroundEnd }
    }
    readonly property Gradient accentGradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: theme.accentLight }
        GradientStop { position: 1.0; color: theme.accent }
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
