/*
 * Takes the guide holder through downloads, its cache, sign-out, a change of account, broken
 * answers and short guides, against a provider simulator. A test typically sets a fault or writes
 * a cache file, calls start() or refresh() on a GuideBloc, waits for idle() and then compares the
 * state, the guide and the simulator's request log. The simulator is shared, so init() gives every
 * test a fresh directory, a saved account, no faults and an empty log. cleanup() takes back two of
 * the HttpClient limits; a test that changes the stall rule or the catalogue restores it itself.
 */
#include "core/api/httpclient.h"
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/guide/guidebloc.h"
#include "core/store/keyvaluestore.h"

#include "providersim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using orvane::GuideBloc;
using orvane::GuideBuilder;
using orvane::HttpClient;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;

namespace {

std::string_view sv(const char *s)
{
    return s;
}

// Settled means an outcome is there: Ready, NoGuide and Failed pass. updating() is asked as well
// because a refresh over a shown guide keeps the state Ready. None is shut out, so a bloc not yet
// begun or just cleared does not pass, and a test of clear() has to wait another way.
bool idle(const GuideBloc &bloc)
{
    return !bloc.updating() && bloc.state() != GuideBloc::GuideLoading && bloc.state() != GuideBloc::GuideNone;
}

} // namespace

// The guide holder against the simulator: the demo catalogue's guide ids are
// "orvane.news" (streams 101 and 104), 12345 (103), "dead.air" (199) and
// "blank.picture" (197); 102 has none.
class TestGuideBloc : public QObject
{
    Q_OBJECT
    ProviderSim m_sim;
    orvane::IpTvApi m_api;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Counts since the last clearRequests(), and full guides only; requests for short guides are
    // filtered separately by get_short_epg.
    int guideRequests() const
    {
        int n = 0;
        for (const QString &r : m_sim.requests())
            n += r.startsWith(QStringLiteral("/xmltv.php?")) ? 1 : 0;
        return n;
    }

    // A guide downloaded once, for the tests that start from one.
    void downloadOnce(GuideBloc &bloc)
    {
        // refresh() downloads even when a usable cache exists. A failed check returns from this
        // helper only: the test is marked as failed, but its caller runs on.
        bloc.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(bloc.state(), GuideBloc::GuideReady);
    }

    // A cache for stream 101 only: A until 30 s from now, then a gap, then C.
    void writeCache(qint64 fetchedAt, quint64 account, qint64 now)
    {
        // Around now the cache holds A from -1800 to +30 s, nothing from +30 to +600, and C from
        // +600 to +2400. These times stay put whatever fetchedAt is, so an old cache still has A
        // on now.
        GuideBuilder builder;
        builder.setCatalogue({{QStringLiteral("101"), QStringLiteral("orvane.news")}});
        const int news = builder.channelFor("orvane.news");
        builder.add(news, now - 1800, now + 30, sv("Cached A"), sv("Ends within the minute"), sv("News"));
        builder.add(news, now + 600, now + 2400, sv("Cached C"), {}, {});
        // The file name must be the one GuideBloc reads from the store directory, and the account
        // key inside decides whether the cache is accepted.
        QVERIFY(orvane::Guide::fromBlock(builder.finish(fetchedAt, account))
                    ->save(QDir(m_dir->path()).filePath(QStringLiteral("guide.cache"))));
    }

    // Built from the same base URL and user name that init() saves; a cache written with another
    // value counts as a foreign one.
    quint64 accountKey() const { return GuideBloc::accountKeyOf(m_sim.baseUrl().toString(), QStringLiteral("demo")); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_sim.start(0)); }

    void init()
    {
        // A new directory means that no cache is left from the test before. The stores are closed
        // before the path changes, so that none opened on the old path stays in use.
        m_dir = std::make_unique<QTemporaryDir>();
        orvane::KeyValueStore::closeAll();
        orvane::KeyValueStore::setDirectory(m_dir->path());
        m_sim.clearFaults();
        m_sim.clearRequests();
        m_sim.setGuideGzip(ProviderSim::GuideGzip::None);
        const auto account = orvane::UserModel::fromJson(
            QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                        {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
            m_sim.baseUrl().toString(), QString());
        QVERIFY(account);
        QVERIFY(orvane::LocaleApi().saveUser(*account));
    }

    void cleanup()
    {
        // These limits are static and outlive a test. cleanup() also runs after a failed check, so
        // the short values set by faults() do not reach the next test.
        HttpClient::setIdleTimeout(std::chrono::seconds(30));
        HttpClient::setBodyLimitForTesting(orvane::AnswerSize::Guide, 0);
        orvane::KeyValueStore::closeAll();
    }

    void downloadsCachesAndAnswers()
    {
        GuideBloc bloc(&m_api);
        QSignalSpy guides(&bloc, &GuideBloc::guideChanged);
        bloc.start();
        QCOMPARE(bloc.state(), GuideBloc::GuideLoading);
        QVERIFY(bloc.updating());
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(bloc.state(), GuideBloc::GuideReady);
        QCOMPARE(guides.count(), 1);
        QCOMPARE(guideRequests(), 1);
        QVERIFY(!m_sim.requests().filter(QStringLiteral("/xmltv.php?username=demo&password=demo")).isEmpty());
        QVERIFY(QFile::exists(bloc.cachePath()));
        QVERIFY(bloc.receivedBytes() > 0);

        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const orvane::GuideNowNext news = bloc.nowAndNextAt(QStringLiteral("101"), now);
        QVERIFY(news.now.isOnAt(now));
        QVERIFY(!news.now.title.isEmpty());
        QCOMPARE(news.next.start, news.now.stop);
        QCOMPARE(news.now.streamId, QStringLiteral("101"));
        // 104 shares the guide id of 101, so both show the same programme, while streamId above
        // follows the stream asked for.
        QCOMPARE(bloc.nowAndNextAt(QStringLiteral("104"), now).now.title, news.now.title);
        QVERIFY(bloc.nowAndNextAt(QStringLiteral("103"), now).now.isOnAt(now)); // a numeric guide id
        QVERIFY(bloc.hasGuide(QStringLiteral("199")));
        QVERIFY(!bloc.hasGuide(QStringLiteral("102")));
        QVERIFY(!bloc.nowAndNext(QStringLiteral("102")).now.isValid());
        QVERIFY(!bloc.nowAndNext(QStringLiteral("102")).next.isValid());

        const QVariantList hours = bloc.programmes(QStringLiteral("101"), QDateTime::fromSecsSinceEpoch(now - 3600),
                                                   QDateTime::fromSecsSinceEpoch(now + 3600));
        QVERIFY(hours.size() >= 2);
        const auto first = hours.first().value<orvane::GuideProgramme>();
        // A programme belongs to a range if it overlaps it: the first one may have begun before
        // the range but must end after the range starts.
        QVERIFY(first.start.toSecsSinceEpoch() < now && first.stop.toSecsSinceEpoch() > now - 3600);
        QVERIFY(bloc.firstStart() <= QDateTime::currentDateTime());
        QVERIFY(bloc.lastStop() > QDateTime::currentDateTime().addSecs(23 * 3600));
        QVERIFY(qAbs(bloc.updatedAt().toSecsSinceEpoch() - now) < 60);
    }

    // The next start shows the cached guide without asking the provider
    // anything; a refresh on request downloads it again.
    void nextStartUsesTheCache()
    {
        {
            // The inner block ends this bloc before the next one is made, so only the cache file
            // can carry the guide over.
            GuideBloc first(&m_api);
            downloadOnce(first);
        }
        m_sim.clearRequests();
        GuideBloc bloc(&m_api);
        bloc.start();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 5000);
        QCOMPARE(bloc.state(), GuideBloc::GuideReady);
        QVERIFY(m_sim.requests().isEmpty());
        QVERIFY(bloc.nowAndNext(QStringLiteral("101")).now.isValid());

        bloc.refresh();
        QVERIFY(bloc.updating());
        QCOMPARE(bloc.state(), GuideBloc::GuideReady); // the guide stays shown meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(guideRequests(), 1);
    }

    // A sign-out forgets the guide, its cache, and a download under way.
    void clearForgetsEverything()
    {
        GuideBloc bloc(&m_api);
        downloadOnce(bloc);
        QVERIFY(QFile::exists(bloc.cachePath()));
        bloc.clear();
        QCOMPARE(bloc.state(), GuideBloc::GuideNone);
        QVERIFY(!bloc.guide());
        QVERIFY(!QFile::exists(bloc.cachePath()));
        QVERIFY(!bloc.nowAndNext(QStringLiteral("101")).now.isValid());

        m_sim.setFault(QStringLiteral("xmltv"), Fault{300, 0, Fault::Body::Normal});
        m_sim.clearRequests();
        bloc.refresh();
        // The request is logged before the delayed answer leaves, which gives a moment when the
        // download is certainly under way.
        QTRY_COMPARE_WITH_TIMEOUT(guideRequests(), 1, 5000); // the answer comes 300 ms later
        QVERIFY(bloc.updating());
        bloc.clear();
        // idle() does not hold in state None, so a fixed time is waited: 1500 ms, five times the
        // delay, for a late answer to show itself.
        QTest::qWait(1500);
        QCOMPARE(bloc.state(), GuideBloc::GuideNone);
        QVERIFY(!bloc.guide());
        QVERIFY(!QFile::exists(bloc.cachePath()));
    }

    // Another account chosen in the settings: the old account's guide goes,
    // and the new account's is loaded; the same account keeps its guide.
    void anotherAccountGetsItsOwnGuide()
    {
        GuideBloc bloc(&m_api);
        bloc.start();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QVERIFY(bloc.nowAndNextAt(QStringLiteral("101"), QDateTime::currentSecsSinceEpoch()).now.isValid());
        m_sim.clearRequests();
        bloc.followAccount(); // signed in again as the same account
        QCOMPARE(bloc.state(), GuideBloc::GuideReady);
        QVERIFY(m_sim.requests().isEmpty());

        const auto other = orvane::UserModel::fromJson(
            QJsonObject{{"user_info", QJsonObject{{"username", "other"}, {"password", "secret"}, {"auth", 1}}},
                        {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
            m_sim.baseUrl().toString(), QString());
        QVERIFY(other && orvane::LocaleApi().saveUser(*other));
        // followAccount() works from the saved account, so the new one is stored first. The next
        // three checks come before the event loop runs again: the old guide has to be gone at
        // once, not when the new one arrives.
        bloc.followAccount();
        QVERIFY(!bloc.guide());
        QVERIFY(!bloc.nowAndNextAt(QStringLiteral("101"), QDateTime::currentSecsSinceEpoch()).now.isValid());
        QCOMPARE(bloc.state(), GuideBloc::GuideLoading);
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QVERIFY(!m_sim.requests().filter(QStringLiteral("username=other")).isEmpty());
    }

    void staleOrForeignCache_data()
    {
        // shownFirst is whether the cache appears at all, downloads whether the provider is asked
        // for a guide; a stale cache does both.
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("sameAccount");
        QTest::addColumn<bool>("shownFirst");
        QTest::addColumn<bool>("downloads");
        QTest::newRow("fresh") << qint64(3600) << true << true << false;
        QTest::newRow("older than 12 h") << qint64(13 * 3600) << true << true << true;
        // A negative age puts the fetch time an hour ahead: now - (-3600) = now + 3600.
        QTest::newRow("from the future") << qint64(-3600) << true << true << true;
        // Only a minute old, so that the account alone can be the reason to refuse it.
        QTest::newRow("another account's") << qint64(60) << false << false << true;
    }

    void staleOrForeignCache()
    {
        QFETCH(qint64, age);
        QFETCH(bool, sameAccount);
        QFETCH(bool, shownFirst);
        QFETCH(bool, downloads);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        writeCache(now - age, sameAccount ? accountKey() : accountKey() + 1, now);
        GuideBloc bloc(&m_api);
        // What the first guide shown said, taken as it is shown (a download may follow at once).
        QString firstTitle;
        // Connected before start(), which may already show the cache. The null check keeps the
        // first title, so a later download cannot overwrite it.
        connect(&bloc, &GuideBloc::guideChanged, this, [&] {
            if (firstTitle.isNull())
                firstTitle = bloc.nowAndNextAt(QStringLiteral("101"), now).now.title;
        });
        bloc.start();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(firstTitle == QStringLiteral("Cached A"), shownFirst);
        QCOMPARE(guideRequests(), downloads ? 1 : 0);
        // In the end the cached title is left only where nothing was downloaded. For the cache of
        // 13 h shownFirst is true and this is false: shown, then replaced.
        QCOMPARE(bloc.nowAndNextAt(QStringLiteral("101"), now).now.title == QStringLiteral("Cached A"), !downloads);
    }

    // What the channel list asks at the edges: a programme ending this
    // minute, then nothing on now with the next one later.
    void nowAndNextAtTheEdges()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Fetched now and for this account, so the cache counts as fresh and no download replaces
        // its two programmes.
        writeCache(now, accountKey(), now);
        GuideBloc bloc(&m_api);
        bloc.start();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 5000);
        // The stop is exclusive: at +29 s A is on, at +30 s nothing is, and C is the next one in
        // both cases.
        const auto ending = bloc.nowAndNextAt(QStringLiteral("101"), now + 29);
        QCOMPARE(ending.now.title, QStringLiteral("Cached A"));
        QCOMPARE(ending.now.stop.toSecsSinceEpoch(), now + 30);
        QCOMPARE(ending.next.title, QStringLiteral("Cached C"));
        const auto gap = bloc.nowAndNextAt(QStringLiteral("101"), now + 30);
        QVERIFY(!gap.now.isValid());
        QCOMPARE(gap.next.title, QStringLiteral("Cached C"));
        const auto after = bloc.nowAndNextAt(QStringLiteral("101"), now + 2400);
        QVERIFY(!after.now.isValid() && !after.next.isValid());
        QCOMPARE(bloc.programmesBetween(QStringLiteral("101"), now, now + 3600).size(), 2);
    }

    // Each fault: the state without an earlier guide, and that an earlier
    // whole guide is kept, also against a guide cut short.
    void faults_data()
    {
        // The enums travel as int, so that QFETCH needs no registered type for them. stateWithout
        // is the outcome with no earlier guide; partial marks the rows where programmes came
        // through before the break and are shown.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("stateWithout");
        QTest::addColumn<bool>("partial");
        QTest::newRow("404") << 404 << int(Fault::Body::Normal) << int(GuideBloc::GuideNoGuide) << false;
        QTest::newRow("500") << 500 << int(Fault::Body::Normal) << int(GuideBloc::GuideFailed) << false;
        QTest::newRow("garbage") << 0 << int(Fault::Body::Garbage) << int(GuideBloc::GuideNoGuide) << false;
        QTest::newRow("empty") << 0 << int(Fault::Body::Empty) << int(GuideBloc::GuideNoGuide) << false;
        QTest::newRow("wrong kind") << 0 << int(Fault::Body::WrongKind) << int(GuideBloc::GuideNoGuide) << false;
        QTest::newRow("dropped") << 0 << int(Fault::Body::Drop) << int(GuideBloc::GuideFailed) << false;
        QTest::newRow("stalled") << 0 << int(Fault::Body::Stall) << int(GuideBloc::GuideFailed) << false;
        QTest::newRow("endless") << 0 << int(Fault::Body::Endless) << int(GuideBloc::GuideFailed) << false;
        QTest::newRow("truncated") << 0 << int(Fault::Body::Truncated) << int(GuideBloc::GuideReady) << true;
        QTest::newRow("under a length of 2^60")
            << 0 << int(Fault::Body::AbsurdLength) << int(GuideBloc::GuideReady) << true;
        QTest::newRow("nested too deep") << 0 << int(Fault::Body::DeepNest) << int(GuideBloc::GuideFailed) << false;
        QTest::newRow("a 64 MB comment") << 0 << int(Fault::Body::LongComment) << int(GuideBloc::GuideFailed)
                                         << false;
    }

    void faults()
    {
        QFETCH(int, status);
        QFETCH(int, body);
        QFETCH(int, stateWithout);
        QFETCH(bool, partial);
        // The short limits let the stalled row end after 300 ms and the endless and 64 MB ones
        // after 2 MB, well inside the 10 s wait.
        HttpClient::setIdleTimeout(std::chrono::milliseconds(300));
        HttpClient::setBodyLimitForTesting(orvane::AnswerSize::Guide, 2 * 1024 * 1024);
        const Fault fault{0, status, static_cast<Fault::Body>(body)};

        GuideBloc fresh(&m_api);
        m_sim.setFault(QStringLiteral("xmltv"), fault);
        fresh.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(idle(fresh), 10000);
        QCOMPARE(int(fresh.state()), stateWithout);
        QCOMPARE(fresh.guide() != nullptr, partial);
        QVERIFY(!fresh.complete());
        // What arrived before a break is shown, never cached as if whole.
        QVERIFY(!QFile::exists(fresh.cachePath()));

        m_sim.clearFaults();
        GuideBloc bloc(&m_api);
        downloadOnce(bloc);
        const auto before = bloc.guide();
        m_sim.setFault(QStringLiteral("xmltv"), fault);
        bloc.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(bloc.state(), GuideBloc::GuideReady);
        // Compares the guide object itself: a failed or partial download must not even have
        // swapped in an equal copy.
        QCOMPARE(bloc.guide(), before);
        QVERIFY(bloc.complete());
    }

    // A guide that broke off is fetched again after the retry interval, and
    // the whole one then replaces it and is cached.
    void brokenGuideIsFetchedAgain()
    {
        HttpClient::setIdleTimeout(std::chrono::milliseconds(300));
        GuideBloc bloc(&m_api);
        bloc.setPartialRetryInterval(std::chrono::milliseconds(300));
        m_sim.setFault(QStringLiteral("xmltv"), Fault{0, 0, Fault::Body::Truncated});
        bloc.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QVERIFY(bloc.guide());
        QVERIFY(!bloc.complete());
        // Read now, while the retry is still up to 300 ms away. The fault is cleared next, so the
        // first retry gets the whole guide and the count grows by exactly one.
        const int asked = guideRequests();
        m_sim.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(bloc.complete(), 10000);
        QCOMPARE(guideRequests(), asked + 1);
        QVERIFY(QFile::exists(bloc.cachePath()));
    }

    // A guide trickling in below the stall rule fails instead of "updating" forever.
    void trickleIsAStall()
    {
        // The trickle of 20 a second is far below the 1000 asked for here, yet it keeps arriving,
        // so the idle timeout of 30 s does not end it. Only the stall rule can do so within the
        // wait.
        HttpClient::setStallRule(std::chrono::milliseconds(1000), 1000);
        GuideBloc bloc(&m_api);
        Fault trickle;
        trickle.rateBps = 20;
        m_sim.setFault(QStringLiteral("xmltv"), trickle);
        bloc.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(bloc.state(), GuideBloc::GuideFailed);
        // cleanup() does not touch this rule, so it is put back here for the tests that follow.
        HttpClient::setStallRule(std::chrono::seconds(60), 60 * 1024);
    }

    void compressedGuides_data()
    {
        QTest::addColumn<int>("gzip");
        QTest::newRow("a gzip file") << int(ProviderSim::GuideGzip::File);
        QTest::newRow("Content-Encoding: gzip") << int(ProviderSim::GuideGzip::Encoding);
    }

    void compressedGuides()
    {
        QFETCH(int, gzip);
        GuideBloc plain(&m_api);
        downloadOnce(plain);
        m_sim.setGuideGzip(static_cast<ProviderSim::GuideGzip>(gzip));
        GuideBloc packed(&m_api);
        downloadOnce(packed);
        QCOMPARE(packed.guide()->programmeCount(), plain.guide()->programmeCount());
        // receivedBytes() counts what came over the wire, not the unpacked text, so the packed
        // guide has to stay under a third of the plain one.
        QVERIFY(packed.receivedBytes() < plain.receivedBytes() / 3);
    }

    // Without a provider guide, the short guide of each settled row answers the same queries.
    void shortGuidesWithoutAProviderGuide()
    {
        m_sim.setFault(QStringLiteral("xmltv"), Fault{0, 404, Fault::Body::Normal});
        GuideBloc bloc(&m_api);
        bloc.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(bloc.state(), GuideBloc::GuideNoGuide);
        QVERIFY(!bloc.hasGuide(QStringLiteral("101")));
        QSignalSpy arrived(&bloc, &GuideBloc::shortGuideChanged);
        // 101 is named twice but announced once: two signals for two channels, and two requests in
        // the count at the end.
        bloc.rowsSettled({QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("101")});
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, 10000);
        const auto news = bloc.nowAndNext(QStringLiteral("101"));
        QVERIFY(news.now.isOnAt(QDateTime::currentSecsSinceEpoch()));
        QCOMPARE(news.now.title, QStringLiteral("Le Journal de l'Été"));
        QCOMPARE(news.next.start, news.now.stop);
        QVERIFY(bloc.hasGuide(QStringLiteral("101")));
        // Asked once per channel while its short guide has not run out.
        bloc.rowsSettled({QStringLiteral("101")});
        QTest::qWait(100);
        QCOMPARE(m_sim.requests().filter(QStringLiteral("get_short_epg")).size(), 2);
    }

    // One rule for every view: the full guide where it covers the channel,
    // else its short guide; before and after the full guide arrives. 101: both
    // guides; 104: the full guide only (its short guide is empty); 102: no
    // guide id, a short guide; 196: neither.
    void oneRulePerChannel_data()
    {
        QTest::addColumn<QString>("streamId");
        QTest::addColumn<bool>("nowBefore");   // a programme on now before the full guide
        QTest::addColumn<bool>("fullAfter");   // the full guide covers it afterwards
        QTest::addColumn<bool>("nowAfter");
        QTest::newRow("both guides") << QStringLiteral("101") << true << true << true;
        QTest::newRow("full guide only") << QStringLiteral("104") << false << true << true;
        QTest::newRow("short guide only") << QStringLiteral("102") << true << false << true;
        QTest::newRow("neither") << QStringLiteral("196") << false << false << false;
    }

    void oneRulePerChannel()
    {
        QFETCH(QString, streamId);
        QFETCH(bool, nowBefore);
        QFETCH(bool, fullAfter);
        QFETCH(bool, nowAfter);
        // The full guide comes late, so the rows settle before it arrives.
        m_sim.setFault(QStringLiteral("xmltv"), Fault{1500, 0, Fault::Body::Normal});
        GuideBloc bloc(&m_api);
        bloc.refresh();
        QSignalSpy arrived(&bloc, &GuideBloc::shortGuideChanged);
        bloc.rowsSettled({streamId});
        // The signal comes for an empty short guide too, as for 104 and 196; otherwise this wait
        // would fail for them.
        QVERIFY(arrived.wait(10000));
        // Proves the order the test depends on: the full guide, held back 1500 ms, is still on its
        // way.
        QVERIFY(bloc.updating());
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Run once before and once after the full guide arrives, with the same now. All queries
        // must agree: with a programme on, hasGuide() is true and both the row and the panel
        // contain it; without one, hasGuide() is false and the rest is skipped.
        const auto agree = [&](bool expectNow) {
            const orvane::GuideNowNext lines = bloc.nowAndNextAt(streamId, now);
            QCOMPARE(lines.now.isOnAt(now), expectNow);
            QCOMPARE(bloc.hasGuide(streamId), expectNow);
            if (!expectNow)
                return;
            // The grid's row and the preview's panel hold the same programme.
            const QList<orvane::GuideProgramme> row = bloc.programmesBetween(streamId, now, now + 1);
            QCOMPARE(row.size(), 1);
            QCOMPARE(row.first(), lines.now);
            QVERIFY(bloc.panelProgrammes(streamId, now).contains(lines.now));
        };
        agree(nowBefore);
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(bloc.coveredByFullGuide(streamId), fullAfter);
        agree(nowAfter);
        // A channel the full guide covers is never asked for its short guide again.
        const int asked = m_sim.requests().filter(QStringLiteral("get_short_epg")).size();
        bloc.rowsSettled({streamId});
        QTest::qWait(100);
        QCOMPARE(m_sim.requests().filter(QStringLiteral("get_short_epg")).size(), asked);
        QCOMPARE(asked, 1);
    }

    // A catalogue without any guide id: no guide to download.
    void noGuideIdInTheCatalogue()
    {
        // A null id and one of a single space both count as none, so the download is not even
        // tried.
        m_sim.setCatalogue(QJsonObject{
            {"live_streams", QJsonArray{QJsonObject{{"stream_id", 5}, {"name", "A"}, {"epg_channel_id", QJsonValue()}},
                                        QJsonObject{{"stream_id", 6}, {"name", "B"}, {"epg_channel_id", " "}}}}});
        GuideBloc bloc(&m_api);
        bloc.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(idle(bloc), 10000);
        QCOMPARE(bloc.state(), GuideBloc::GuideNoGuide);
        QCOMPARE(guideRequests(), 0);
        // init() does not reload the catalogue and the simulator is shared, so the demo one is put
        // back here.
        m_sim.loadCatalogueFile(QStringLiteral(":/orvane/provider-sim/demo-catalogue.json"));
    }
};

QTEST_GUILESS_MAIN(TestGuideBloc)
#include "tst_guidebloc.moc"
