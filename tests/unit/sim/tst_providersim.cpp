// The provider simulator is the fixture of the client tests: these check that it answers
// like a provider, serves byte ranges, resolves server names and misbehaves on demand.
#include "providersim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;

namespace {

// Holds copies of what a reply gave, so a test can go on comparing after get() has destroyed the
// reply itself.
struct Answer
{
    // Stays 0 when no HTTP status arrived, because an unset attribute converts to 0; the "drop"
    // fault row relies on this.
    int status{0};
    QNetworkReply::NetworkError error{QNetworkReply::NoError};
    QByteArray body;
    QByteArray contentType;
    QByteArray contentRange;
};

// Turns an asynchronous request into a blocking call: the event loop runs inside the spy's wait
// until the reply finishes or ten seconds pass, and only then are status, headers and body read.
Answer get(QNetworkAccessManager &nam, const QUrl &url, const QByteArray &range = {})
{
    QNetworkRequest request(url);
    // An empty range sends no header at all, so the default argument asks for the whole body.
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    // The spy must exist before the check below, and the check must guard the wait: wait() returns
    // early only on a new signal, so a reply that had already finished would cost the full ten
    // seconds.
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.error = reply->error();
    a.body = reply->readAll();
    a.contentType = reply->rawHeader("Content-Type");
    a.contentRange = reply->rawHeader("Content-Range");
    return a;
}

// The query is handed over as one string and not built from pairs, so the parameter order stays
// under the caller's control; eachActionAnswers compares it with what the simulator recorded.
QUrl api(const ProviderSim &sim, const QString &query)
{
    QUrl url = sim.baseUrl();
    url.setPath(u"/player_api.php"_s);
    url.setQuery(query);
    return url;
}

// The first PTS (90 kHz) of a video PES in TS data, or -1.
qint64 firstVideoPts(const QByteArray &ts)
{
    // Unsigned bytes are needed here: with a signed char, comparisons such as the one with 0xE0
    // would fail and the shifts would carry sign bits.
    const auto *d = reinterpret_cast<const uchar *>(ts.constData());
    // Steps through whole 188-byte packets and ignores a shorter tail. The data must begin on a
    // packet boundary, as there is no search for the next sync byte.
    for (qsizetype at = 0; at + 188 <= ts.size(); at += 188) {
        const uchar *pkt = d + at;
        // Keeps only packets that have the sync byte, start a new payload unit (0x40) and carry a
        // payload (0x10); a PES header can begin only in such a packet.
        if (pkt[0] != 0x47 || !(pkt[1] & 0x40) || !(pkt[3] & 0x10))
            continue;
        // The payload follows the 4-byte header, or the adaptation field when there is one. That
        // field is a length byte plus pkt[4] bytes, so a length of 7 puts the payload at 5 + 7 =
        // 12.
        const int payload = (pkt[3] & 0x20) ? 5 + pkt[4] : 4;
        const uchar *pes = pkt + payload;
        // The size test comes first so that the reads after it stay inside the packet: 9 bytes of
        // PES header and 5 of PTS make 14. The rest asks for the 0, 0, 1 start code, a video
        // stream id (0xE0 to 0xEF) and the flag that a PTS is present.
        if (payload + 14 > 188 || pes[0] || pes[1] || pes[2] != 1 || (pes[3] & 0xF0) != 0xE0 || !(pes[7] & 0x80))
            continue;
        const uchar *p = pes + 9;
        // The 33 bits lie in five bytes as 3 + 8 + 7 + 8 + 7, with marker bits that the shifts
        // drop. For 90000 the bytes p[2], p[3], p[4] hold 2, 191 and 16 above their markers: 2 *
        // 32768 + 191 * 128 + 16 = 90000.
        return (qint64((p[0] >> 1) & 7) << 30) | (qint64(p[1]) << 22) | (qint64(p[2] >> 1) << 15)
            | (qint64(p[3]) << 7) | (p[4] >> 1);
    }
    return -1;
}

} // namespace

// Most tests talk over HTTP to one shared simulator through one network manager. Qt Test runs
// init() before a test function, and again for each of its data rows, so faults set by one row do
// not reach the next.
class TestProviderSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; if a check fails here, Qt Test runs none of them, which is right
    // as they need a listening simulator.
    void initTestCase()
    {
        QVERIFY(m_sim.start());
        QVERIFY(m_sim.port() != 0);
    }

    // The reset stands here and not at the end of the tests because a failed QVERIFY or QCOMPARE
    // returns at once and would skip any clean-up placed after it.
    void init()
    {
        m_sim.clearFaults();
        m_sim.setMovedTo({});
    }

    void eachActionAnswers_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("mustContain");
        // The password comes before the username here, the reverse of the login row, so the check
        // of the recorded request would notice a simulator that sorts or rebuilds its parameters.
        const QString auth = u"password=demo&username=demo&action="_s;
        QTest::newRow("login") << u"username=demo&password=demo"_s << false << u"user_info"_s;
        QTest::newRow("live categories") << auth + u"get_live_categories"_s << true << u"category_name"_s;
        QTest::newRow("vod categories") << auth + u"get_vod_categories"_s << true << u"category_name"_s;
        QTest::newRow("series categories") << auth + u"get_series_categories"_s << true << u"category_name"_s;
        QTest::newRow("live streams") << auth + u"get_live_streams&category_id=1"_s << true << u"Orvane News HD"_s;
        QTest::newRow("vod streams") << auth + u"get_vod_streams&category_id=10"_s << true << u"Orvane Demo Movie"_s;
        QTest::newRow("series") << auth + u"get_series&category_id=20"_s << true << u"Orvane Stories"_s;
        QTest::newRow("vod info") << auth + u"get_vod_info&vod_id=1001"_s << false << u"movie_data"_s;
        QTest::newRow("series info") << auth + u"get_series_info&series_id=2001"_s << false << u"30011"_s;
        QTest::newRow("short epg") << auth + u"get_short_epg&stream_id=101"_s << false << u"epg_listings"_s;
    }

    void eachActionAnswers()
    {
        QFETCH(QString, query);
        QFETCH(bool, list);
        QFETCH(QString, mustContain);
        const Answer a = get(m_nam, api(m_sim, query));
        QCOMPARE(a.status, 200);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(a.body, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // The top-level kind matters to a client: lists must be arrays, while login, details and
        // guide must be objects.
        QCOMPARE(doc.isArray(), list);
        QVERIFY(list ? !doc.array().isEmpty() : !doc.object().isEmpty());
        QVERIFY2(QString::fromUtf8(a.body).contains(mustContain), a.body.left(200).constData());
        // The request is recorded exactly as sent, query order and encoding included.
        QCOMPARE(m_sim.requests().last(), u"/player_api.php?"_s + query);
    }

    // The guide must have exactly one listing that covers the present moment, and at least one
    // title that is not Base64, since clients have to cope with both forms.
    void guideHasEntryOnAirNow()
    {
        const Answer a = get(m_nam, api(m_sim, u"password=demo&username=demo&action=get_short_epg&stream_id=101"_s));
        const QJsonArray entries = QJsonDocument::fromJson(a.body).object().value(u"epg_listings").toArray();
        QVERIFY(!entries.isEmpty());
        const QDateTime now = QDateTime::currentDateTime();
        int onAir = 0;
        bool plainTitle = false;
        for (const auto &v : entries) {
            const QJsonObject e = v.toObject();
            // The text carries no time zone and is read as local time, the same form that
            // shortEpgAnswer writes.
            const auto start = QDateTime::fromString(e.value(u"start").toString(), u"yyyy-MM-dd HH:mm:ss"_s);
            const auto end = QDateTime::fromString(e.value(u"end").toString(), u"yyyy-MM-dd HH:mm:ss"_s);
            // The end is exclusive, so at the exact moment where one programme gives way to the
            // next only the later one counts.
            onAir += (start <= now && now < end) ? 1 : 0;
            const QByteArray title = e.value(u"title").toString().toUtf8();
            // With this option the decoder returns an empty array on the first illegal character,
            // so a title with spaces in it shows up as plain text.
            plainTitle |= QByteArray::fromBase64(title, QByteArray::AbortOnBase64DecodingErrors).isEmpty();
        }
        QCOMPARE(onAir, 1);
        QVERIFY(plainTitle);
    }

    // A refused login is still a 200 answer whose JSON says auth 0, whereas media addresses refuse
    // with an HTTP status.
    void wrongCredentials()
    {
        const Answer login = get(m_nam, api(m_sim, u"username=demo&password=wrong"_s));
        QCOMPARE(login.status, 200);
        const QJsonObject user = QJsonDocument::fromJson(login.body).object().value(u"user_info").toObject();
        // The default of -1 keeps a missing or non-numeric auth from passing as the expected 0.
        QCOMPARE(user.value(u"auth").toInt(-1), 0);
        QVERIFY(!user.contains(u"username"));

        QUrl movie = m_sim.baseUrl();
        movie.setPath(u"/movie/demo/wrong/%1.mkv"_s.arg(ProviderSim::kMovieId));
        QVERIFY(QList<int>({401, 403}).contains(get(m_nam, movie).status));
        QUrl live = m_sim.baseUrl();
        live.setPath(u"/demo/wrong/%1"_s.arg(ProviderSim::kLiveId));
        QVERIFY(QList<int>({401, 403}).contains(get(m_nam, live).status));
    }

    void rangeGivesPartialContent_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length"); // -1: to the end
        QTest::newRow("middle") << QByteArray("bytes=1000-1999") << qint64(1000) << qint64(1000);
        QTest::newRow("open end") << QByteArray("bytes=5000-") << qint64(5000) << qint64(-1);
        // A negative first counts from the end of the file: with 10000 bytes, -300 means bytes
        // 9700 to 9999.
        QTest::newRow("suffix") << QByteArray("bytes=-300") << qint64(-300) << qint64(300);
    }

    void rangeGivesPartialContent()
    {
        QFETCH(QByteArray, range);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        // The expected bytes are cut from the same file that the simulator serves, so the test
        // holds whatever size the generated movie has.
        QFile file(m_sim.mediaDir() + u"/movie.mkv"_s);
        QVERIFY2(file.open(QIODevice::ReadOnly), "media not generated (target orvane_sim_media)");
        const QByteArray whole = file.readAll();
        const qint64 start = first < 0 ? whole.size() + first : first;
        // A length of -1 makes mid() take everything up to the end, which is what the open range
        // asks for.
        const QByteArray expected = whole.mid(start, length);

        QUrl url = m_sim.baseUrl();
        url.setPath(u"/movie/demo/demo/%1.mkv"_s.arg(ProviderSim::kMovieId));
        const Answer a = get(m_nam, url, range);
        QCOMPARE(a.status, 206);
        QCOMPARE(a.body.size(), expected.size());
        QVERIFY(a.body == expected);
        // The last position in Content-Range is inclusive, hence the minus one: 1000 bytes from
        // 1000 end at 1999.
        QCOMPARE(a.contentRange, "bytes " + QByteArray::number(start) + '-'
                                     + QByteArray::number(start + expected.size() - 1) + '/'
                                     + QByteArray::number(whole.size()));

        // Positions count from 0, so a range that starts at the file size lies one past the last
        // byte and cannot be satisfied.
        const Answer beyond = get(m_nam, url, "bytes=" + QByteArray::number(whole.size()) + '-');
        QCOMPARE(beyond.status, 416);

        // A replaced body is whole: no leftover range promises bytes that never come.
        m_sim.setFault(u"/movie/"_s, Fault{0, 0, Fault::Body::Garbage});
        const Answer garbage = get(m_nam, url, range);
        m_sim.clearFaults();
        QCOMPARE(garbage.status, 200);
        QVERIFY(garbage.contentRange.isEmpty());
        QVERIFY(garbage.body.startsWith("<html>"));
    }

    void liveAnswersPlaylistAndSegments()
    {
        QUrl live = m_sim.baseUrl();
        live.setPath(u"/demo/demo/%1"_s.arg(ProviderSim::kLiveId));
        const Answer playlist = get(m_nam, live);
        QCOMPARE(playlist.status, 200);
        QCOMPARE(playlist.contentType, "application/vnd.apple.mpegurl");
        QVERIFY(!playlist.body.contains("#EXT-X-ENDLIST"));
        const QByteArrayList lines = playlist.body.split('\n');
        // Searches backwards to get the newest segment. Its line is used as a complete URL below,
        // so the playlist has to list absolute addresses.
        const auto segment = std::find_if(lines.rbegin(), lines.rend(),
                                          [](const QByteArray &l) { return l.endsWith(".ts"); });
        QVERIFY(segment != lines.rend());
        const Answer ts = get(m_nam, QUrl(QString::fromUtf8(*segment)));
        QCOMPARE(ts.status, 200);
        QVERIFY(ts.body.size() > 1000);
        QCOMPARE(ts.body.at(0), char(0x47)); // MPEG-TS sync byte
    }

    void liveClockNeverJumpsBackAcrossTheLoop()
    {
        // Consecutive sequence numbers around a loop boundary of the pre-generated segments
        // (8 of them) must carry timestamps one second apart, as a real live stream does.
        const qint64 boundary = 8 * 1000;
        qint64 previous = -1;
        // Runs through 7998, 7999, 8000 and 8001. Modulo 8 these are segments 6, 7, 0 and 1, so
        // the middle step crosses the loop.
        for (qint64 seq = boundary - 2; seq <= boundary + 1; ++seq) {
            QUrl url = m_sim.baseUrl();
            url.setPath(u"/hls/a/%1.ts"_s.arg(seq));
            const Answer a = get(m_nam, url);
            QCOMPARE(a.status, 200);
            const qint64 pts = firstVideoPts(a.body);
            QVERIFY(pts >= 0);
            // The first segment has no predecessor to compare with. After that one second is 90000
            // ticks, and a difference below 100 ticks, about a millisecond, is tolerated.
            if (previous >= 0)
                QVERIFY2(qAbs(pts - previous - 90000) < 100, qPrintable(u"%1 -> %2"_s.arg(previous).arg(pts)));
            previous = pts;
        }
    }

    void directoryResolvesServerName()
    {
        QUrl url = m_sim.baseUrl();
        url.setPath(u"/quesna/api.php"_s);
        url.setQuery(u"name=demo"_s);
        QJsonObject o = QJsonDocument::fromJson(get(m_nam, url).body).object();
        QCOMPARE(o.value(u"status").toString(), u"SUCCESS"_s);
        QCOMPARE(o.value(u"domainName").toString(), m_sim.baseUrl().toString());

        // The address is only announced and never contacted; the directory must give it out in
        // place of the simulator's own.
        m_sim.setMovedTo(QUrl(u"http://127.0.0.1:1"_s));
        o = QJsonDocument::fromJson(get(m_nam, url).body).object();
        QCOMPARE(o.value(u"domainName").toString(), u"http://127.0.0.1:1"_s);

        url.setQuery(u"name=nobody"_s);
        o = QJsonDocument::fromJson(get(m_nam, url).body).object();
        QVERIFY(o.value(u"status").toString() != u"SUCCESS");
    }

    // The json column is compared only in rows without a network error. A 500 or 503 counts as a
    // network error for Qt even though the server answered, while a truncated body keeps its 200
    // and fails on the missing bytes.
    void faultTakesEffect_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("networkError");
        QTest::newRow("status") << u"get_vod_streams:status=500"_s << 500 << true << true;
        QTest::newRow("garbage") << u"get_vod_streams:body=garbage"_s << 200 << false << false;
        QTest::newRow("empty") << u"get_vod_streams:body=empty"_s << 200 << false << false;
        QTest::newRow("wrong kind") << u"get_vod_streams:body=wrongkind"_s << 200 << true << false;
        QTest::newRow("truncated") << u"get_vod_streams:body=truncated"_s << 200 << false << true;
        QTest::newRow("drop") << u"get_vod_streams:body=drop,delay=50"_s << 0 << false << true;
        QTest::newRow("path prefix") << u"/player_api.php:status=503"_s << 503 << true << true;
    }

    void faultTakesEffect()
    {
        QFETCH(QString, option);
        QFETCH(int, status);
        QFETCH(bool, json);
        QFETCH(bool, networkError);
        QString key;
        Fault fault;
        // Faults are set through the text form of the option, so the parser is tested together
        // with the effect.
        QVERIFY(orvane::sim::parseFaultOption(option, &key, &fault));
        m_sim.setFault(key, fault);
        const Answer a = get(m_nam, api(m_sim, u"password=demo&username=demo&action=get_vod_streams"_s));
        QCOMPARE(a.status, status);
        QCOMPARE(a.error != QNetworkReply::NoError, networkError);
        if (!networkError) {
            const QJsonDocument doc = QJsonDocument::fromJson(a.body);
            // A null document means that the body did not parse, which covers both the empty and
            // the garbage body.
            QCOMPARE(!doc.isNull(), json);
            QVERIFY(!doc.isArray()); // never the normal list
        }
        // Other actions are untouched unless the fault names their path.
        m_sim.clearFaults();
        // The same request that was just disturbed must work again as soon as the faults are
        // cleared.
        QCOMPARE(get(m_nam, api(m_sim, u"password=demo&username=demo&action=get_vod_streams"_s)).status, 200);
    }

    // Clients must cope with answers that overtake one another: the first request is held for 300
    // ms, so the second has to finish while it is still open.
    void delayedAnswerArrivesAfterLaterOnes()
    {
        m_sim.setFault(u"get_series"_s, Fault{300, 0, Fault::Body::Normal});
        std::unique_ptr<QNetworkReply> slow(m_nam.get(QNetworkRequest(api(m_sim, u"password=demo&username=demo&action=get_series"_s))));
        std::unique_ptr<QNetworkReply> fast(m_nam.get(QNetworkRequest(api(m_sim, u"password=demo&username=demo&action=get_live_categories"_s))));
        QTRY_VERIFY_WITH_TIMEOUT(fast->isFinished(), 5000);
        QVERIFY(!slow->isFinished());
        QTRY_VERIFY_WITH_TIMEOUT(slow->isFinished(), 5000);
        QCOMPARE(slow->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    void malformedFaultOptionsAreRejected_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("no key") << u":status=500"_s;
        QTest::newRow("no setting") << u"get_series"_s;
        QTest::newRow("bad status") << u"get_series:status=abc"_s;
        QTest::newRow("bad body") << u"get_series:body=weird"_s;
        // A good first setting must not rescue the option when a later one is unknown.
        QTest::newRow("unknown setting") << u"get_series:status=500,colour=red"_s;
    }

    void malformedFaultOptionsAreRejected()
    {
        QFETCH(QString, option);
        QString key;
        Fault fault;
        QVERIFY(!orvane::sim::parseFaultOption(option, &key, &fault));
    }

    // Uses a simulator of its own that is never started: answerFor gives the bodies directly, and
    // the shared simulator keeps its own catalogue.
    void generatedCatalogueIsShapedLikeRealAnswers()
    {
        ProviderSim sim;
        sim.generate(1000);
        const QJsonDocument movies = QJsonDocument::fromJson(sim.answerFor(u"get_vod_streams"_s));
        QCOMPARE(movies.array().size(), 1000);
        const QJsonObject first = movies.array().first().toObject();
        // The id is taken from the list and not written out, so list and details are checked
        // against each other.
        const QString id = QString::number(first.value(u"stream_id").toInteger());
        const QJsonObject info = QJsonDocument::fromJson(sim.answerFor(u"get_vod_info"_s, u"vod_id="_s + id)).object();
        QCOMPARE(info.value(u"movie_data").toObject().value(u"stream_id").toInteger(), first.value(u"stream_id").toInteger());
        const QJsonArray series = QJsonDocument::fromJson(sim.answerFor(u"get_series"_s)).array();
        QCOMPARE(series.size(), 1000);
        const QJsonArray categories = QJsonDocument::fromJson(sim.answerFor(u"get_live_categories"_s)).array();
        // The categories must split the channels without loss or overlap. For 1000 channels there
        // are five of 200 and one empty, which adds up to 1000.
        int total = 0;
        for (const auto &c : categories) {
            const QString query = u"category_id="_s + c.toObject().value(u"category_id").toString();
            total += QJsonDocument::fromJson(sim.answerFor(u"get_live_streams"_s, query)).array().size();
        }
        QCOMPARE(total, 1000);
    }

private:
    // Declared before the network manager and so destroyed after it: the client side goes away
    // first.
    ProviderSim m_sim;
    QNetworkAccessManager m_nam;
};

// The tests need an event loop for the network but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestProviderSim)
#include "tst_providersim.moc"
