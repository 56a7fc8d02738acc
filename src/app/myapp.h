#pragma once

#include "ui/shell/holdertypes.h"

#include <QObject>
#include <QString>
#include <QTranslator>
#include <QUrl>

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace orvane {

class AuthApi;
class AuthBloc;
class ChannelsBloc;
class IpTvApi;
class LiveCatyBloc;
class MovieCatyBloc;
class SeriesCatyBloc;
class FavoriteLocale;
class FavoritesCubit;
class WatchingCubit;
class WatchingLocale;

// The application object: the service objects and the state holders that live
// for the whole run. Holders are created the first time a screen asks for one.
class MyApp : public QObject, public HolderSource
{
    Q_OBJECT
public:
    explicit MyApp(QObject *parent = nullptr);
    ~MyApp() override;

    // The one instance screens reach (through the QML singletons).
    static MyApp *instance();

    // Holders are created the first time QML or a controller asks for one.
    LiveCatyBloc *liveCatyBloc() override;
    MovieCatyBloc *movieCatyBloc() override;
    SeriesCatyBloc *seriesCatyBloc() override;
    ChannelsBloc *channelsBloc() override;
    [[nodiscard]] IpTvApi *ipTvApi() const override { return m_ipTvApi.get(); }

    WatchingCubit *watchingCubit() override;
    FavoritesCubit *favoritesCubit() override;
    // The provider's programme guide: read from its cache and downloaded the
    // first time a live screen asks for it, forgotten on signing out.
    GuideBloc *guideBloc() override;
    // Search across kinds: its lists are fetched with every catalogue load.
    SearchBloc *searchBloc() override;

    [[nodiscard]] WatchingLocale *watchingLocale() const { return m_watchingLocale.get(); }
    AuthApi *authApi();
    AuthBloc *authBloc() override;
    [[nodiscard]] FavoriteLocale *favoriteLocale() const { return m_favoriteLocale.get(); }

    // Hides system overlays and asks for landscape (both do nothing on a
    // desktop), then opens the first route.
    void start(QQmlApplicationEngine &engine);

    // Sends the live, movie and series category loads, in that order.
    void loadCategories() override;

private:
    // Service objects: built with the application object, never replaced.
    std::unique_ptr<WatchingLocale> m_watchingLocale;
    std::unique_ptr<IpTvApi> m_ipTvApi;
    std::unique_ptr<FavoriteLocale> m_favoriteLocale;
    QTranslator m_translator;

    // Catalogue holders; the content one is shared by every content screen.
    std::unique_ptr<LiveCatyBloc> m_liveCatyBloc;
    std::unique_ptr<MovieCatyBloc> m_movieCatyBloc;
    std::unique_ptr<SeriesCatyBloc> m_seriesCatyBloc;
    std::unique_ptr<ChannelsBloc> m_channelsBloc;

    std::unique_ptr<WatchingCubit> m_watchingCubit;
    std::unique_ptr<AuthApi> m_authApi;
    std::unique_ptr<AuthBloc> m_authBloc;
    std::unique_ptr<FavoritesCubit> m_favoritesCubit;
    std::unique_ptr<GuideBloc> m_guideBloc;
    std::unique_ptr<SearchBloc> m_searchBloc;
};

// Opens the store's containers in start-up order: the default one, then "favorites".
void openStores(const QString &dataDir);

// Places the window: the design size, or the largest of its shape the display
// holding the mouse pointer has room for, centred there and fixed; then shows
// and focuses it. F11 toggles full screen from then on.
void placeAndShowWindow(QQuickWindow *window);

// Asks the platform for landscape left and right; a no-op on the desktop that
// keeps the order of start-up steps visible in the debug log.
void requestLandscape();

} // namespace orvane
