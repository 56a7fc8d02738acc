import QtQuick
import Orvane.Shell
import Orvane.Account
import Orvane.Home
import Orvane.Browse
import Orvane.Library

// The screens opened by name. Created on the engine's loader thread after the
// first screen is up, so compiling every feature never holds up the window.
QtObject {
    readonly property var table: ({
        "/": splash,
        "/intro": intro,
        "/register": register,
        "/register-tv": registerTv,
        "/welcome": welcome,
        "/categories-live": liveCategories,
        "/categories-movie": movieCategories,
        "/categories-series": seriesCategories,
        "/settings": settings,
        "/favourite": favourite,
        "/catchup": catchUp,
        "/search": search
    })

    property Component splash: SplashRoute {}
    property Component intro: Component { IntroScreen {} }
    property Component register: Component { RegisterScreen {} }
    property Component registerTv: Component { RegisterUserTv {} }
    property Component welcome: Component { WelcomeScreen {} }
    property Component liveCategories: Component { LiveCategoriesScreen {} }
    property Component movieCategories: Component { MovieCategoriesScreen {} }
    property Component seriesCategories: Component { SeriesCategoriesScreen {} }
    property Component settings: Component { SettingsScreen {} }
    property Component favourite: Component { FavouriteScreen {} }
    property Component catchUp: Component { CatchUpScreen {} }
    property Component search: Component { SearchScreen {} }

    Component.onCompleted: Navigator.addRoutes(table, true)
}
