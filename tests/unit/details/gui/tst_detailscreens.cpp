// The details, trailer and seasons screens in the application window over the
// real holders and the provider simulator, driven by keys: from the home
// screen to a movie, Watch Now, a picture, Back and the stored progress; a
// series to a season with a non-consecutive key and an episode. With
// ORVANE_SHOTS=DIR set, each state is also saved as a picture to look at.

#include "core/api/localeapi.h"
#include "core/models/accountid.h"
#include "core/models/usermodel.h"
#include "core/state/favoritescubit.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "ui/shell/holdertypes.h"
#include "providersim.h"
#include "support/simulatorwindow.h"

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
#include <QTest>

#include <memory>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;

// The tests share one window and one simulator, from initTestCase to cleanupTestCase, so each
// begins with the screen, focus and stored lists the one before left behind. The two key-driven
// tests therefore go to the welcome screen first, and the test that swaps the catalogue loads the
// demo one again. The others skip the menus: they load a list through the channels holder and push
// the details screen straight onto the stack.
class TestDetailScreens : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;
    // Refers into m_ui, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    orvane::sim::ProviderSim &m_sim = m_ui.sim();

    // Searches the whole tree below `in` by objectName and gives null when nothing matches. Hidden
    // items are found too, so a check that something is not shown has to ask isVisible().
    static QQuickItem *child(QObject *in, const QString &name) { return in->findChild<QQuickItem *>(name); }
    // A missing item reads as an empty text, so a QTRY_COMPARE on it keeps polling until the item
    // exists.
    static QString text(QObject *in, const QString &name)
    {
        auto *item = child(in, name);
        return item ? item->property("text").toString() : QString();
    }
    // Waits for the screen stack to settle first, since a key sent during a transition could reach
    // the screen that is leaving. If the stack stays busy, the macro records the failure and
    // returns from here alone, without sending the key.
    void key(Qt::Key k)
    {
        QTRY_VERIFY(!m_ui.stack()->property("busy").toBool());
        QTest::keyClick(m_ui.window(), k);
    }
    // Looks in the compiled-in resources, so it tells whether the player's QML was built into this
    // program and not whether a file lies on disk.
    static bool hasPlayerScreen() { return QFile::exists(u":/qt/qml/Orvane/Playback/FullVideoScreen.qml"_s); }

    // Opens a movie's or a series' details screen with the record at `row` of
    // the holder's list, as a grid does.
    QQuickItem *openDetails(bool movie, const QString &category, int row)
    {
        auto *channels = m_ui.app()->channelsBloc();
        channels->getLiveChannels(category, movie ? orvane::TypeCategory::Movies : orvane::TypeCategory::Series);
        const auto loaded = movie ? orvane::ChannelsBloc::ChannelsMovieSuccess : orvane::ChannelsBloc::ChannelsSeriesSuccess;
        // A plain wait instead of a QTRY macro: those leave with an empty return, which does not
        // compile in a function that returns a pointer. The caller gets null and checks it with
        // QVERIFY.
        if (!QTest::qWaitFor([&] { return channels->state() == loaded; }, 10000))
            return nullptr;
        const QString screen = movie ? u"MovieContent"_s : u"SerieContent"_s;
        // An expression for the QML engine, put together as text. Row 1 of the movies gives
        // "DetailRecords.movieAt(ChannelsBloc.movieChannels, 1)".
        const QString record = movie ? u"DetailRecords.movieAt(ChannelsBloc.movieChannels, %1)"_s.arg(row)
                                     : u"DetailRecords.serieAt(ChannelsBloc.seriesChannels, %1)"_s.arg(row);
        // arg() replaces both %1 markers, so the id and the record handed to the screen come from
        // the same row.
        const QString arguments = movie ? u"movieId: %1.streamId, channelMovie: %1"_s.arg(record)
                                        : u"seriesId: %1.seriesId, channelSerie: %1"_s.arg(record);
        // The two-argument arg() fills both markers in one pass, so a percent sign inside the
        // arguments is not taken for another marker.
        m_ui.run(u"Navigator.push(Qt.resolvedUrl(\"qrc:/qt/qml/Orvane/Details/%1.qml\"), { %2 })"_s.arg(
            screen, arguments));
        return QTest::qWaitFor([&] { return m_ui.screenName() == screen; }, 5000) ? m_ui.current() : nullptr;
    }
    QQuickItem *openMovie(const QString &category, int row) { return openDetails(true, category, row); }
    QQuickItem *openSerie(const QString &category, int row) { return openDetails(false, category, row); }
    // Goes through the property system, so the enum arrives as a plain number. The tests wait for
    // 2 when the details are filled in and for 1 when the error view is due.
    static int status(QQuickItem *screen)
    {
        return screen->property("controller").value<QObject *>()->property("status").toInt();
    }
private Q_SLOTS:
    void initTestCase()
    {
        // The key-driven tests wait for the category holders to succeed without asking them to
        // load, so they depend on the categories being requested here.
        QVERIFY(m_ui.start({.signIn = true, .categories = orvane::testing::SimulatorWindow::Categories::Requested,
                            .trailerStandIn = true}));
    }

    void cleanupTestCase() { m_ui.close(); }

    // Home → Movies → a category → a poster → Watch Now → a picture → Back.
    void movieByKeysRecordsProgress()
    {
        // Fails at once with a clear message if the player is not built in, instead of later in a
        // timeout on the screen's name.
        QVERIFY2(hasPlayerScreen(), "the full-screen player is part of the program");
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.screenName(), u"WelcomeScreen"_s, 10000);
        // The arrow keys move from the item that has the focus, so the starting card must hold it
        // before the first key is sent.
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.focusedName(), u"liveCard"_s, 10000);
        // The categories come over the network. Without them the category screen would have no
        // tile for the Down key to reach.
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->movieCatyBloc()->state(), orvane::MovieCatyBloc::MovieCatySuccess, 10000);
        key(Qt::Key_Right);
        // Waiting for the focus after a key is what makes the next key land on the right item; the
        // same pattern runs through the whole walk.
        QTRY_COMPARE(m_ui.focusedName(), u"movieCard"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"MovieCategoriesScreen"_s);
        key(Qt::Key_Down);
        QTRY_COMPARE(m_ui.focusedName(), u"categoryTile"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"MovieChannels"_s);
        // The screen's name is right before its posters are there, so the walk also waits for the
        // list view before it moves down to one.
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.current()->property("view").toString(), u"list"_s, 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE(m_ui.focusedName(), u"posterTile"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"MovieContent"_s);
        QQuickItem *details = m_ui.current();
        // The title is part of the details answer, hence the longer wait.
        QTRY_COMPARE_WITH_TIMEOUT(text(details, u"detailsTitle"_s), u"Orvane Demo Movie"_s, 10000);
        QTRY_COMPARE(m_ui.focusedName(), u"primaryButton"_s);
        QCOMPARE(child(details, u"primaryButton"_s)->property("label").toString(), u"Watch Now"_s);
        m_ui.shot(u"movie-details-trailer"_s);

        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"fullVideoScreen"_s);
        QObject *player = m_ui.current()->property("controller").value<QObject *>();
        // A picture: the player's status turns to playing (1).
        QTRY_COMPARE_WITH_TIMEOUT(player->property("status").toInt(), 1, 15000);
        auto *mpv = player->property("player").value<QObject *>();
        // A full second has to be played, because the entry checked below must hold a position of
        // at least 1.0.
        QTRY_VERIFY_WITH_TIMEOUT(mpv->property("position").toDouble() >= 1.0, 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.screenName(), u"MovieContent"_s, 10000);
        // Progress is recorded from what the player reports when it closes, so the entry is waited
        // for after the way back and not during playback.
        QTRY_VERIFY(!m_ui.app()->watchingCubit()->state().movies.isEmpty());
        // A copy of the front entry, so the checks below all look at the same values even if the
        // holder's state changes.
        const orvane::WatchingModel entry = m_ui.app()->watchingCubit()->state().movies.front();
        QCOMPARE(entry.streamId, u"1001"_s);
        QCOMPARE(entry.title, u"Orvane Demo Movie"_s);
        QVERIFY(entry.sliderValue >= 1.0);
        QVERIFY(entry.durationStrm > 0);
        // The address consists of the server, the kind, the two account words, the id and the file
        // extension: 1001 with "mkv" ends in "/1001.mkv".
        QCOMPARE(entry.stream, m_sim.baseUrl().toString() + u"/movie/demo/demo/1001.mkv"_s);
        // Reads the store directly and not through the holder, which shows that the entry was
        // written and is not just in memory. The key begins with the account's id, so a signed-in
        // user must exist for both dereferences.
        const QString stored = orvane::KeyValueStore::open(u"favorites"_s)
                                   ->read(*orvane::accountIdOf(*orvane::LocaleApi().getUser()) + u"-watch-movies"_s)
                                   .toString();
        // The text is compared in compact form: no space after the colon, and the id in quotes
        // because it is kept as a string.
        QVERIFY(stored.contains(u"\"streamId\":\"1001\""_s));
    }

    // Home → Series → a category → a poster → Watch Seasons → season "5" → an episode.
    void episodeByKeys()
    {
        QVERIFY2(hasPlayerScreen(), "the full-screen player is part of the program");
        m_ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.screenName(), u"WelcomeScreen"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.focusedName(), u"liveCard"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.app()->seriesCatyBloc()->state(), orvane::SeriesCatyBloc::SeriesCatySuccess, 10000);
        // Two steps to the right, from the live card over the movie card to the series card. Only
        // the last stop is checked.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QTRY_COMPARE(m_ui.focusedName(), u"seriesCard"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"SeriesCategoriesScreen"_s);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"SeriesChannels"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.current()->property("view").toString(), u"list"_s, 10000);
        key(Qt::Key_Down);
        QTRY_COMPARE(m_ui.focusedName(), u"posterTile"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"SerieContent"_s);
        // The main action gets the focus once the details are in, so this also waits for the
        // answer.
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.focusedName(), u"primaryButton"_s, 10000);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"SerieSeasons"_s);
        QQuickItem *seasons = m_ui.current();
        QTRY_COMPARE(m_ui.focusedName(), u"seasonRow"_s);
        // The rows hold the seasons 1, 2, 3 and 5. Three steps down from the first row reach the
        // row at index 3, whose key is "5", so code that took the position for the season's key
        // would show the wrong season.
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        // The badge's wording does not change with the count: a single episode still reads "1
        // Episodes".
        QTRY_COMPARE(text(seasons, u"seasonBadge"_s), u"Season 5 - 1 Episodes"_s);
        key(Qt::Key_Right);
        QTRY_COMPARE(m_ui.focusedName(), u"episodeCard"_s);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"fullVideoScreen"_s);
        QObject *player = m_ui.current()->property("controller").value<QObject *>();
        // This status belongs to the player, where 1 means playing. On the details screen 1 is the
        // failed state.
        QTRY_COMPARE_WITH_TIMEOUT(player->property("status").toInt(), 1, 15000);
        auto *mpv = player->property("player").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(mpv->property("position").toDouble() >= 1.0, 10000);
        key(Qt::Key_Escape);
        // Back from an episode leads to the seasons screen it was started from, not to the series'
        // details.
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.screenName(), u"SerieSeasons"_s, 10000);
        QTRY_VERIFY(!m_ui.app()->watchingCubit()->state().series.isEmpty());
        // The entry is filed under the episode's id, not under that of the series.
        QCOMPARE(m_ui.app()->watchingCubit()->state().series.front().streamId, u"30051"_s);
    }

    // Four openings, one for each look of the screen. Each pushes a new MovieContent without
    // closing the last, so `screen` is set again each time and items are looked up inside it: a
    // search from the window could find the same names in an earlier screen.
    void movieDetailsViews()
    {
        // With a trailer, and the heart from the keys.
        QQuickItem *screen = openMovie(u"10"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        QVERIFY(child(screen, u"trailerButton"_s)->isVisible());
        // The screen adds "/10" to the rating as the provider wrote it.
        QCOMPARE(text(screen, u"ratingText"_s), u"7.5/10"_s);
        auto *heart = child(screen, u"favoriteButton"_s);
        // The screen gives the main action the focus once the details are in;
        // only then does the heart keep it.
        QTRY_COMPARE(m_ui.focusedName(), u"primaryButton"_s);
        heart->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_VERIFY(heart->property("filled").toBool());
        // The record's id is optional, so a missing one would compare as an empty text and fail
        // here.
        QCOMPARE(m_ui.app()->favoritesCubit()->state().movies.front().streamId().value_or(QString()), u"1001"_s);
        // The second press takes the favourite out again, which leaves the list as it was for the
        // tests that follow.
        key(Qt::Key_Return);
        QTRY_VERIFY(!heart->property("filled").toBool());

        // Without a trailer: "Watch Now" fills the row.
        screen = openMovie(u"10"_s, 1);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        QVERIFY(!child(screen, u"trailerButton"_s)->isVisible());
        auto *primary = child(screen, u"primaryButton"_s);
        // The layout may settle a frame after the details arrive, so the width is waited for.
        QTRY_COMPARE(primary->width(), primary->parentItem()->width());
        m_ui.shot(u"movie-details-no-trailer"_s);

        // A long plot: shortened, and "Show More" answers Enter itself.
        screen = openMovie(u"11"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        auto *plot = child(screen, u"plotCard"_s);
        // The trailing dots are the sign that the plot was cut. Once the toggle is pressed they
        // must be gone.
        QVERIFY(plot->property("shownText").toString().endsWith(u"..."_s));
        auto *toggle = plot->property("toggle").value<QQuickItem *>();
        QVERIFY(toggle->isVisible());
        QCOMPARE(text(toggle, u"toggleText"_s), u"Show More"_s);
        // As above: the main action takes the focus first, then the toggle keeps it.
        QTRY_COMPARE(m_ui.focusedName(), u"primaryButton"_s);
        toggle->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(text(toggle, u"toggleText"_s), u"Show Less"_s);
        QVERIFY(!plot->property("shownText").toString().endsWith(u"..."_s));
        m_ui.shot(u"movie-details-long-plot"_s);

        // An answer that does not read: the error view.
        screen = openMovie(u"11"_s, 1);
        // Opening still succeeds here, because the list and its record are fine. Only the details
        // request made by the screen fails.
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 1, 10000);
        QCOMPARE(text(screen, u"errorHeading"_s), u"Failed To Load Movie Data"_s);
        QCOMPARE(text(screen, u"errorLine"_s), u"Please Check Your Internet Connection\nAnd Try Again."_s);
        m_ui.shot(u"movie-details-error"_s);
    }

    // Opens the dialog three times: with a trailer that plays, with a reference that is refused
    // and with one that does not finish resolving. After each Escape the search by name must come
    // back empty, so the dialog has to be destroyed and not merely hidden.
    void trailerDialog()
    {
        QQuickItem *screen = openMovie(u"10"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        auto *trailerButton = child(screen, u"trailerButton"_s);
        QTRY_COMPARE(m_ui.focusedName(), u"primaryButton"_s);
        trailerButton->forceActiveFocus();
        key(Qt::Key_Return);
        QObject *dialog = nullptr;
        // The assignment sits inside the retried condition, so `dialog` is looked up again on each
        // try and is set once the wait ends. The extra parentheses mark it as intended.
        QTRY_VERIFY((dialog = m_ui.window()->findChild<QObject *>(u"trailerDialog"_s)));
        QObject *trailer = dialog->property("trailer").value<QObject *>();
        // Resolving may already be over when the dialog is found, so this picture is taken only if
        // there is still something to see.
        if (trailer->property("loading").toBool())
            m_ui.shot(u"trailer-loading"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!trailer->property("loading").toBool(), 15000);
        // Loading ends on failure as well, so an empty message is checked before waiting for the
        // player.
        QCOMPARE(trailer->property("errorMessage").toString(), QString());
        QObject *player = dialog->property("player").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(player->property("playing").toBool(), 10000);
        QTRY_COMPARE(m_ui.focusedName(), u"exitButton"_s);
        m_ui.shot(u"trailer-playing"_s);
        key(Qt::Key_Right);
        QTRY_COMPARE(m_ui.focusedName(), u"playPauseButton"_s);
        key(Qt::Key_Return);
        QTRY_VERIFY(!player->property("playing").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!m_ui.window()->findChild<QObject *>(u"trailerDialog"_s));
        QCOMPARE(m_ui.screenName(), u"MovieContent"_s);

        // A reference the resolver rejects: the message, and nothing is opened.
        m_sim.clearRequests();
        QObject *layout = screen->property("layout").value<QObject *>();
        // Called directly, since the button would pass on the movie's own trailer. A QML function
        // takes its parameters as QVariant, which is why the argument is wrapped in that type.
        QMetaObject::invokeMethod(layout, "openTrailer", Q_ARG(QVariant, u"not a video id"_s));
        QTRY_VERIFY((dialog = m_ui.window()->findChild<QObject *>(u"trailerDialog"_s)));
        // The first dialog is gone, so its trailer object has to be fetched anew from the one just
        // opened.
        trailer = dialog->property("trailer").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(trailer->property("errorMessage").toString(), u"Trailer Could Not Be Loaded."_s,
                                  10000);
        QVERIFY(!dialog->property("player").value<QObject *>()->property("opened").toBool());
        m_ui.shot(u"trailer-failed"_s);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!m_ui.window()->findChild<QObject *>(u"trailerDialog"_s));

        // Closing while it resolves ends the resolver at once.
        QMetaObject::invokeMethod(layout, "openTrailer", Q_ARG(QVariant, u"hangforever"_s));
        QTRY_VERIFY((dialog = m_ui.window()->findChild<QObject *>(u"trailerDialog"_s)));
        // Checked once and not retried: the reference must still be resolving, or closing the
        // dialog would not interrupt anything.
        QVERIFY(dialog->property("trailer").value<QObject *>()->property("loading").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!m_ui.window()->findChild<QObject *>(u"trailerDialog"_s));
    }

    void seriesAndSeasons()
    {
        QQuickItem *screen = openSerie(u"20"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        QCOMPARE(text(screen, u"detailsTitle"_s), u"Orvane Stories"_s);
        QVERIFY(child(screen, u"trailerButton"_s)->isVisible());
        QCOMPARE(child(screen, u"primaryButton"_s)->property("label").toString(), u"Watch Seasons"_s);
        m_ui.shot(u"series-details-trailer"_s);
        // No wait for the focus is needed here, as it is for the heart: if the screen hands out
        // the focus later, it goes to this same button.
        child(screen, u"primaryButton"_s)->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"SerieSeasons"_s);
        QQuickItem *seasons = m_ui.current();
        QCOMPARE(text(seasons, u"seasonCount"_s), u"4 Season"_s);
        // The first season is selected when the screen opens, before a key is pressed.
        QCOMPARE(text(seasons, u"seasonBadge"_s), u"Season 1 - 2 Episodes"_s);
        m_ui.shot(u"seasons-episodes"_s);
        QTRY_COMPARE(m_ui.focusedName(), u"seasonRow"_s);
        // Two rows down is the season with key "3", which is listed although it has no episodes.
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(text(seasons, u"seasonBadge"_s), u"Season 3 - 0 Episodes"_s);
        QTRY_VERIFY(child(seasons, u"noEpisodes"_s)->isVisible());
        m_ui.shot(u"seasons-empty-season"_s);

        // A series without its info block, and one without seasons.
        QJsonObject odd = QJsonDocument::fromJson(R"({
            "series_categories": [{"category_id": "1", "category_name": "Odd"}],
            "series": [{"num": 1, "name": "No Info", "series_id": 50, "cover": "", "category_id": "1"},
                       {"num": 2, "name": "No Seasons", "series_id": 51, "cover": "", "category_id": "1"}],
            "series_info": {"50": {"episodes": {"1": []}},
                            "51": {"info": {"name": "No Seasons", "youtube_trailer": ""}, "episodes": {}}}
        })").object();
        // Replaces the whole catalogue, so category "1" with its two series is all the provider
        // now offers.
        m_sim.setCatalogue(odd);
        screen = openSerie(u"1"_s, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        // The list record does have a name, "No Info", but the title comes from the details
        // answer, and without an info block that falls back to "Unknown".
        QCOMPARE(text(screen, u"detailsTitle"_s), u"Unknown"_s);
        QCOMPARE(text(screen, u"ratingText"_s), u"0.0/10"_s);
        QVERIFY(!child(screen, u"trailerButton"_s)->isVisible());
        m_ui.shot(u"series-details-no-info"_s);
        // This series has an info block and an empty set of episodes, so its details load normally
        // and the gap shows only on the seasons screen.
        screen = openSerie(u"1"_s, 1);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(status(screen), 2, 10000);
        child(screen, u"primaryButton"_s)->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(m_ui.screenName(), u"SerieSeasons"_s);
        QTRY_VERIFY(child(m_ui.current(), u"noSeasons"_s)->isVisible());
        m_ui.shot(u"seasons-none"_s);
        QVERIFY(m_sim.loadCatalogueFile(u":/orvane/provider-sim/demo-catalogue.json"_s));
    }
};

// This main creates a GUI application, which the window and the key events need. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestDetailScreens)
#include "tst_detailscreens.moc"
