// SPDX-License-Identifier: GPL-3.0-or-later
// What the loading views show of a long answer: read from the HTTP client's
// meter, "N of M MB" with a bar when the provider announced the size, the
// bytes alone when not, and nothing once the answer is in.

#include "desktop/loadprogress.h"

#include "core/api/httpclient.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Answers one request with a header and the first part of a body, the rest
// when asked: a provider half-way through a long list.
class SlowProvider : public QObject
{
public:
    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/player_api.php"_s.arg(m_server.serverPort())); }

    // announced: send a Content-Length; else the body ends when the connection closes.
    bool answer(qint64 firstPart, qint64 total, bool announced)
    {
        if (!m_server.waitForNewConnection(5000) && !m_server.hasPendingConnections())
            return false;
        m_socket = m_server.nextPendingConnection();
        if (!QTest::qWaitFor([&] { return m_socket->canReadLine(); }, 5000))
            return false;
        m_total = total;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += announced ? "Content-Length: " + QByteArray::number(total) + "\r\n" : QByteArray("Connection: close\r\n");
        m_socket->write(head + "\r\n");
        send(firstPart);
        return true;
    }
    void send(qint64 bytes)
    {
        m_socket->write(QByteArray(bytes, ' '));
        m_sent += bytes;
        m_socket->flush();
    }
    void finish()
    {
        send(m_total - m_sent);
        m_socket->disconnectFromHost();
    }

private:
    QTcpServer m_server;
    QTcpSocket *m_socket{nullptr};
    qint64 m_total{0};
    qint64 m_sent{0};
};

} // namespace

class TestLoadProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describe_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing yet") << qint64(0) << qint64(61'000'000) << QString();
        QTest::newRow("known size") << qint64(23'400'000) << qint64(61'000'000) << u"23 of 61 MB"_s;
        QTest::newRow("small numbers") << qint64(400'000) << qint64(2'500'000) << u"0.4 of 2.5 MB"_s;
        QTest::newRow("unknown size") << qint64(23'400'000) << qint64(0) << u"23 MB"_s;
        QTest::newRow("more than announced") << qint64(70'000'000) << qint64(61'000'000) << u"61 of 61 MB"_s;
    }
    void describe()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(LoadProgress::describe(received, total), text);
    }

    void followsALongAnswer_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("size announced") << true;
        QTest::newRow("size unknown") << false;
    }
    void followsALongAnswer()
    {
        QFETCH(bool, announced);
        SlowProvider provider;
        QVERIFY(provider.start());
        bool done = false;
        auto request = [&]() -> QCoro::Task<> {
            const HttpResponse response = co_await HttpClient::instance().get(provider.url());
            done = response.isSuccess() && response.body.size() == 3'000'000;
        };
        request();
        QVERIFY(provider.answer(1'000'000, 3'000'000, announced));

        LoadProgress progress;
        progress.setRunning(true);
        QTRY_COMPARE(progress.received(), 1'000'000.0);
        QCOMPARE(progress.sizeKnown(), announced);
        QCOMPARE(progress.text(), announced ? u"1.0 of 3.0 MB"_s : u"1.0 MB"_s);
        QCOMPARE(progress.fraction(), announced ? 1.0 / 3.0 : 0.0);

        provider.send(1'000'000);
        QTRY_COMPARE(progress.received(), 2'000'000.0);
        QCOMPARE(progress.text(), announced ? u"2.0 of 3.0 MB"_s : u"2.0 MB"_s);

        provider.finish();
        QTRY_VERIFY(done);
        QTRY_COMPARE(progress.text(), QString());
        QCOMPARE(HttpClient::progress().active, 0);
        progress.setRunning(false);
    }
};

QTEST_GUILESS_MAIN(TestLoadProgress)
#include "tst_loadprogress.moc"
