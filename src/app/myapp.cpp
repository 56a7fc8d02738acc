/*
 * Holds the application's long-lived state objects and hands them to the rest of the program
 * through one MyApp instance. Most are built on the first call of their accessor and then kept, so
 * start-up pays only for what is asked for. Sign-in changes flow from the AuthBloc to the lineup,
 * search and guide, and lineup changes flow on to search. The free functions at the end open the
 * stores and show the window; openStores() has to run before anything reads a store.
 */
#include "app/myapp.h"

#include "player/mpvplayer.h"
#include "ui/shell/appstart.h"
#include "desktop/windowfit.h"

#include "core/api/iptvapi.h"
#include "core/guide/guidebloc.h"
#include "core/lineup/lineupstore.h"
#include "core/search/lineupsearch.h"
#include "core/state/catybloc.h"
#include "core/state/channelsbloc.h"
#include "core/library/favoritelocale.h"
#include "core/library/watchinglocale.h"
#include "core/state/favoritescubit.h"
#include "core/state/librarylistmodel.h"
#include "core/api/authapi.h"
#include "core/state/authbloc.h"
#include "core/state/signinform.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"
#include "core/util/deviceprofile.h"
#include "core/util/logging.h"

#include <QCoreApplication>
#include <QLocale>
#include <QCursor>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml>

namespace orvane {

namespace {
// Not an owner: main() keeps the object on its stack, and the constructor and destructor set and
// clear this pointer.
MyApp *g_instance = nullptr;
} // namespace

// These three are built at once because the accessors pass their raw pointers to objects made
// later, which would otherwise be given null.
MyApp::MyApp(QObject *parent)
    : QObject(parent)
    , m_watchingLocale(std::make_unique<WatchingLocale>())
    , m_ipTvApi(std::make_unique<IpTvApi>())
    , m_favoriteLocale(std::make_unique<FavoriteLocale>())
{
    g_instance = this;
    HolderSource::install(this);
    // Texts are in English in the program; a translation for the system
    // language, when one was built in, replaces them.
    if (m_translator.load(QLocale(), QStringLiteral("orvane"), QStringLiteral("_"), QStringLiteral(":/i18n"))
        && QCoreApplication::instance())
        QCoreApplication::installTranslator(&m_translator);
}

MyApp::~MyApp()
{
    HolderSource::uninstall(this);
    // If a second MyApp has been built since, the pointer is already that one's and must stay.
    if (g_instance == this)
        g_instance = nullptr;
}

MyApp *MyApp::instance()
{
    // The assertion vanishes in release builds, where a call before construction returns null.
    Q_ASSERT_X(g_instance, "MyApp::instance", "the application object is built before QML runs");
    return g_instance;
}

AuthApi *MyApp::authApi()
{
    if (!m_authApi)
        m_authApi = std::make_unique<AuthApi>();
    // MyApp keeps ownership here and in the accessors below, so callers must not delete the
    // result. The null test takes no lock, which ties these calls to one thread.
    return m_authApi.get();
}

AuthBloc *MyApp::authBloc()
{
    if (!m_authBloc) {
        m_authBloc = std::make_unique<AuthBloc>(authApi());
        // Signing out forgets the account's guide, in memory and on disk;
        // another account chosen in the settings gets its own guide.
        connect(m_authBloc.get(), &AuthBloc::stateChanged, this, [this] {
            // The lineup is the account's: every sign-in, sign-out and
            // account change reads the one of the account stored now.
            if (m_authBloc->state() == AuthBloc::AuthSuccess || m_authBloc->state() == AuthBloc::AuthFailed)
                LineupStore::instance()->followAccount();
            // The member is tested directly because searchBloc() would build a search just to
            // clear it. A failed sign-in with another message leaves the search as it is.
            if (m_searchBloc && m_authBloc->state() == AuthBloc::AuthFailed
                && m_authBloc->message() == AuthBloc::kLogOut)
                m_searchBloc->clear();
            if (!m_guideBloc)
                return;
            // AuthFailed also covers failures other than signing out; those match neither branch,
            // so the guide is kept.
            if (m_authBloc->state() == AuthBloc::AuthFailed && m_authBloc->message() == AuthBloc::kLogOut)
                m_guideBloc->clear();
            else if (m_authBloc->state() == AuthBloc::AuthSuccess)
                m_guideBloc->followAccount();
        });
    }
    return m_authBloc.get();
}

void MyApp::loadCategories()
{
    // Every way into the catalogue (start, sign-in, refresh) passes here.
    LineupStore::instance()->followAccount();
    // Live, movies, series, in that order.
    liveCatyBloc()->getLiveCategories();
    movieCatyBloc()->getMovieCategories();
    seriesCatyBloc()->getSeriesCategories();
    // The whole lists behind search follow the catalogue, in the background.
    searchBloc()->start();
}

LiveCatyBloc *MyApp::liveCatyBloc()
{
    if (!m_liveCatyBloc)
        m_liveCatyBloc = std::make_unique<LiveCatyBloc>(m_ipTvApi.get());
    return m_liveCatyBloc.get();
}

MovieCatyBloc *MyApp::movieCatyBloc()
{
    if (!m_movieCatyBloc)
        m_movieCatyBloc = std::make_unique<MovieCatyBloc>(m_ipTvApi.get());
    return m_movieCatyBloc.get();
}

SeriesCatyBloc *MyApp::seriesCatyBloc()
{
    if (!m_seriesCatyBloc)
        m_seriesCatyBloc = std::make_unique<SeriesCatyBloc>(m_ipTvApi.get());
    return m_seriesCatyBloc.get();
}

ChannelsBloc *MyApp::channelsBloc()
{
    if (!m_channelsBloc)
        m_channelsBloc = std::make_unique<ChannelsBloc>(m_ipTvApi.get());
    return m_channelsBloc.get();
}

WatchingCubit *MyApp::watchingCubit()
{
    if (!m_watchingCubit)
        m_watchingCubit = std::make_unique<WatchingCubit>(m_watchingLocale.get());
    return m_watchingCubit.get();
}

GuideBloc *MyApp::guideBloc()
{
    // Until this first call the handler in authBloc() skips the guide, so earlier account changes
    // are not passed on to it.
    if (!m_guideBloc)
        m_guideBloc = std::make_unique<GuideBloc>(m_ipTvApi.get());
    return m_guideBloc.get();
}

SearchBloc *MyApp::searchBloc()
{
    if (!m_searchBloc) {
        m_searchBloc = std::make_unique<SearchBloc>(m_ipTvApi.get());
        // Search shows what the viewer's lineup shows, from the first search on.
        LineupStore *lineup = LineupStore::instance();
        // Each run hands search a newly built rules object, made from the lineup's rules and
        // unlocked state at that moment. It uses m_searchBloc, so that must be set first.
        const auto follow = [this, lineup] {
            m_searchBloc->setRules(std::make_shared<LineupSearchRules>(lineup->rules(), lineup->unlocked()));
        };
        connect(lineup, &LineupStore::rulesChanged, m_searchBloc.get(), follow);
        // The signal reports only later changes, so the present rules are applied by hand before
        // the caller can start a search.
        follow();
    }
    return m_searchBloc.get();
}

FavoritesCubit *MyApp::favoritesCubit()
{
    if (!m_favoritesCubit)
        m_favoritesCubit = std::make_unique<FavoritesCubit>(m_favoriteLocale.get());
    return m_favoritesCubit.get();
}

void MyApp::start(QQmlApplicationEngine &engine)
{
    qCDebug(lcApp) << "system overlays: none requested";
    requestLandscape();
    // With this object as context, the repeat is dropped if MyApp is destroyed within the half
    // second.
    QTimer::singleShot(500, this, &requestLandscape);

    if (engine.rootObjects().isEmpty())
        return;
    AppStart::instance()->begin();
}

void openStores(const QString &dataDir)
{
    // The directory comes first because the open calls carry no path of their own.
    KeyValueStore::setDirectory(dataDir);
    KeyValueStore::open();
    KeyValueStore::open(QStringLiteral("favorites"));
}

void placeAndShowWindow(QQuickWindow *window)
{
    WindowFit::of(window)->place();
}

void requestLandscape()
{
    // Only a debug line is written and no window is touched; main() filters it out unless
    // --verbose or QT_LOGGING_RULES lets it through.
    qCDebug(lcApp) << "orientation request: landscape left, landscape right";
}

} // namespace orvane
