// The details, trailer and seasons screens in the application window over the
// real holders and the provider simulator, driven by keys: from the home
// screen to a movie, Watch Now, a picture, Back and the stored progress; a
// series to a season with a non-consecutive key and an episode. With
// ORVANE_SHOT_DIR set, each state is also saved as a picture to look at.

#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "ui/imagecache.h"
#include "app/myapp.h"
#include "ui/holders/holdertypes.h"
#include "providersim.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrvanePlugin)
Q_IMPORT_QML_PLUGIN(Orvane_PlayerPlugin)

using namespace Qt::StringLiterals;

class TestDetailScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    orvane::sim::ProviderSim m_sim;
    std::unique_ptr<orvane::MyApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window{nullptr};
    QQuickItem *m_stack{nullptr};

    QVariant run(const QString &script)
    {
        QQmlExpression expression(qmlContext(m_window), m_window, script);
        const QVariant result = expression.evaluate();
        if (expression.hasError())
            qWarning() << expression.error().toString();
        return result;
    }
    QQuickItem *current() const { return m_stack->property("currentItem").value<QQuickItem *>(); }
    QString currentName() const { return current() ? current()->objectName() : QString(); }
    QString focused() const
    {
        return m_window->activeFocusItem() ? m_window->activeFocusItem()->objectName() : QString();
    }
    static QQuickItem *child(QObject *in, const QString &name) { return in->findChild<QQuickItem *>(name); }
    static QString text(QObject *in, const QString &name)
    {
        auto *item = child(in, name);
        return item ? item->property("text").toString() : QString();
    }
    void key(Qt::Key k)
    {
        QTRY_VERIFY(!m_stack->property("busy").toBool());
        QTest::keyClick(m_window, k);
    }
    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(400); // pictures fade in over 300 ms: the shot is for a person to look at
        QDir().mkpath(dir);
        m_window->grabWindow().save(QDir(dir).filePath(name + u".png"_s));
    }
    static bool hasPlayerScreen() { return QFile::exists(u":/qt/qml/Orvane/qml/screens/player/FullVideoScreen.qml"_s); }

    // Opens a details screen with the record at row of the holder's list.
    QQuickItem *openMovie(const QString &category, int row)
    {
        auto *channels = m_app->channelsBloc();
        channels->getLiveChannels(category, orvane::TypeCategory::Movies);
        if (!QTest::qWaitFor([&] { return channels->state() == orvane::ChannelsBloc::ChannelsMovieSuccess; }, 10000))
            return nullptr;
        run(u"Navigator.push(Qt.resolvedUrl(\"qrc:/qt/qml/Orvane/qml/screens/details/MovieContent.qml\"),"
            " { movieId: DetailRecords.movieAt(ChannelsBloc.movieChannels, %1).streamId, channelMovie: DetailRecords.movieAt(ChannelsBloc.movieChannels, %1) })"_s
                .arg(row));
        return QTest::qWaitFor([&] { return currentName() == u"MovieContent"_s; }, 5000) ? current() : nullptr;
    }
    QQuickItem *openSerie(const QString &category, int row)
    {
        auto *channels = m_app->channelsBloc();
        channels->getLiveChannels(category, orvane::TypeCategory::Series);
        if (!QTest::qWaitFor([&] { return channels->state() == orvane::ChannelsBloc::ChannelsSeriesSuccess; }, 10000))
            return nullptr;
        run(u"Navigator.push(Qt.resolvedUrl(\"qrc:/qt/qml/Orvane/qml/screens/details/SerieContent.qml\"),"
            " { seriesId: DetailRecords.serieAt(ChannelsBloc.seriesChannels, %1).seriesId, channelSerie: DetailRecords.serieAt(ChannelsBloc.seriesChannels, %1) })"_s
                .arg(row));
        return QTest::qWaitFor([&] { return currentName() == u"SerieContent"_s; }, 5000) ? current() : nullptr;
    }
    static int status(QQuickItem *screen)
    {
        return screen->property("controller").value<QObject *>()->property("status").toInt();
    }
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("ORVANE_PLAYER_NULL_AUDIO", "1");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(u"Basic"_s);
        QVERIFY(m_sim.start(0));
        orvane::AppSettings::setTrailerResolver(
            QStringLiteral(ORVANE_SOURCE_DIR "/tests/unit/details/trailer-resolver-standin"));
        qputenv("TRAILER_STANDIN_MEDIA", (m_sim.baseUrl().toString() + u"/movie/demo/demo/1002.mp4"_s).toUtf8());
        orvane::openStores(m_dir.path());
        const auto account = orvane::UserModel::fromJson(
            QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                        {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
            m_sim.baseUrl().toString(), QString());
        QVERIFY(account);
        QVERIFY(orvane::LocaleApi().saveUser(*account));

        m_app = std::make_unique<orvane::MyApp>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(u"qrc:/qt/qml"_s);
        orvane::installImageCache(*m_engine, m_dir.filePath(u"images"_s));
        m_engine->load(QUrl(u"qrc:/qt/qml/Orvane/qml/Main.qml"_s));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_stack = m_window->property("stack").value<QQuickItem *>();
        QVERIFY(m_stack);
        m_app->authBloc()->getUser();
        QTRY_COMPARE(m_app->authBloc()->state(), orvane::AuthBloc::AuthSuccess);
        // As the start screens do once signed in.
        orvane::loadAllCategories();
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_app.reset();
        orvane::KeyValueStore::closeAll();
    }

    // Home → Movies → a category → a poster → Watch Now → a picture → Back.
    void movieByKeysRecordsProgress()
    {
        if (!hasPlayerScreen())
            QSKIP("the full-screen player is not part of the program yet");
        run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QTRY_COMPARE_WITH_TIMEOUT(currentName(), u"WelcomeScreen"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), u"liveCard"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->movieCatyBloc()->state(), orvane::MovieCatyBloc::MovieCatySuccess, 10000);
        key(Qt::Key_Right);
        QTRY_COMPARE(focused(), u"movieCard"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"MovieCategoriesScreen"_s);
        key(Qt::Key_Down);
        QTRY_COMPARE(focused(), u"categoryTile"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"MovieChannels"_s);
        QTRY_COMPARE_WITH_TIMEOUT(current()->property("view").toString(), u"list"_s, 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE(focused(), u"posterTile"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"MovieContent"_s);
        QQuickItem *details = current();
        QTRY_COMPARE_WITH_TIMEOUT(text(details, u"detailsTitle"_s), u"Orvane Demo Movie"_s, 10000);
        QTRY_COMPARE(focused(), u"primaryButton"_s);
        QCOMPARE(child(details, u"primaryButton"_s)->property("label").toString(), u"Watch Now"_s);
        shot(u"movie-details-trailer"_s);

        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"fullVideoScreen"_s);
        QObject *player = current()->property("controller").value<QObject *>();
        // A picture: the player's status turns to playing (1).
        QTRY_COMPARE_WITH_TIMEOUT(player->property("status").toInt(), 1, 15000);
        auto *mpv = player->property("player").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(mpv->property("position").toDouble() >= 1.0, 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(currentName(), u"MovieContent"_s, 10000);
        QTRY_VERIFY(!m_app->watchingCubit()->state().movies.isEmpty());
        const orvane::WatchingModel entry = m_app->watchingCubit()->state().movies.front();
        QCOMPARE(entry.streamId, u"1001"_s);
        QCOMPARE(entry.title, u"Orvane Demo Movie"_s);
        QVERIFY(entry.sliderValue >= 1.0);
        QVERIFY(entry.durationStrm > 0);
        QCOMPARE(entry.stream, m_sim.baseUrl().toString() + u"/movie/demo/demo/1001.mkv"_s);
        const QString stored = orvane::KeyValueStore::open(u"favorites"_s)->read(u"demo-watch-movies"_s).toString();
        QVERIFY(stored.contains(u"\"streamId\":\"1001\""_s));
    }

    // Home → Series → a category → a poster → Watch Seasons → season "5" → an episode.
    void episodeByKeys()
    {
        if (!hasPlayerScreen())
            QSKIP("the full-screen player is not part of the program yet");
        run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QTRY_COMPARE_WITH_TIMEOUT(currentName(), u"WelcomeScreen"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), u"liveCard"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->seriesCatyBloc()->state(), orvane::SeriesCatyBloc::SeriesCatySuccess, 10000);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QTRY_COMPARE(focused(), u"seriesCard"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"SeriesCategoriesScreen"_s);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"SeriesChannels"_s);
        QTRY_COMPARE_WITH_TIMEOUT(current()->property("view").toString(), u"list"_s, 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE(focused(), u"posterTile"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"SerieContent"_s);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), u"primaryButton"_s, 10000);
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"SerieSeasons"_s);
        QQuickItem *seasons = current();
        QTRY_COMPARE(focused(), u"seasonRow"_s);
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(text(seasons, u"seasonBadge"_s), u"Season 5 - 1 Episodes"_s);
        key(Qt::Key_Right);
        QTRY_COMPARE(focused(), u"episodeCard"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"fullVideoScreen"_s);
        QObject *player = current()->property("controller").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(player->property("status").toInt(), 1, 15000);
        auto *mpv = player->property("player").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(mpv->property("position").toDouble() >= 1.0, 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(currentName(), u"SerieSeasons"_s, 10000);
        QTRY_VERIFY(!m_app->watchingCubit()->state().series.isEmpty());
        QCOMPARE(m_app->watchingCubit()->state().series.front().streamId, u"30051"_s);
    }

    void movieDetailsViews()
    {
        // With a trailer, and the heart from the keys.
        QQuickItem *screen = openMovie(u"10"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        QVERIFY(child(screen, u"trailerButton"_s)->isVisible());
        QCOMPARE(text(screen, u"ratingText"_s), u"7.5/10"_s);
        auto *heart = child(screen, u"favoriteButton"_s);
        // The screen gives the main action the focus once the details are in;
        // only then does the heart keep it.
        QTRY_COMPARE(focused(), u"primaryButton"_s);
        heart->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_VERIFY(heart->property("filled").toBool());
        QCOMPARE(m_app->favoritesCubit()->state().movies.front().streamId().value_or(QString()), u"1001"_s);
        key(Qt::Key_Return);
        QTRY_VERIFY(!heart->property("filled").toBool());

        // Without a trailer: "Watch Now" fills the row.
        screen = openMovie(u"10"_s, 1);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        QVERIFY(!child(screen, u"trailerButton"_s)->isVisible());
        auto *primary = child(screen, u"primaryButton"_s);
        QTRY_COMPARE(primary->width(), primary->parentItem()->width());
        shot(u"movie-details-no-trailer"_s);

        // A long plot: shortened, and "Show More" answers Enter itself.
        screen = openMovie(u"11"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        auto *plot = child(screen, u"plotCard"_s);
        QVERIFY(plot->property("shownText").toString().endsWith(u"..."_s));
        auto *toggle = plot->property("toggle").value<QQuickItem *>();
        QVERIFY(toggle->isVisible());
        QCOMPARE(text(toggle, u"toggleText"_s), u"Show More"_s);
        toggle->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(text(toggle, u"toggleText"_s), u"Show Less"_s);
        QVERIFY(!plot->property("shownText").toString().endsWith(u"..."_s));
        shot(u"movie-details-long-plot"_s);

        // An answer that does not read: the error view.
        screen = openMovie(u"11"_s, 1);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 1, 10000);
        QCOMPARE(text(screen, u"errorHeading"_s), u"Failed To Load Movie Data"_s);
        QCOMPARE(text(screen, u"errorLine"_s), u"Please Check Your Internet Connection\nAnd Try Again."_s);
        shot(u"movie-details-error"_s);
    }

    void trailerDialog()
    {
        QQuickItem *screen = openMovie(u"10"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        auto *trailerButton = child(screen, u"trailerButton"_s);
        trailerButton->forceActiveFocus();
        key(Qt::Key_Return);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = m_window->findChild<QObject *>(u"trailerDialog"_s)));
        QObject *trailer = dialog->property("trailer").value<QObject *>();
        if (trailer->property("loading").toBool())
            shot(u"trailer-loading"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!trailer->property("loading").toBool(), 15000);
        QCOMPARE(trailer->property("errorMessage").toString(), QString());
        QObject *player = dialog->property("player").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->property("playing").toBool(), 10000);
        QTRY_COMPARE(focused(), u"exitButton"_s);
        shot(u"trailer-playing"_s);
        key(Qt::Key_Right);
        QTRY_COMPARE(focused(), u"playPauseButton"_s);
        key(Qt::Key_Return);
        QTRY_VERIFY(!player->property("playing").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!m_window->findChild<QObject *>(u"trailerDialog"_s));
        QCOMPARE(currentName(), u"MovieContent"_s);

        // A reference the resolver rejects: the message, and nothing is opened.
        m_sim.clearRequests();
        QObject *layout = screen->property("layout").value<QObject *>();
        QMetaObject::invokeMethod(layout, "openTrailer", Q_ARG(QVariant, u"not a video id"_s));
        QTRY_VERIFY((dialog = m_window->findChild<QObject *>(u"trailerDialog"_s)));
        trailer = dialog->property("trailer").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(trailer->property("errorMessage").toString(), u"Trailer Could Not Be Loaded."_s,
                                  10000);
        QVERIFY(!dialog->property("player").value<QObject *>()->property("opened").toBool());
        shot(u"trailer-failed"_s);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!m_window->findChild<QObject *>(u"trailerDialog"_s));

        // Closing while it resolves ends the resolver at once.
        QMetaObject::invokeMethod(layout, "openTrailer", Q_ARG(QVariant, u"hang"_s));
        QTRY_VERIFY((dialog = m_window->findChild<QObject *>(u"trailerDialog"_s)));
        QVERIFY(dialog->property("trailer").value<QObject *>()->property("loading").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!m_window->findChild<QObject *>(u"trailerDialog"_s));
    }

    void seriesAndSeasons()
    {
        QQuickItem *screen = openSerie(u"20"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        QCOMPARE(text(screen, u"detailsTitle"_s), u"Orvane Stories"_s);
        QVERIFY(child(screen, u"trailerButton"_s)->isVisible());
        QCOMPARE(child(screen, u"primaryButton"_s)->property("label").toString(), u"Watch Seasons"_s);
        shot(u"series-details-trailer"_s);
        child(screen, u"primaryButton"_s)->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"SerieSeasons"_s);
        QQuickItem *seasons = current();
        QCOMPARE(text(seasons, u"seasonCount"_s), u"4 Season"_s);
        QCOMPARE(text(seasons, u"seasonBadge"_s), u"Season 1 - 2 Episodes"_s);
        shot(u"seasons-episodes"_s);
        QTRY_COMPARE(focused(), u"seasonRow"_s);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(text(seasons, u"seasonBadge"_s), u"Season 3 - 0 Episodes"_s);
        QTRY_VERIFY(child(seasons, u"noEpisodes"_s)->isVisible());
        shot(u"seasons-empty-season"_s);

        // A series without its info block, and one without seasons.
        QJsonObject odd = QJsonDocument::fromJson(R"({
            "series_categories": [{"category_id": "1", "category_name": "Odd"}],
            "series": [{"num": 1, "name": "No Info", "series_id": 50, "cover": "", "category_id": "1"},
                       {"num": 2, "name": "No Seasons", "series_id": 51, "cover": "", "category_id": "1"}],
            "series_info": {"50": {"episodes": {"1": []}},
                            "51": {"info": {"name": "No Seasons", "youtube_trailer": ""}, "episodes": {}}}
        })").object();
        m_sim.setCatalogue(odd);
        screen = openSerie(u"1"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        QCOMPARE(text(screen, u"detailsTitle"_s), u"Unknown"_s);
        QCOMPARE(text(screen, u"ratingText"_s), u"0.0/10"_s);
        QVERIFY(!child(screen, u"trailerButton"_s)->isVisible());
        shot(u"series-details-no-info"_s);
        screen = openSerie(u"1"_s, 1);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        child(screen, u"primaryButton"_s)->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(currentName(), u"SerieSeasons"_s);
        QTRY_VERIFY(child(current(), u"noSeasons"_s)->isVisible());
        shot(u"seasons-none"_s);
        QVERIFY(m_sim.loadCatalogueFile(u":/orvane/provider-sim/demo-catalogue.json"_s));
    }
};

QTEST_MAIN(TestDetailScreens)
#include "tst_detailscreens.moc"
