/*
 * Exercises the Catch Up screen's controller together with the watch-progress cubit and the store
 * beneath it. A row of a list model becomes a playback request, and recordPlayback turns the
 * player's result into a changed entry at the head of the list, in memory and on disk. Further
 * tests cover titles, the progress percentage, clearing with a limited offer to undo, and
 * rebuilding stored addresses for the account's present server. Each test starts from the same
 * three entries in both the movie and the series list, for an account stored beforehand.
 */
#include "ui/library/librarycontrollers.h"

#include "core/api/authapi.h"
#include "core/library/watchinglocale.h"
#include "core/state/authbloc.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"
#include "../account/helpers/logcapture.h"
#include "helpers/library.h"

#include "core/api/urltext.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;

namespace {
// Makes an account that is not stored, for tests that pass it in directly. The user name is fixed
// to viewer1, while server and password can vary.
orvane::UserModel account(const QString &server, const QString &password = QStringLiteral("pw"))
{
    const QJsonObject info{{QStringLiteral("username"), QStringLiteral("viewer1")},
                           {QStringLiteral("password"), password}};
    return *orvane::UserModel::fromJson(
        QJsonObject{{QStringLiteral("user_info"), info}, {QStringLiteral("server_info"), QJsonObject{}}}, server,
        QString());
}

// The account's three stored lists, as stored.
QJsonObject storedWatchLists()
{
    // QJsonObject::insert drops an undefined value, so a list that is not stored leaves no key
    // here. After a clear the result is an empty object.
    QJsonObject out;
    for (const char *suffix : {"-watch-movies", "-watch-series", "-watch-live"}) {
        const QString key = listKey(QStringLiteral("viewer1"), QString::fromLatin1(suffix));
        out.insert(key, stored(key));
    }
    return out;
}

// Image, title and address are derived from the id, so a test can tell from any one field which
// entry it holds.
WatchingModel entry(const QString &id, double position, double duration)
{
    return {id, QStringLiteral("http://h/p/%1.png").arg(id), QStringLiteral("Title ") + id, position,
            duration, QStringLiteral("http://h:8080/movie/viewer1/pw/%1.mkv").arg(id)};
}
} // namespace

// Replaying from the Catch Up screen: what reaches the watch-progress holder
// and the store when the player closes.
class TestCatchUp : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The controller points to the cubit and the cubit to the locale. Declared in this order, they
    // are destroyed in reverse, users before what they use.
    std::unique_ptr<WatchingLocale> m_locale;
    std::unique_ptr<WatchingCubit> m_watching;
    std::unique_ptr<CatchUpController> m_controller;

private Q_SLOTS:
    void init()
    {
        freshStore(m_dir);
        // The lists are keyed by the signed-in account, so it must be stored before the entries
        // below are added.
        storeAccount(QStringLiteral("viewer1"));
        m_locale = std::make_unique<WatchingLocale>();
        m_watching = std::make_unique<WatchingCubit>(m_locale.get());
        m_controller = std::make_unique<CatchUpController>();
        m_controller->setWatching(m_watching.get());
        // Adding puts an entry at the front, so they go in backwards and end up as 1, 2, 3. Row 2
        // is therefore entry 3, stopped at 30 of 3000.
        for (const auto &e : {entry(QStringLiteral("3"), 30, 3000), entry(QStringLiteral("2"), 20, 2000),
                              entry(QStringLiteral("1"), 754, 5400)}) {
            m_watching->addMovie(e);
            m_watching->addSerie(e);
        }
    }
    void cleanup()
    {
        // Takes the objects down in order of dependency, while the store is still open, and closes
        // the store last.
        m_controller.reset();
        m_watching.reset();
        m_locale.reset();
        KeyValueStore::closeAll();
    }

    void replayMovesTheEntryFirstWithTheNewPosition()
    {
        LogCapture log;
        // The row map is what the screen would hand over. The id check guards the assumption about
        // order on which the rest of the test rests.
        const QVariantMap third = m_watching->moviesModel()->get(2);
        QCOMPARE(third.value(QStringLiteral("streamId")).toString(), QStringLiteral("3"));
        const PlaybackRequest request = m_controller->playbackRequest(false, 2, third);
        QCOMPARE(request.kind, PlaybackRequest::CatchUpMovie);
        QCOMPARE(request.startPosition, 30.0);
        // The player reports its own duration; the entry keeps the one it had.
        QVERIFY(recordPlayback(m_watching.get(), request, PlaybackResult::reached(900.0, 3600.0)));

        const QList<WatchingModel> movies = m_watching->state().movies;
        // Still three: the replayed entry is moved and updated, not added a second time.
        QCOMPARE(movies.size(), 3);
        QCOMPARE(movies.first(), (WatchingModel{QStringLiteral("3"), QStringLiteral("http://h/p/3.png"),
                                                QStringLiteral("Title 3"), 900, 3000,
                                                QStringLiteral("http://h:8080/movie/viewer1/pw/3.mkv")}));
        // 900 of the entry's own 3000 is 30 percent. Had the player's 3600 been taken over, this
        // would be 25.
        QCOMPARE(m_watching->moviesModel()->get(0).value(QStringLiteral("progress")).toInt(), 30);
        QCOMPARE(movies.at(1).streamId, QStringLiteral("1"));
        // The list in memory and the one read back from the store must match in content and order.
        QCOMPARE(m_locale->getWatchingMovies(), movies);
        // The log texts are compared whole, including one decimal for each number, so rewording a
        // message or changing its number format fails here.
        QCOMPARE(log.linesFrom("orvane.ui"),
                 (QStringList{QStringLiteral("Opening Movie - Current SliderValue: 30.0"),
                              QStringLiteral("Movie Closed - Result: [900.0, 3600.0]"),
                              QStringLiteral("Saving New SliderValue: 900.0")}));
    }

    void episodeReplayGoesToTheSeriesList()
    {
        LogCapture log;
        const QVariantMap second = m_watching->seriesModel()->get(1);
        const PlaybackRequest request = m_controller->playbackRequest(true, 1, second);
        // The number is the row index plus one, here 1 + 1, and is not taken from the id, which
        // happens to be 2 as well.
        QCOMPARE(request.title, QStringLiteral("Episode 2: Title 2"));
        QVERIFY(recordPlayback(m_watching.get(), request, PlaybackResult::reached(25.0, 2000.0)));
        QCOMPARE(m_watching->state().series.first().streamId, QStringLiteral("2"));
        QCOMPARE(m_watching->state().series.first().sliderValue, 25.0);
        // Entry 2 also exists in the movie list. That list keeps entry 1 in front, so the
        // request's kind, not the id, picks the list to change.
        QCOMPARE(m_watching->state().movies.first().streamId, QStringLiteral("1"));
        // The three log lines belong to movies; an episode writes none in this category.
        QVERIFY(log.linesFrom("orvane.ui").isEmpty());
    }

    void closingWithoutResultChangesNothing()
    {
        const QList<WatchingModel> before = m_watching->state().movies;
        const PlaybackRequest request = m_controller->playbackRequest(false, 2, m_watching->moviesModel()->get(2));
        // A default result carries no position, as when the player closes before reporting one.
        // False tells the caller that nothing was recorded.
        QVERIFY(!recordPlayback(m_watching.get(), request, PlaybackResult{}));
        QCOMPARE(m_watching->state().movies, before);
    }

    // A row that is no watch entry (here without its address) is refused
    // whole: nothing is stored or published.
    void aRowThatIsNoEntryIsRefused()
    {
        QVariantMap row = m_watching->seriesModel()->get(0);
        row.remove(QStringLiteral("stream"));
        QSignalSpy published(m_watching.get(), &WatchingCubit::stateChanged);
        const PlaybackRequest request = m_controller->playbackRequest(true, 0, row);
        // Without an address no watch entry can be made from the row, so the request has no
        // progress part. recordPlayback must then refuse even a valid position.
        QVERIFY(!request.progress);
        QVERIFY(!recordPlayback(m_watching.get(), request, PlaybackResult::reached(25.0, 2000.0)));
        QCOMPARE(published.count(), 0);
    }

    void playerTitle_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("title");
        QTest::addColumn<QString>("expected");
        // A movie ignores the index and shows its bare title.
        QTest::newRow("movie") << false << 2 << QVariant(QStringLiteral("Heat")) << QStringLiteral("Heat");
        QTest::newRow("first card") << true << 0 << QVariant(QStringLiteral("Pilot")) << QStringLiteral("Episode 1: Pilot");
        QTest::newRow("second card") << true << 1 << QVariant(QStringLiteral("Pilot")) << QStringLiteral("Episode 2: Pilot");
        // A null title still gives the prefix with its number, 4 + 1, and the trailing space.
        QTest::newRow("no title") << true << 4 << QVariant() << QStringLiteral("Episode 5: ");
    }
    void playerTitle()
    {
        QFETCH(bool, series);
        QFETCH(int, index);
        QFETCH(QVariant, title);
        QFETCH(QString, expected);
        QCOMPARE(CatchUpController::playerTitle(series, index, title), expected);
    }

    void progressRule_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("filled");
        // 754 / 5400 is 13.96 percent, which rounds to 14.
        QTest::newRow("754 of 5400") << 754.0 << 5400.0 << 14;
        // A position beyond the duration would give 111 percent, so the value is capped at 100.
        QTest::newRow("past the end") << 6000.0 << 5400.0 << 100;
        // Without a positive duration there is nothing to divide by, and the bar stays empty.
        QTest::newRow("duration 0: grey") << 100.0 << 0.0 << 0;
        QTest::newRow("negative duration: grey") << 100.0 << -5.0 << 0;
        // 1 / 200 is exactly 0.5 percent. Truncating would give 0.
        QTest::newRow("half rounds up") << 1.0 << 200.0 << 1;
    }
    void progressRule()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(int, filled);
        // Removes the entries from init, so the one added next is the sole row.
        m_watching->clearData();
        m_watching->addMovie(entry(QStringLiteral("9"), position, duration));
        QCOMPARE(m_watching->moviesModel()->get(0).value(QStringLiteral("progress")).toInt(), filled);
    }

    void clearEmptiesBothListsAndTheStore()
    {
        m_watching->clearData();
        QCOMPARE(m_watching->moviesModel()->count(), 0);
        QCOMPARE(m_watching->seriesModel()->count(), 0);
        // Loading again proves that the store was emptied too. If just the models had been
        // cleared, the lists would come back here.
        m_watching->initialData();
        QCOMPARE(m_watching->moviesModel()->count(), 0);
        QCOMPARE(m_watching->seriesModel()->count(), 0);
    }

    // The broom clears at once; "Undo" brings back every list of the
    // account, the live list too, exactly as stored, and the lists shown.
    void undoRestoresTheListsAsTheyWere()
    {
        // Another writer's text, kept byte for byte: number forms our own
        // writer would not produce.
        const QString live = QStringLiteral("[{\"streamId\":\"101\",\"image\":\"\",\"title\":\"News\",\"sliderValue\":5,"
                                            "\"stream\":\"http://h:8080/x\",\"durationStrm\":\"0\"}]");
        favorites()->write(listKey(QStringLiteral("viewer1"), u"-watch-live"), live);
        // Another user's list lies in the same container, to show that neither clearing nor
        // undoing touches it.
        favorites()->write(listKey(QStringLiteral("other"), u"-watch-movies"), QStringLiteral("[]"));
        // The live list was written past the cubit, which learns of it by loading. Otherwise the
        // state kept below for comparison would lack it.
        m_watching->initialData();
        const QJsonObject before = storedWatchLists();
        const WatchingState shown = m_watching->state();
        QCOMPARE(shown.lives.size(), 1);

        QSignalSpy offered(m_controller.get(), &CatchUpController::undoOfferedChanged);
        m_controller->clearHistory();
        QVERIFY(m_controller->undoOffered());
        QCOMPARE(m_watching->moviesModel()->count(), 0);
        QCOMPARE(m_watching->seriesModel()->count(), 0);
        // Absent lists leave no key in the object, so after a full clear the loop has nothing to
        // visit. A list left behind would be visited, hold a defined value and fail.
        for (const QJsonValue &value : storedWatchLists())
            QVERIFY(value.isUndefined());
        // A second press finds nothing left; what Undo brings back stays.
        m_controller->clearHistory();
        // One signal for the offer made by the first press. A second press that started over would
        // replace the saved lists with empty ones.
        QCOMPARE(offered.count(), 1);

        QVERIFY(m_controller->undoClear());
        QVERIFY(!m_controller->undoOffered());
        // One signal when the offer appeared and one when undoing used it up.
        QCOMPARE(offered.count(), 2);
        QCOMPARE(storedWatchLists(), before);
        // Parsing the list and writing it out again could turn the number 5 into another form.
        // Equal text shows that the saved text itself was put back.
        QCOMPARE(stored(listKey(QStringLiteral("viewer1"), u"-watch-live")).toString(), live);
        QCOMPARE(m_watching->state().movies, shown.movies);
        QCOMPARE(m_watching->state().series, shown.series);
        QCOMPARE(m_watching->state().lives, shown.lives);
        QCOMPARE(m_watching->moviesModel()->count(), 3);
        QCOMPARE(m_watching->seriesModel()->count(), 3);
        QCOMPARE(stored(listKey(QStringLiteral("other"), u"-watch-movies")).toString(), QStringLiteral("[]"));
        // Once only.
        QVERIFY(!m_controller->undoClear());
        QCOMPARE(m_watching->moviesModel()->count(), 3);
        // And on disk, as a restart reads it.
        const QJsonValue movies = stored(listKey(QStringLiteral("viewer1"), u"-watch-movies"));
        // The expected value is read before this call, because the helper closes the stores and
        // reads the list from its file.
        QCOMPARE(storedAfterRestart(listKey(QStringLiteral("viewer1"), u"-watch-movies")), movies);
    }

    // The offer ends with its window, with any other change of the lists
    // (which the old lists would overwrite), and with the screen.
    void undoOfferEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window ends") << QStringLiteral("window");
        QTest::newRow("a replay is stored") << QStringLiteral("replay");
        QTest::newRow("the lists are loaded") << QStringLiteral("load");
        QTest::newRow("the screen goes") << QStringLiteral("screen");
    }
    void undoOfferEnds()
    {
        QFETCH(QString, how);
        QCOMPARE(m_controller->undoWindowMs(), CatchUpController::kUndoWindowMs);
        // Just the window case may end by time, after 50 ms. The others get ten minutes, so the
        // timer cannot be what ended their offer.
        m_controller->setUndoWindowMs(how == u"window" ? 50 : 600000);
        QSignalSpy offered(m_controller.get(), &CatchUpController::undoOfferedChanged);
        m_controller->clearHistory();
        // The cubit holds the saved lists while the controller shows the offer and times it. Both
        // sides are checked, since either could be left behind.
        QVERIFY(m_watching->canUndoClear());
        if (how == u"window")
            QVERIFY(offered.wait(5000));
        else if (how == u"replay")
            m_watching->addMovie(entry(QStringLiteral("9"), 1, 100));
        else if (how == u"load")
            m_watching->initialData();
        else
            m_controller.reset();
        // In the screen case the cubit outlives the controller, whose destruction must have made
        // it drop the saved lists.
        QVERIFY(!m_watching->canUndoClear());
        // The controller is null in the screen case, so the checks that need it are skipped there.
        if (m_controller) {
            QVERIFY(!m_controller->undoOffered());
            QCOMPARE(offered.count(), 2);
            QVERIFY(!m_controller->undoClear());
        }
        // Asked directly, the cubit must refuse too, or old lists would overwrite what was stored
        // since.
        QVERIFY(!m_watching->undoClear());
        QCOMPARE(m_watching->seriesModel()->count(), 0);
        // The replay case added one movie after the clear; in the other cases the list stays
        // empty.
        QCOMPARE(m_watching->moviesModel()->count(), how == u"replay" ? 1 : 0);
        QVERIFY(stored(listKey(QStringLiteral("viewer1"), u"-watch-series")).isUndefined());
    }

    // An entry stored before the account moved to another server plays from
    // the account's server now; its id and extension stay, encoded as built.
    void replayFollowsTheAccountsServer_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("streamId");
        QTest::addColumn<QString>("expected");
        const QString movie = QStringLiteral("http://h:8080/movie/viewer1/pw/7.mkv");
        QTest::newRow("same server") << false << "http://h:8080" << movie << "7" << movie;
        QTest::newRow("same server, case and default port")
            << false << "HTTP://H" << "http://h:80/movie/viewer1/pw/7.mkv" << "7"
            << "http://h:80/movie/viewer1/pw/7.mkv";
        QTest::newRow("moved host") << false << "http://new.example:8080" << movie << "7"
                                    << "http://new.example:8080/movie/viewer1/pw/7.mkv";
        QTest::newRow("moved port") << false << "http://h:9090" << movie << "7"
                                    << "http://h:9090/movie/viewer1/pw/7.mkv";
        // Host and port are equal here; the scheme alone makes it another server.
        QTest::newRow("moved to https") << false << "https://h:8080" << movie << "7"
                                        << "https://h:8080/movie/viewer1/pw/7.mkv";
        QTest::newRow("episode") << true << "http://new:8080" << "http://h:8080/series/viewer1/pw/30011.mp4"
                                 << "30011" << "http://new:8080/series/viewer1/pw/30011.mp4";
        // An empty id leaves a file name of just the extension, which must survive the move.
        QTest::newRow("episode without an id") << true << "http://new:8080" << "http://h:8080/series/viewer1/pw/.mkv"
                                               << "" << "http://new:8080/series/viewer1/pw/.mkv";
        // The id holds a space, a slash, a question mark and a dot, the extension a hash. Cutting
        // the name at its first dot would split the id, and encoding it twice would change it, so
        // the expected address comes from the same builder.
        QTest::newRow("encoded id and extension")
            << false << "http://new:8080"
            << movieStreamAddress(QStringLiteral("http://h:8080"), QStringLiteral("viewer1"), QStringLiteral("pw"),
                                  QStringLiteral("a b/c?.d"), QStringLiteral("m#v"))
            << "a b/c?.d"
            << movieStreamAddress(QStringLiteral("http://new:8080"), QStringLiteral("viewer1"), QStringLiteral("pw"),
                                  QStringLiteral("a b/c?.d"), QStringLiteral("m#v"));
        // The old server's path goes and the new one's comes in; the part from /movie/ on is kept.
        QTest::newRow("servers with paths") << false << "http://new/iptv" << "http://h/old/movie/viewer1/pw/7.mkv"
                                            << "7" << "http://new/iptv/movie/viewer1/pw/7.mkv";
        // Credentials are taken from the account as well, so an address stored under an earlier
        // password plays with the present one.
        QTest::newRow("the account's credentials") << false << "http://new:8080"
                                                   << "http://h:8080/movie/viewer1/old/7.mkv" << "7"
                                                   << "http://new:8080/movie/viewer1/pw/7.mkv";
        // Without the movie segment the address cannot be taken apart reliably, so it is returned
        // as stored. The same holds below for a movie address on the series tab.
        QTest::newRow("not a movie address") << false << "http://new:8080" << "http://h:8080/viewer1/pw/7" << "7"
                                             << "http://h:8080/viewer1/pw/7";
        QTest::newRow("a movie on the series tab") << true << "http://new:8080" << movie << "7" << movie;
    }
    void replayFollowsTheAccountsServer()
    {
        QFETCH(bool, series);
        QFETCH(QString, server);
        QFETCH(QString, stored);
        QFETCH(QString, streamId);
        QFETCH(QString, expected);
        QCOMPARE(CatchUpController::addressFor(account(server), series, stored, streamId), expected);
    }

    // The screen asks with the entry as shown; the signed-in account decides.
    void replayAddressComesFromTheSignedInAccount()
    {
        AuthApi api;
        AuthBloc bloc(&api);
        m_controller->setAuthBloc(&bloc);
        QVariantMap movie = m_watching->moviesModel()->get(0);
        // Changes the copied row, not the model, so the entry in the cubit still has its own
        // address.
        movie.insert(QStringLiteral("stream"), QStringLiteral("http://old.example/movie/viewer1/pw/1.mkv"));
        // Not signed in (yet): the stored address as it is.
        QCOMPARE(m_controller->playAddress(false, movie), QStringLiteral("http://old.example/movie/viewer1/pw/1.mkv"));
        bloc.getUser();
        // The bloc may reach its signed-in state later, so the check runs the event loop until it
        // does or times out.
        QTRY_COMPARE(bloc.state(), AuthBloc::AuthSuccess);
        QCOMPARE(m_controller->playAddress(false, movie), QStringLiteral("http://h:8080/movie/viewer1/pw/1.mkv"));
        // What is stored is left as it was.
        QCOMPARE(m_watching->state().movies.first().stream, QStringLiteral("http://h:8080/movie/viewer1/pw/1.mkv"));
    }

    void favouriteLiveAddressUsesTheSignedInAccount()
    {
        AuthApi api;
        AuthBloc bloc(&api);
        FavouriteController favourites;
        favourites.setAuthBloc(&bloc);
        // Before sign-in there is no server or user name to build from, and the result is empty.
        QCOMPARE(favourites.liveAddress(101), QString());
        bloc.getUser();
        QTRY_COMPARE(bloc.state(), AuthBloc::AuthSuccess);
        // A live address is server, user name, password and id, with no kind segment and no
        // extension.
        QCOMPARE(favourites.liveAddress(101), QStringLiteral("http://h:8080/viewer1/pw/101"));
        // A missing id gives no address at all, even when signed in, instead of one that ends
        // after the password.
        QCOMPARE(favourites.liveAddress(QVariant()), QString());
    }
};

// The core application this creates supplies the event loop that the undo window and the waiting
// checks depend on.
QTEST_GUILESS_MAIN(TestCatchUp)
#include "tst_catchup.moc"
