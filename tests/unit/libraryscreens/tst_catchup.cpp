/*
 * Drives the Catch Up controller without a window, over a real watch-progress holder and a real
 * store. init() builds the chain from store to holder to controller and fills both lists with the
 * same three entries, and cleanup() takes it down in reverse, so no test sees another's changes.
 * The tests hand closed() a player result and then look at the holder's lists, the models and the
 * stored copy. Further tests cover the player title, the progress percentage, clearing, and the
 * live address the favourites controller builds once an account is signed in.
 */
#include "ui/controllers/librarycontrollers.h"

#include "core/api/authapi.h"
#include "core/library/watchinglocale.h"
#include "core/state/authbloc.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"
#include "../account/helpers/logcapture.h"
#include "../library/helpers/library.h"

#include <QTest>

using namespace orvane;

namespace {
// The position and duration are in the order the model takes them, and the image, title and stream
// all derive from the id, so an expected entry can be written out from its id alone.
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
    // The holder keeps working on the locale and the controller on the holder through plain
    // pointers, so each must outlive the one declared after it.
    std::unique_ptr<WatchingLocale> m_locale;
    std::unique_ptr<WatchingCubit> m_watching;
    std::unique_ptr<CatchUpController> m_controller;

private Q_SLOTS:
    void init()
    {
        freshStore(m_dir);
        storeAccount(QStringLiteral("viewer1"));
        m_locale = std::make_unique<WatchingLocale>();
        m_watching = std::make_unique<WatchingCubit>(m_locale.get());
        m_controller = std::make_unique<CatchUpController>();
        m_controller->setWatching(m_watching.get());
        // Added in the order 3, 2, 1 because the newest entry goes first: the lists then read 1,
        // 2, 3, and row 2 is entry 3.
        for (const auto &e : {entry(QStringLiteral("3"), 30, 3000), entry(QStringLiteral("2"), 20, 2000),
                              entry(QStringLiteral("1"), 754, 5400)}) {
            m_watching->addMovie(e);
            m_watching->addSerie(e);
        }
    }
    void cleanup()
    {
        // Users go before what they use: controller, holder, locale, and the store is closed only
        // when none of them is left.
        m_controller.reset();
        m_watching.reset();
        m_locale.reset();
        KeyValueStore::closeAll();
    }

    void replayMovesTheEntryFirstWithTheNewPosition()
    {
        LogCapture log;
        // The last row is chosen so that moving to the front is visible. It is the map a card
        // would hand over, with position 30 of 3000.
        const QVariantMap third = m_watching->moviesModel()->get(2);
        QCOMPARE(third.value(QStringLiteral("streamId")).toString(), QStringLiteral("3"));
        m_controller->opening(false, third);
        // The player reports its own duration; the entry keeps the one it had.
        QVERIFY(m_controller->closed(false, third, QVariantList{900.0, 3600.0}));

        const QList<WatchingModel> movies = m_watching->state().movies;
        // Still three: the replayed entry replaces its old row instead of being added a second
        // time.
        QCOMPARE(movies.size(), 3);
        QCOMPARE(movies.first(), (WatchingModel{QStringLiteral("3"), QStringLiteral("http://h/p/3.png"),
                                                QStringLiteral("Title 3"), 900, 3000,
                                                QStringLiteral("http://h:8080/movie/viewer1/pw/3.mkv")}));
        // 900 of the kept 3000 is 30 percent. With the player's 3600 it would have been 25, so
        // this also shows which duration counts.
        QCOMPARE(m_watching->moviesModel()->get(0).value(QStringLiteral("progress")).toInt(), 30);
        QCOMPARE(movies.at(1).streamId, QStringLiteral("1"));
        QCOMPARE(m_locale->getWatchingMovies(), movies);
        // The first line comes from opening(), the other two from closed(). Whole numbers are
        // logged with one decimal, so 30 reads as 30.0.
        QCOMPARE(log.linesFrom("orvane.ui"),
                 (QStringList{QStringLiteral("Opening Movie - Current SliderValue: 30.0"),
                              QStringLiteral("Movie Closed - Result: [900.0, 3600.0]"),
                              QStringLiteral("Saving New SliderValue: 900.0")}));
    }

    void episodeReplayGoesToTheSeriesList()
    {
        LogCapture log;
        const QVariantMap second = m_watching->seriesModel()->get(1);
        // Both lists hold an entry 2, so only the series flag decides which one changes. The
        // movies must still begin with entry 1, and an episode leaves no lines in the log.
        QVERIFY(m_controller->closed(true, second, QVariantList{25.0, 2000.0}));
        QCOMPARE(m_watching->state().series.first().streamId, QStringLiteral("2"));
        QCOMPARE(m_watching->state().series.first().sliderValue, 25.0);
        QCOMPARE(m_watching->state().movies.first().streamId, QStringLiteral("1"));
        QVERIFY(log.linesFrom("orvane.ui").isEmpty());
    }

    void closingWithoutResultChangesNothing_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::newRow("nothing") << QVariant();
        QTest::newRow("empty list") << QVariant(QVariantList{});
    }
    void closingWithoutResultChangesNothing()
    {
        QFETCH(QVariant, result);
        // A copy, not a reference, so that it keeps the old order and positions whatever closed()
        // does to the state.
        const QList<WatchingModel> before = m_watching->state().movies;
        QVERIFY(!m_controller->closed(false, m_watching->moviesModel()->get(2), result));
        QCOMPARE(m_watching->state().movies, before);
    }

    void playerTitle_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("title");
        QTest::addColumn<QString>("expected");
        // For a movie the index is ignored and the title passes through unchanged. For a series
        // the number shown is the index plus one.
        QTest::newRow("movie") << false << 2 << QVariant(QStringLiteral("Heat")) << QStringLiteral("Heat");
        QTest::newRow("first card") << true << 0 << QVariant(QStringLiteral("Pilot")) << QStringLiteral("Episode 1: Pilot");
        QTest::newRow("second card") << true << 1 << QVariant(QStringLiteral("Pilot")) << QStringLiteral("Episode 2: Pilot");
        // An invalid variant counts as an empty title, which leaves the prefix with its trailing
        // space.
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
        // 754 / 5400 is 13.96 percent, shown as 14. The next row would give 111 and is held at
        // 100.
        QTest::newRow("754 of 5400") << 754.0 << 5400.0 << 14;
        QTest::newRow("past the end") << 6000.0 << 5400.0 << 100;
        QTest::newRow("duration 0: grey") << 100.0 << 0.0 << 0;
        QTest::newRow("negative duration: grey") << 100.0 << -5.0 << 0;
        // 1 / 200 is 0.5 percent, which rounds up to 1.
        QTest::newRow("half rounds up") << 1.0 << 200.0 << 1;
    }
    void progressRule()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(int, filled);
        m_watching->clearData();
        m_watching->addMovie(entry(QStringLiteral("9"), position, duration));
        QCOMPARE(m_watching->moviesModel()->get(0).value(QStringLiteral("progress")).toInt(), filled);
    }

    void clearEmptiesBothListsAndTheStore()
    {
        m_watching->clearData();
        QCOMPARE(m_watching->moviesModel()->count(), 0);
        QCOMPARE(m_watching->seriesModel()->count(), 0);
        // Loads the lists again after the clear, so entries left behind in the store would come
        // back here.
        m_watching->initialData();
        QCOMPARE(m_watching->moviesModel()->count(), 0);
        QCOMPARE(m_watching->seriesModel()->count(), 0);
    }

    void favouriteLiveAddressUsesTheSignedInAccount()
    {
        AuthApi api;
        AuthBloc bloc(&api);
        FavouriteController favourites;
        favourites.setAuthBloc(&bloc);
        // No account is signed in yet, so there is nothing to build an address from and the result
        // is empty rather than half an address.
        QCOMPARE(favourites.liveAddress(101), QString());
        bloc.getUser();
        QTRY_COMPARE(bloc.state(), AuthBloc::AuthSuccess);
        QCOMPARE(favourites.liveAddress(101), QStringLiteral("http://h:8080/viewer1/pw/101"));
        // An invalid stream id gives an empty address even with an account present.
        QCOMPARE(favourites.liveAddress(QVariant()), QString());
    }
};

QTEST_GUILESS_MAIN(TestCatchUp)
#include "tst_catchup.moc"
