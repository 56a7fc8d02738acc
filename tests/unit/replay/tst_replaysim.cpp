// The simulator's archive, asked with the addresses the player builds: a recording inside
// a channel's window, 404 outside it or without an archive, 400 for a start it cannot read.
#include "core/models/usermodel.h"
#include "core/replay/replayaddress.h"
#include "providersim.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;
using orvane::sim::ProviderSim;

namespace {

// The parts of a reply that the tests compare. The status stays 0 when no HTTP status came back,
// since an invalid attribute converts to 0, so it matches none of the expected codes.
struct Answer
{
    int status{0};
    QByteArray body;
    QByteArray contentRange;
};

// Fetches one address and blocks until the reply ends, up to ten seconds. An empty range sends no
// Range header, which asks for the whole body.
Answer get(QNetworkAccessManager &nam, const QString &address, const QByteArray &range = {})
{
    // StrictMode takes the address as already encoded and rejects a badly encoded one instead of
    // repairing it, so the simulator is asked exactly what the player would ask.
    QNetworkRequest request(QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode));
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    // The caller owns the reply of get(). The body is read into the answer before this pointer
    // deletes the reply.
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Content-Range")};
}

} // namespace

class TestReplaySim : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;
    // Declared after the simulator, so it is destroyed before it.
    QNetworkAccessManager m_nam;

    // Takes the zone from the simulator at the moment of the call, so a test must call
    // setTimeZone() before it builds an address.
    [[nodiscard]] QString address(int streamId, const QDateTime &start, const QDateTime &stop,
                                  const QString &password = u"demo"_s) const
    {
        return ReplayAddress::archiveUrl(m_sim.baseUrl().toString(), u"demo"_s, password, QString::number(streamId),
                                         start, stop, QString::fromUtf8(m_sim.timeZone().id()));
    }

private Q_SLOTS:
    // One simulator serves all the tests, and a zone set by one stays until another sets its own.
    void initTestCase() { QVERIFY(m_sim.start()); }

    void archive_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("streamId");
        QTest::addColumn<qint64>("startFromNow"); // seconds
        QTest::addColumn<int>("status");
        const qint64 day = 24 * 3600;
        const int three = ProviderSim::kArchiveId, seven = ProviderSim::kArchiveTextId;
        // Each case is repeated in three zones, so the answers must depend on the instant and not
        // on the local clock of the provider.
        for (const QByteArray zone : {QByteArray("UTC"), QByteArray("Europe/Paris"), QByteArray("Pacific/Auckland")}) {
            // Returns the row itself so that the values can be streamed into it; the zone in the
            // name keeps the rows apart.
            const auto row = [&zone](const char *name) -> QTestData & { return QTest::newRow((zone + ": " + name).constData()); };
            row("an hour ago") << zone << three << -3600LL << 200;
            // The recording asked for lasts 1800 seconds, so this one ends 28 minutes from now and
            // is still served.
            row("on now") << zone << three << -120LL << 200;
            // Half a minute inside the three-day limit: 3 * 86400 - 30 = 259170 seconds ago.
            row("first minute of the window") << zone << three << -3 * day + 30 << 200;
            row("a day before the window") << zone << three << -4 * day << 404;
            row("not begun") << zone << three << 3600LL << 404;
            row("seven days, as texts") << zone << seven << -6 * day << 200;
            // The same start as the first row, so only the channel makes the difference.
            row("no archive") << zone << ProviderSim::kLiveId << -3600LL << 404;
        }
    }
    void archive()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, streamId);
        QFETCH(qint64, startFromNow);
        QFETCH(int, status);
        QVERIFY(m_sim.setTimeZone(zone));
        // The rows hold offsets because they are all made before the first one runs; the instant
        // is worked out here, close to the request.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(startFromNow);
        const Answer a = get(m_nam, address(streamId, start, start.addSecs(1800)));
        QCOMPARE(a.status, status);
        if (status == 200) {
            // More than a hundred transport stream packets of 188 bytes, so a short error text
            // cannot pass for a recording.
            QVERIFY(a.body.size() > 188 * 100);
            QCOMPARE(a.body.at(0), '\x47'); // MPEG-TS
        }
    }

    // A start read in another zone than the provider's lands hours away from its window.
    void startInTheProvidersZone()
    {
        QVERIFY(m_sim.setTimeZone("Pacific/Pago_Pago")); // eleven hours behind UTC
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // Built without address(), which would write the start in the simulator's own zone. At
        // 13:00 UTC the start is written as 12:00, and 12:00 in Pago Pago is 23:00 UTC.
        const QString inUtc = ReplayAddress::archiveUrl(m_sim.baseUrl().toString(), u"demo"_s, u"demo"_s,
                                                        QString::number(ProviderSim::kArchiveId), start,
                                                        start.addSecs(1800), u"UTC"_s);
        QCOMPARE(get(m_nam, inUtc).status, 404); // read there as ten hours from now
        QCOMPARE(get(m_nam, address(ProviderSim::kArchiveId, start, start.addSecs(1800))).status, 200);
    }

    // Each row spoils either the length or the start and leaves the other readable.
    void malformed_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("start");
        QTest::newRow("no month 13") << u"30"_s << u"2024-13-01:10-00"_s;
        QTest::newRow("no 25 o'clock") << u"30"_s << u"2024-03-01:25-00"_s;
        QTest::newRow("colon for dash") << u"30"_s << u"2024-03-01:10:00"_s;
        QTest::newRow("words") << u"30"_s << u"yesterday"_s;
        QTest::newRow("seconds since the epoch") << u"30"_s << u"1711900800"_s;
        QTest::newRow("no length") << u"0"_s << u"2024-03-01:10-00"_s;
        QTest::newRow("length a word") << u"half"_s << u"2024-03-01:10-00"_s;
    }
    void malformed()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, start);
        QVERIFY(m_sim.setTimeZone("UTC"));
        // Put together by hand, because archiveUrl() takes real date-times and could not write
        // these texts.
        const QString url = m_sim.baseUrl().toString() + u"/timeshift/demo/demo/"_s + minutes + u'/' + start + u'/'
            + QString::number(ProviderSim::kArchiveId) + u".ts"_s;
        // The readable starts lie far outside the window, so 400 rather than 404 also shows that
        // the length is checked before the window.
        QCOMPARE(get(m_nam, url).status, 400);
    }

    void wrongPasswordRefused()
    {
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // The start is an hour ago on a channel with an archive, so the password is the only
        // reason to refuse.
        QCOMPARE(get(m_nam, address(ProviderSim::kArchiveId, start, start.addSecs(600), u"wrong"_s)).status, 403);
    }

    void byteRanges()
    {
        QVERIFY(m_sim.setTimeZone("UTC"));
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const QString url = address(ProviderSim::kArchiveId, start, start.addSecs(600));
        const Answer whole = get(m_nam, url);
        QCOMPARE(whole.status, 200);
        // Both ends of a range count: 375 - 188 + 1 = 188 bytes, the second packet of the stream.
        const Answer part = get(m_nam, url, "bytes=188-375");
        QCOMPARE(part.status, 206);
        QCOMPARE(part.body, whole.body.mid(188, 188));
        // The number after the slash is the size of the whole recording, not of the part.
        QCOMPARE(part.contentRange, "bytes 188-375/" + QByteArray::number(whole.body.size()));
    }

    // The zone set is the one the login answer names, and the account reads it.
    void loginNamesTheZone()
    {
        QVERIFY(m_sim.setTimeZone("Europe/Paris"));
        // An unknown zone is refused and must leave Paris in place, as the login answer below
        // shows.
        QVERIFY(!m_sim.setTimeZone("Mars/Olympus_Mons"));
        const QJsonObject answer = QJsonDocument::fromJson(m_sim.answerFor(u"login"_s)).object();
        const auto account = UserModel::fromLoginAnswer(answer, m_sim.baseUrl().toString(), std::nullopt);
        // Both are checked before they are dereferenced; a failed QVERIFY leaves the test here.
        QVERIFY(account && account->serverInfo);
        QCOMPARE(account->serverInfo->timezone, std::optional(u"Europe/Paris"_s));
    }
};

QTEST_GUILESS_MAIN(TestReplaySim)
#include "tst_replaysim.moc"
