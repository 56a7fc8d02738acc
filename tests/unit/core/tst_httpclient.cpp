/*
 * Starts a simulated provider once for the whole run and sends real requests to it through the
 * shared HttpClient, checking how each ending is reported. A test sets a fault for the one action
 * that api() asks for, calls fetch() to turn the asynchronous get() into a plain return value, and
 * compares status, error and body. The idle time and the body limit are static settings of the
 * client, so the test that shortens them sets them again at its end. The last tests use addresses
 * that need no simulator.
 */
#include "core/api/httpclient.h"
#include "providersim.h"

#include <QTest>

#include <QCoro/QCoroTask>

using orvane::HttpClient;
using orvane::HttpResponse;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;

namespace {
HttpResponse fetch(const QUrl &url)
{
    // The callback writes to these locals by reference. The function returns only after done is
    // set, and qFatal ends the process otherwise, so the callback cannot run on a frame that is
    // gone.
    HttpResponse out;
    bool done = false;
    QCoro::connect(HttpClient::instance().get(url), qApp, [&](HttpResponse r) {
        out = std::move(r);
        done = true;
    });
    // qWaitFor keeps the event loop turning while it waits; blocking here would stop the transfer
    // from ever finishing.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qFatal("no answer within 10 s");
    return out;
}
} // namespace

// What callers may rely on: an HTTP answer (any status) is an answer; a
// transfer that broke off is a failure, never a short success.
class TestHttpClient : public QObject
{
    Q_OBJECT
    ProviderSim m_sim;

    QUrl api() const
    {
        QUrl url = m_sim.baseUrl();
        url.setPath(QStringLiteral("/player_api.php"));
        url.setQuery(QStringLiteral("username=demo&password=demo&action=get_live_categories"));
        return url;
    }

private Q_SLOTS:
    // When initTestCase fails, Qt Test runs none of the test functions, so a simulator that did
    // not start gives one failure and not a row of misleading ones.
    void initTestCase() { QVERIFY(m_sim.start(0)); }
    // Runs after every data row, so a fault set by one row cannot reach the next.
    void cleanup() { m_sim.clearFaults(); }

    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<bool>("failed");
        QTest::newRow("normal") << 0 << int(Fault::Body::Normal) << 200 << false;
        QTest::newRow("404 is an answer") << 404 << int(Fault::Body::Normal) << 404 << false;
        QTest::newRow("500 is an answer") << 500 << int(Fault::Body::Normal) << 500 << false;
        // The headers arrived before the break, so the status is 200 although the transfer failed;
        // in the "dropped" row no status arrived and it stays 0.
        QTest::newRow("cut off mid-body") << 0 << int(Fault::Body::Truncated) << 200 << true;
        QTest::newRow("dropped") << 0 << int(Fault::Body::Drop) << 0 << true;
        QTest::newRow("closed short of its announced length") << 0 << int(Fault::Body::AbsurdLength) << 200 << true;
    }

    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(int, body);
        QFETCH(int, expectedStatus);
        QFETCH(bool, failed);
        m_sim.setFault(QStringLiteral("get_live_categories"),
                       Fault{0, status, static_cast<Fault::Body>(body)});
        const HttpResponse r = fetch(api());
        QCOMPARE(r.status, expectedStatus);
        QCOMPARE(!r.error.isEmpty(), failed);
        // Both parts are needed: the 404 row has no error yet is no success, and the cut off row
        // has status 200 yet is no success either.
        QCOMPARE(r.isSuccess(), expectedStatus == 200 && !failed);
        // The request carries the password in its query, so an error text that quoted the address
        // would show it.
        QVERIFY(!r.error.contains(QStringLiteral("password=demo")));
    }

    // Silence ends a request after the idle time; a steady flow is never cut
    // by it and ends only at the size limit, with the memory it had.
    void silenceAndEndlessAnswers()
    {
        using orvane::AnswerSize;
        HttpClient::setIdleTimeout(std::chrono::milliseconds(300));
        HttpClient::setBodyLimitForTesting(AnswerSize::List, 8 << 20);

        m_sim.setFault(QStringLiteral("get_live_categories"), Fault{0, 0, Fault::Body::Stall});
        HttpResponse r = fetch(api());
        QCOMPARE(r.status, 200);
        QVERIFY(!r.isSuccess());
        QVERIFY2(r.error.startsWith(QStringLiteral("no data for")), qPrintable(r.error));

        // 8 MB at the simulator's pace take far longer than the idle time.
        m_sim.setFault(QStringLiteral("get_live_categories"), Fault{0, 0, Fault::Body::Endless});
        r = fetch(api());
        QVERIFY(r.tooLarge);
        QVERIFY(!r.isSuccess());
        // What had arrived before the limit is dropped, so a caller cannot take part of an answer
        // for the whole.
        QVERIFY(r.body.isEmpty());
        QVERIFY2(r.error.startsWith(QStringLiteral("the answer is larger than")), qPrintable(r.error));

        HttpClient::setIdleTimeout(std::chrono::seconds(30));
        HttpClient::setBodyLimitForTesting(AnswerSize::List, 0);
    }

    void refusedConnection()
    {
        const HttpResponse r = fetch(QUrl(QStringLiteral("http://127.0.0.1:1/player_api.php?username=u&password=secret")));
        QCOMPARE(r.status, 0);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(!r.error.contains(QStringLiteral("secret")));
    }

    // The client itself asks only the web: Qt's manager would also read
    // local files, the program's resources and "data:" addresses.
    void onlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("file with a host") << QStringLiteral("file://localhost/etc/hostname");
        QTest::newRow("qrc") << QStringLiteral("qrc:/qt/qml/Orvane/Main.qml");
        QTest::newRow("data") << QStringLiteral("data:text/plain,%7B%7D");
        QTest::newRow("relative") << QStringLiteral("player_api.php");
    }
    void onlyWebAddresses()
    {
        QFETCH(QString, address);
        // The same error is expected for each row, the relative address included, which has no
        // scheme at all.
        const HttpResponse r = fetch(QUrl(address));
        QCOMPARE(r.status, 0);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.error, QStringLiteral("not a web address"));
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
