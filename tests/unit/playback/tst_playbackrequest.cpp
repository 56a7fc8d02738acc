// Every way into the player keeps (or does not keep) the position reached by
// the one recording function: a row per kind of request.
#include "ui/playback/playbackrequest.h"

#include "core/library/watchinglocale.h"
#include "core/state/watchingcubit.h"
#include "../library/helpers/library.h"

#include <QTest>

using namespace orvane;

namespace {
// Equal arguments give equal models, so expected lists can be built by calling this again. For id
// 7 the title is "Title 7" and the stream ends in 7.mkv.
WatchingModel entry(const QString &id, double position, double duration)
{
    return {id, QStringLiteral("http://h/p/%1.png").arg(id), QStringLiteral("Title ") + id, position, duration,
            QStringLiteral("http://h:8080/movie/viewer1/pw/%1.mkv").arg(id)};
}

ReplayRequest programme()
{
    ReplayRequest r;
    r.url = QStringLiteral("http://h:8080/timeshift/viewer1/pw/60/2026-12-18:10-00/101.ts");
    r.title = QStringLiteral("News");
    r.channelName = QStringLiteral("Orvane News");
    // Given in UTC, so a change to or from daylight saving on the test machine cannot alter the
    // hour between start and stop.
    r.start = QDateTime(QDate(2026, 12, 18), QTime(10, 0), Qt::UTC);
    r.stop = r.start.addSecs(3600);
    r.fromStart = true;
    return r;
}
} // namespace

class TestPlaybackRequest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The cubit below is built on a plain pointer to this object, so this one must outlive it; the
    // order of declaration and the resets in cleanup() both see to that.
    std::unique_ptr<WatchingLocale> m_locale;
    std::unique_ptr<WatchingCubit> m_watching;

private Q_SLOTS:
    // QtTest calls this before every data row, so each row starts with movie 7 and series 8 alone,
    // whatever the row before it recorded.
    void init()
    {
        freshStore(m_dir);
        storeAccount(QStringLiteral("viewer1"));
        m_locale = std::make_unique<WatchingLocale>();
        m_watching = std::make_unique<WatchingCubit>(m_locale.get());
        m_watching->addMovie(entry(QStringLiteral("7"), 30, 3000));
        m_watching->addSerie(entry(QStringLiteral("8"), 40, 4000));
    }
    void cleanup()
    {
        m_watching.reset();
        m_locale.reset();
        // Closed last, once the cubit and the locale that work on the store are gone.
        KeyValueStore::closeAll();
    }

    void recording_data()
    {
        QTest::addColumn<PlaybackRequest>("request");
        QTest::addColumn<PlaybackResult>("result");
        // The value recordPlayback() must return: true when a position was stored, false when both
        // lists must stay as init() left them.
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QList<WatchingModel>>("movies");
        QTest::addColumn<QList<WatchingModel>>("series");
        const QString address = QStringLiteral("http://h:8080/movie/viewer1/pw/9.mkv");
        // Position, length and stream are left blank, as for a title never watched before;
        // recording fills in all three.
        const WatchingModel nine{QStringLiteral("9"), QStringLiteral("http://h/p/9.png"), QStringLiteral("Nine"), 0, 0, {}};
        const PlaybackResult reached = PlaybackResult::reached(754, 5400);
        const QList<WatchingModel> movies{entry(QStringLiteral("7"), 30, 3000)};
        const QList<WatchingModel> series{entry(QStringLiteral("8"), 40, 4000)};
        WatchingModel nineReached = nine;
        // The position and length come from the player's result (754 of 5400 s), the stream from
        // the request's address.
        nineReached.sliderValue = 754;
        nineReached.durationStrm = 5400;
        nineReached.stream = address;

        QTest::newRow("movie: in front, with the player's length")
            << PlaybackRequest::movie(address, QStringLiteral("Nine"), nine) << reached << true
            << QList<WatchingModel>{nineReached, movies.first()} << series;
        QTest::newRow("episode: in front of the series")
            << PlaybackRequest::episode(address, QStringLiteral("Nine"), nine) << reached << true << movies
            << QList<WatchingModel>{nineReached, series.first()};
        QTest::newRow("movie closed without a result")
            << PlaybackRequest::movie(address, QStringLiteral("Nine"), nine) << PlaybackResult{} << false << movies
            << series;
        // The length is valid here, so the position alone makes the result unusable.
        QTest::newRow("movie with a position that is no number")
            << PlaybackRequest::movie(address, QStringLiteral("Nine"), nine)
            << PlaybackResult::reached(qQNaN(), 5400) << false << movies << series;
        // Entry 7 goes from 30 to 754 but keeps its own 3000 s and its own stream, although the
        // result says 5400 and the request carries another address.
        WatchingModel sevenMoved = entry(QStringLiteral("7"), 754, 3000);
        QTest::newRow("Catch Up movie: the position moves, the length stays")
            << PlaybackRequest::catchUp(false, address, QStringLiteral("Title 7"), entry(QStringLiteral("7"), 30, 3000))
            << reached << true << QList<WatchingModel>{sevenMoved} << series;
        // The first argument of catchUp() picks the list: true updates the series, false the
        // movies.
        QTest::newRow("Catch Up episode")
            << PlaybackRequest::catchUp(true, address, QStringLiteral("Episode 1: Title 8"),
                                        entry(QStringLiteral("8"), 40, 4000))
            << reached << true << movies << QList<WatchingModel>{entry(QStringLiteral("8"), 754, 4000)};
        // This row and the next carry a perfectly good position, so it is the kind of request that
        // prevents the recording.
        QTest::newRow("live channel: nothing kept")
            << PlaybackRequest::live(QStringLiteral("http://h:8080/viewer1/pw/101"), QStringLiteral("News")) << reached
            << false << movies << series;
        QTest::newRow("archive programme: nothing kept")
            << PlaybackRequest::fromReplay(programme()) << reached << false << movies << series;
    }

    void recording()
    {
        QFETCH(PlaybackRequest, request);
        QFETCH(PlaybackResult, result);
        QFETCH(bool, kept);
        QFETCH(QList<WatchingModel>, movies);
        QFETCH(QList<WatchingModel>, series);
        // Must run before the list checks, which read the state this call leaves behind.
        QCOMPARE(recordPlayback(m_watching.get(), request, result), kept);
        QCOMPARE(m_watching->state().movies, movies);
        QCOMPARE(m_watching->state().series, series);
        // As a restart reads them back.
        QCOMPARE(m_locale->getWatchingMovies(), movies);
        // Without a cubit the answer is false for every row, including those that were kept above.
        QVERIFY(!recordPlayback(nullptr, request, result));
    }

    // What the player screen reads off each kind.
    void presentation()
    {
        const PlaybackRequest replay = PlaybackRequest::fromReplay(programme());
        QVERIFY(replay.isValid() && replay.isReplay() && !replay.isLive());
        // Worked out from the programme's start and stop, one hour apart, in seconds.
        QCOMPARE(replay.programmeLength, 3600.0);
        QCOMPARE(replay.channelName, QStringLiteral("Orvane News"));
        QVERIFY(replay.fromStart);
        // A replay without an address or times gives an invalid request instead of one that would
        // fail later in the player.
        QVERIFY(!PlaybackRequest::fromReplay(ReplayRequest{}).isValid());
        QVERIFY(PlaybackRequest::live(QStringLiteral("http://h/1"), {}).isLive());
        // A negative start position is raised to 0.
        QCOMPARE(PlaybackRequest::media(QStringLiteral("http://h/1"), {}, -5).startPosition, 0.0);
        // Catch Up starts where the stored entry left off, here 30 s into the title.
        QCOMPARE(PlaybackRequest::catchUp(false, QStringLiteral("http://h/1"), {}, entry(QStringLiteral("7"), 30, 3000))
                     .startPosition,
                 30.0);
        QVERIFY(!PlaybackRequest{}.isValid());
        // Whole seconds are still written with one decimal, and a result without a position reads
        // "null".
        QCOMPARE(PlaybackResult::reached(754, 5400).text(), QStringLiteral("[754.0, 5400.0]"));
        QCOMPARE(PlaybackResult{}.text(), QStringLiteral("null"));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackRequest)
#include "tst_playbackrequest.moc"
