/*
 * Fetches pictures through the network managers that ImageCacheFactory creates and checks what is
 * kept on disk and when a download is given up. The answers come from the provider simulator,
 * which can be told to fail, stall or never end, and from small local servers that send a false
 * length or trickle their bytes. Limits are shortened before a manager is created, so that slow
 * cases end quickly. Each test that fetches uses a temporary folder of its own, so no picture is
 * carried from one test to another.
 */
#include "core/api/httpclient.h"
#include "ui/shell/imagecache.h"
#include "providersim.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A picture server on this machine: "/slow…" addresses announce 100 kB and
// send one byte every tenth of a second (minutes for the whole picture);
// every other address answers a small picture at once.
class TrickleServer : public QTcpServer
{
public:
    // Answers every connection from its own handlers on the test's event loop, so the server moves
    // only while a test is waiting.
    TrickleServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Collects the request of one connection, which may arrive in pieces. The handler
                // shares ownership, so the buffer goes when the socket does.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] {
                    buffer->append(socket->readAll());
                    // An empty line ends the head of a request; until it has come there is nothing
                    // to answer.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // The second word of the request line: "GET /slow1.png HTTP/1.1" gives
                    // "/slow1.png".
                    const QByteArray path = buffer->left(end).split(' ').value(1);
                    // Only the head is removed, so the next request on the same connection starts
                    // with an empty buffer.
                    buffer->remove(0, end + 4);
                    if (!path.startsWith("/slow")) {
                        // The PNG signature followed by plain text. That is enough here, because
                        // no test decodes the picture.
                        const QByteArray body("\x89PNG\r\n\x1a\nsmall");
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                        // The connection stays open. The announced length tells the client where
                        // the body ends, so it can use the connection again.
                        return;
                    }
                    // The first byte of the body goes out with the head, so the picture counts as
                    // begun at once.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n\x89");
                    // A child of the socket, so the pumping stops when the client drops the
                    // connection.
                    auto *pump = new QTimer(socket);
                    connect(pump, &QTimer::timeout, socket, [socket] { socket->write("P"); });
                    pump->start(100);
                });
            }
        });
    }
    // The port is known only after listen(), so a test must start the server before it asks for an
    // address.
    [[nodiscard]] QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(serverPort()).arg(path));
    }
};

} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT

    static QByteArray fetch(QNetworkAccessManager *manager, const QUrl &url, bool *fromCache, int *status)
    {
        // Waits for one picture and reports where it came from. After ten seconds it returns an
        // empty body and leaves both output values untouched, so what the caller put in them still
        // stands.
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(10000))
            return {};
        *fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return reply->readAll();
    }

private Q_SLOTS:
    void pictureComesFromDiskTheSecondTime()
    {
        orvane::sim::ProviderSim sim;
        QVERIFY(sim.start(0));
        QTemporaryDir dir;
        const QString cacheDir = dir.filePath(u"images"_s);
        const QUrl poster = sim.baseUrl().resolved(QUrl(u"/images/poster/1001.png"_s));

        // Starts with the opposite of what the first fetch must report, so the check below cannot
        // pass on an untouched value.
        bool fromCache = true;
        int status = 0;
        {
            // The block destroys the first factory and manager before the second pair is made, so
            // only the folder on disk can carry the picture over.
            orvane::ImageCacheFactory factory(cacheDir);
            // Created without a parent, so the test owns the manager and has to delete it.
            std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
            QVERIFY(qobject_cast<QNetworkDiskCache *>(manager->cache()));
            const QByteArray first = fetch(manager.get(), poster, &fromCache, &status);
            QCOMPARE(status, 200);
            QVERIFY(!fromCache);
            QVERIFY(first.startsWith("\x89PNG"));
        }
        const qsizetype served = sim.requests().size();

        // A new manager (another image thread, or the next run) over the same folder.
        orvane::ImageCacheFactory factory(cacheDir);
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        const QByteArray second = fetch(manager.get(), poster, &fromCache, &status);
        QVERIFY(fromCache);
        QVERIFY(second.startsWith("\x89PNG"));
        // The simulator has seen no further request, not even one asking whether the picture had
        // changed.
        QCOMPARE(sim.requests().size(), served);
    }

    void failedPictureIsNotKept()
    {
        orvane::sim::ProviderSim sim;
        QVERIFY(sim.start(0));
        sim.setFault(u"/images/"_s, orvane::sim::Fault{0, 404, orvane::sim::Fault::Body::Normal});
        QTemporaryDir dir;
        orvane::ImageCacheFactory factory(dir.filePath(u"images"_s));
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        const QUrl poster = sim.baseUrl().resolved(QUrl(u"/images/poster/1002.png"_s));
        bool fromCache = false;
        int status = 0;
        // The body is of no interest; the call is made for the status and to give the cache a
        // chance to store the failure.
        fetch(manager.get(), poster, &fromCache, &status);
        QCOMPARE(status, 404);
        sim.clearFaults();
        fetch(manager.get(), poster, &fromCache, &status);
        QCOMPARE(status, 200);
        // The same address after the fault is lifted: a stored 404 would have been given back
        // instead of this picture.
        QVERIFY(!fromCache);
    }

    // A picture server that goes silent frees the loader; one that keeps
    // sending is never cut, however long it takes.
    void silenceEndsAPictureButFlowDoesNot()
    {
        orvane::sim::ProviderSim sim;
        QVERIFY(sim.start(0));
        QTemporaryDir dir;
        // A static setting that outlives this test. It is cut to 300 ms so that silence is noticed
        // quickly, and set to 30 seconds again at the end.
        orvane::HttpClient::setIdleTimeout(std::chrono::milliseconds(300));
        orvane::ImageCacheFactory factory(dir.filePath(u"images"_s));
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        const QUrl poster = sim.baseUrl().resolved(QUrl(u"/images/poster/1001.png"_s));

        // The body stalls, so the reply can only end by being given up.
        sim.setFault(u"/images/"_s, orvane::sim::Fault{0, 0, orvane::sim::Fault::Body::Stall});
        std::unique_ptr<QNetworkReply> silent(manager->get(QNetworkRequest(poster)));
        QSignalSpy silentDone(silent.get(), &QNetworkReply::finished);
        QVERIFY(silentDone.wait(10000));
        QVERIFY(silent->error() != QNetworkReply::NoError);

        sim.setFault(u"/images/"_s, orvane::sim::Fault{0, 0, orvane::sim::Fault::Body::Endless});
        std::unique_ptr<QNetworkReply> flowing(manager->get(QNetworkRequest(poster)));
        qint64 received = 0;
        // Reads the data as it comes, so it does not pile up in the reply.
        connect(flowing.get(), &QNetworkReply::readyRead, this, [&] { received += flowing->readAll().size(); });
        // Several idle periods' worth of a steady flow (6.4 MB/s from the simulator).
        QTRY_VERIFY_WITH_TIMEOUT(received > 8 << 20 || flowing->isFinished(), 20000);
        QVERIFY2(!flowing->isFinished(), qPrintable(flowing->errorString()));
        // The body has no end, so the test has to stop it.
        flowing->abort();
        orvane::HttpClient::setIdleTimeout(std::chrono::seconds(30));
    }

    // A picture stops at 16 MB, whether its head announces more or its body
    // simply never ends: the loader's buffer must not grow without limit.
    void oversizedPictureIsAbandoned_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("endless body") << false;
        QTest::newRow("announced 100 MB") << true;
    }
    void oversizedPictureIsAbandoned()
    {
        QFETCH(bool, announced);
        orvane::sim::ProviderSim sim;
        QVERIFY(sim.start(0));
        QTcpServer liar;
        QVERIFY(liar.listen(QHostAddress::LocalHost, 0));
        // Announces 100 * 1048576 bytes but sends only four of them. The 16 MB can never be
        // counted here, so the announced length alone must end the reply.
        connect(&liar, &QTcpServer::newConnection, this, [&liar] {
            QTcpSocket *socket = liar.nextPendingConnection();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 104857600\r\n\r\n\x89PNG");
        });
        // Matters only for the endless row; the announced one goes to the other server.
        sim.setFault(u"/images/"_s, orvane::sim::Fault{0, 0, orvane::sim::Fault::Body::Endless});
        const QUrl poster = announced ? QUrl(u"http://127.0.0.1:%1/poster.png"_s.arg(liar.serverPort()))
                                      : sim.baseUrl().resolved(QUrl(u"/images/poster/1001.png"_s));
        QTemporaryDir dir;
        orvane::ImageCacheFactory factory(dir.filePath(u"images"_s));
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(poster)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(20000));
        // The error of a reply that was aborted on the client's side, rather than one the server
        // ended.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        // Nobody reads this reply, so the bytes available are all that the loader has buffered.
        // The extra 1 << 20, one megabyte, leaves room for data that arrives before the limit
        // takes hold.
        QVERIFY(reply->bytesAvailable() <= orvane::ImageCacheFactory::kMaximumPictureBytes + (1 << 20));
    }

    // A picture that trickles is let go a while after its first byte, so it
    // frees its connection; a picture that arrives is untouched.
    void tricklingPictureIsAbandoned()
    {
        TrickleServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QTemporaryDir dir;
        orvane::ImageCacheFactory factory(dir.filePath(u"images"_s));
        // Half a second is about five of the server's single bytes, while the whole picture would
        // need some 10,000 seconds.
        factory.setPictureTimeLimit(std::chrono::milliseconds(500));
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        std::unique_ptr<QNetworkReply> slow(manager->get(QNetworkRequest(server.url(u"/slow1.png"_s))));
        qint64 received = 0;
        // The bytes are counted as they are read, so the total is still known once the reply has
        // been aborted.
        connect(slow.get(), &QNetworkReply::readyRead, this, [&] { received += slow->readAll().size(); });
        QSignalSpy finished(slow.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(slow->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(received > 0); // it had started: the limit runs from the first byte

        bool fromCache = false;
        int status = 0;
        // Sent through the same manager, to show that giving up one picture leaves it working for
        // the next.
        const QByteArray poster = fetch(manager.get(), server.url(u"/1001.png"_s), &fromCache, &status);
        QCOMPARE(status, 200);
        QVERIFY(poster.startsWith("\x89PNG"));
    }

    // Pictures that trickle from a host keep at most half of its six
    // connections while other pictures of that host wait: the next poster
    // still arrives, and the oldest slow ones carry on.
    void slowPicturesLeaveRoomForOthers()
    {
        TrickleServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QTemporaryDir dir;
        orvane::ImageCacheFactory factory(dir.filePath(u"images"_s));
        // Shortened so that the six pictures below soon count as slow; no picture time limit is
        // set in this test.
        factory.setSlowAfter(std::chrono::milliseconds(300));
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));

        int started = 0;
        // Declared after the manager and the server, so the replies are destroyed before both.
        std::vector<std::unique_ptr<QNetworkReply>> slow;
        for (int i = 0; i < 6; ++i) {
            slow.emplace_back(manager->get(QNetworkRequest(server.url(u"/slow%1.png"_s.arg(i)))));
            // Emitted when the head of an answer arrives, which shows that the request has really
            // been given a connection.
            connect(slow.back().get(), &QNetworkReply::metaDataChanged, this, [&started] { ++started; });
        }
        // Every connection of the host is taken by a picture that trickles.
        QTRY_COMPARE_WITH_TIMEOUT(started, 6, 10000);

        bool fromCache = false;
        int status = 0;
        // None of the slow pictures can end by itself within the ten seconds of fetch(), so a
        // status of 200 means that some were dropped to make room.
        const QByteArray poster = fetch(manager.get(), server.url(u"/1001.png"_s), &fromCache, &status);
        QCOMPARE(status, 200);
        QVERIFY(poster.startsWith("\x89PNG"));
        int running = 0;
        for (const auto &reply : slow)
            running += reply->isRunning() ? 1 : 0;
        // Exact on purpose: more would mean that too few gave way, and fewer that pictures were
        // dropped without need.
        QCOMPARE(running, orvane::ImageCacheFactory::kSlowSlots);
    }

    void defaultFolderIsInTheUsersCache()
    {
        // Only the end of the path is compared, because the rest depends on the user and the
        // platform.
        QVERIFY(orvane::defaultImageCacheDirectory().endsWith(u"/images"_s));
        // A factory made without a folder falls back to this one.
        QCOMPARE(orvane::ImageCacheFactory().directory(), orvane::defaultImageCacheDirectory());
    }
};

// Runs without a GUI application, which is enough since the pictures are handled only as bytes.
QTEST_GUILESS_MAIN(TestImageCache)
#include "tst_imagecache.moc"
