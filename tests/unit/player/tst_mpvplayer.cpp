#include "player/mpvplayer.h"

#include "core/api/urltext.h"
#include "core/util/logging.h"
#include "helpers/selfsigned.h"
#include "helpers/testmedia.h"
#include "providersim.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <malloc.h>

using namespace orvane;
using orvane::sim::ProviderSim;
using orvane::test::TestMedia;

namespace {

MpvPlayer::Options quiet()
{
    // The test clips are local files.
    return {.nullAudio = true, .hwdec = QStringLiteral("no"), .allowLocalFiles = true};
}

QStringList ids(const QList<MpvTrack> &tracks)
{
    QStringList out;
    for (const auto &t : tracks)
        out << t.id;
    return out;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// An address on a local port where nothing listens.
QString refusedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/demo/demo/101").arg(port);
}

QStringList g_playerLog;
QtMessageHandler g_previousHandler = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "orvane.player")
        g_playerLog << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

class TestMpvPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!TestMedia::movie().isEmpty());
        m_sim = std::make_unique<ProviderSim>();
        QVERIFY(m_sim->start(0));
    }

    void freshPlayerHasNeutralState()
    {
        MpvPlayer player(quiet());
        QVERIFY(!player.isReleased());
        QCOMPARE(player.isPlaying(), false);
        QCOMPARE(player.isCompleted(), false);
        QCOMPARE(player.position(), 0.0);
        QCOMPARE(player.duration(), 0.0);
        QCOMPARE(player.videoWidth(), 0);
        QCOMPARE(ids(player.audioTrackList()), (QStringList{"auto", "no"}));
        QCOMPARE(ids(player.subtitleTrackList()), (QStringList{"auto", "no"}));
        QCOMPARE(player.audioTracks().size(), 2);
        QCOMPARE(player.audioTracks().first().toMap().value("id").toString(), QStringLiteral("auto"));
    }

    void openReportsTheMedia()
    {
        MpvPlayer player(quiet());
        QSignalSpy finished(&player, &MpvPlayer::openFinished);
        QSignalSpy width(&player, &MpvPlayer::videoWidthChanged);
        player.open(TestMedia::movie(), false);
        QVERIFY(player.isBuffering());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QVERIFY(player.isOpened());
        QVERIFY(qAbs(player.duration() - 6.0) < 0.2);
        QCOMPARE(player.isLive(), false);
        QCOMPARE(player.isPlaying(), false);
        QTRY_COMPARE_WITH_TIMEOUT(player.videoWidth(), 320, 3000);
        QCOMPARE(player.videoHeight(), 180);
        QCOMPARE(width.last().at(0).toInt(), 320);
        QTRY_COMPARE_WITH_TIMEOUT(player.isBuffering(), false, 3000);

        const auto audio = player.audioTrackList();
        QCOMPARE(audio.size(), 4);
        QCOMPARE(ids(audio).mid(0, 2), (QStringList{"auto", "no"}));
        QCOMPARE(audio.at(2).language, QStringLiteral("eng"));
        QCOMPARE(audio.at(2).title, QStringLiteral("English"));
        QCOMPARE(audio.at(3).language, QStringLiteral("fra"));
        const auto subs = player.subtitleTrackList();
        QCOMPARE(subs.size(), 3);
        QCOMPARE(subs.at(2).language, QStringLiteral("eng"));
        QCOMPARE(player.audioTracks().size(), 4);
    }

    void coroutineOpenCompletes()
    {
        MpvPlayer player(quiet());
        QCOMPARE(QCoro::waitFor(player.openAsync(TestMedia::movie(), true)), true);
        QVERIFY(player.isOpened());
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 3000);
    }

    void coroutineOpenFailsOnTheSpot()
    {
        MpvPlayer player(quiet());
        QCOMPARE(QCoro::waitFor(player.openAsync(QString(), true)), false);
        QCOMPARE(player.errorText(), QStringLiteral("No Address To Open"));
        // A pending open is ended by the next one, which still completes.
        auto first = player.openAsync(live(ProviderSim::kLiveStallId), true);
        QCOMPARE(QCoro::waitFor(player.openAsync(QStringLiteral("   "), true)), false);
        QCOMPARE(QCoro::waitFor(std::move(first)), false);
    }

    void playPauseAndPosition()
    {
        MpvPlayer player(quiet());
        QSignalSpy playing(&player, &MpvPlayer::playingChanged);
        QVERIFY(QCoro::waitFor(player.openAsync(TestMedia::movie(), false)));
        QCOMPARE(player.isPlaying(), false);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 2000);
        QCOMPARE(playing.last().at(0).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0.5, 3000);

        player.pause();
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 2000);
        const double held = player.position();
        QTest::qWait(300);
        QVERIFY(qAbs(player.position() - held) < 0.05);
    }

    void seekMovesToAbsolutePosition()
    {
        MpvPlayer player(quiet());
        QVERIFY(QCoro::waitFor(player.openAsync(TestMedia::movie(), false)));
        player.seek(4.0);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player.position() - 4.0) < 0.1, 3000);
        player.seek(1.0);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player.position() - 1.0) < 0.1, 3000);
    }

    void rateChangesThePace()
    {
        MpvPlayer player(quiet());
        QVERIFY(QCoro::waitFor(player.openAsync(TestMedia::movie(), false)));
        player.setRate(2.0);
        QTRY_COMPARE_WITH_TIMEOUT(player.rate(), 2.0, 2000);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0.2, 3000);
        const double from = player.position();
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > from + 2.0, 4000);
        const double pace = (player.position() - from) / (clock.elapsed() / 1000.0);
        QVERIFY2(pace > 1.5, qPrintable(QStringLiteral("pace %1").arg(pace)));
    }

    void volumeIsApplied()
    {
        MpvPlayer player(quiet());
        QSignalSpy volume(&player, &MpvPlayer::volumeChanged);
        player.setVolume(40);
        QTRY_COMPARE_WITH_TIMEOUT(player.volume(), 40.0, 2000);
        player.setVolume(250);
        QTRY_COMPARE_WITH_TIMEOUT(player.volume(), 100.0, 2000);
    }

    void tracksSwitchAndTurnOff()
    {
        MpvPlayer player(quiet());
        QVERIFY(QCoro::waitFor(player.openAsync(TestMedia::movie(), false)));
        const auto audio = player.audioTrackList();
        const auto subs = player.subtitleTrackList();
        QCOMPARE(audio.size(), 4);

        player.setAudioTrack(audio.at(3).id);
        QTRY_COMPARE_WITH_TIMEOUT(player.audioTrack(), audio.at(3).id, 2000);
        player.setAudioTrack(QStringLiteral("no"));
        QTRY_COMPARE_WITH_TIMEOUT(player.audioTrack(), QStringLiteral("no"), 2000);
        player.setAudioTrack(audio.at(2).id);
        QTRY_COMPARE_WITH_TIMEOUT(player.audioTrack(), audio.at(2).id, 2000);

        player.setSubtitleTrack(subs.at(2).id);
        QTRY_COMPARE_WITH_TIMEOUT(player.subtitleTrack(), subs.at(2).id, 2000);
        player.setSubtitleTrack(QStringLiteral("no"));
        QTRY_COMPARE_WITH_TIMEOUT(player.subtitleTrack(), QStringLiteral("no"), 2000);

        // Not an id of the lists: ignored, the selection stays.
        player.setSubtitleTrack(QStringLiteral("1; quit"));
        QTest::qWait(100);
        QCOMPARE(player.subtitleTrack(), QStringLiteral("no"));
    }

    void completesAtTheEnd()
    {
        MpvPlayer player(quiet());
        QSignalSpy completed(&player, &MpvPlayer::completedChanged);
        QVERIFY(QCoro::waitFor(player.openAsync(TestMedia::movie(), true)));
        player.seek(5.5);
        QTRY_VERIFY_WITH_TIMEOUT(player.isCompleted(), 4000);
        QCOMPARE(completed.last().at(0).toBool(), true);
        QCOMPARE(player.isPlaying(), false);
        // Playing again restarts from the beginning.
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(!player.isCompleted(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 2000);
    }

    void stopUnloads()
    {
        MpvPlayer player(quiet());
        QVERIFY(QCoro::waitFor(player.openAsync(TestMedia::movie(), true)));
        QTRY_COMPARE_WITH_TIMEOUT(player.videoWidth(), 320, 3000);
        player.stop();
        QCOMPARE(player.isOpened(), false);
        QCOMPARE(player.isPlaying(), false);
        QCOMPARE(player.videoWidth(), 0);
        QCOMPARE(player.duration(), 0.0);
        QCOMPARE(player.audioTrackList().size(), 2);
        // Stays usable for another address.
        QVERIFY(QCoro::waitFor(player.openAsync(TestMedia::movie(), false)));
        QTRY_COMPARE_WITH_TIMEOUT(player.videoWidth(), 320, 3000);
    }

    void liveStreamIsRecognised()
    {
        MpvPlayer player(quiet());
        QVERIFY(QCoro::waitFor(player.openAsync(live(), true)));
        QTRY_VERIFY_WITH_TIMEOUT(player.isLive(), 4000);
        QCOMPARE(player.duration(), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(player.videoWidth(), 320, 3000);
    }

    // A container that declares its picture size before any frame decodes
    // must not look like arriving video: callers wait on the width for that.
    void declaredSizeWithoutPictureIsNoWidth()
    {
        MpvPlayer player(quiet());
        QSignalSpy width(&player, &MpvPlayer::videoWidthChanged);
        QVERIFY(QCoro::waitFor(player.openAsync(live(ProviderSim::kLiveNoPictureId), true)));
        QCOMPARE(player.videoWidth(), 0);
        // Its sound plays on: well past the moment a picture would have come.
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 1.5, 5000);
        QCOMPARE(player.videoWidth(), 0);
        QCOMPARE(width.count(), 0);
        QVERIFY(player.errorText().isEmpty());
    }

    void networkMovieIsNotLive()
    {
        MpvPlayer player(quiet());
        QVERIFY(QCoro::waitFor(player.openAsync(movie(), true)));
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0.3, 4000);
        QCOMPARE(player.isLive(), false);
        QVERIFY(qAbs(player.duration() - 60.0) < 0.2);
        QCOMPARE(player.audioTrackList().size(), 4);
        QCOMPARE(player.subtitleTrackList().size(), 3);
        player.seek(12.0);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player.position() - 12.0) < 0.5, 3000);
    }

    void failuresGiveAnErrorText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<int>("faultStatus");
        QTest::newRow("not found") << movie(QStringLiteral("999999.mkv")) << QString() << 0;
        QTest::newRow("refused") << refusedAddress() << QString() << 0;
        QTest::newRow("not media") << live() << QStringLiteral("/live/") << 0;
        QTest::newRow("server error") << live() << QStringLiteral("/live/") << 500;
        QTest::newRow("wrong password") << m_sim->baseUrl().toString() + QStringLiteral("/demo/nope/101")
                                        << QString() << 0;
        QTest::newRow("no file") << QStringLiteral("/nonexistent/clip.mkv") << QString() << 0;
        QTest::newRow("empty") << QString() << QString() << 0;
    }

    void failuresGiveAnErrorText()
    {
        QFETCH(QString, address);
        QFETCH(QString, faultPath);
        QFETCH(int, faultStatus);
        m_sim->clearFaults();
        if (!faultPath.isEmpty()) {
            sim::Fault fault;
            fault.status = faultStatus;
            fault.body = faultStatus ? sim::Fault::Body::Normal : sim::Fault::Body::Garbage;
            m_sim->setFault(faultPath, fault);
        }
        MpvPlayer player(quiet());
        QSignalSpy errors(&player, &MpvPlayer::errorOccurred);
        QSignalSpy finished(&player, &MpvPlayer::openFinished);
        QElapsedTimer clock;
        clock.start();
        player.open(address, true);
        QVERIFY(errors.count() > 0 || errors.wait(1000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!errors.first().at(0).toString().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 1000);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(), errors.first().at(0).toString());
        QCOMPARE(player.errorText(), errors.first().at(0).toString());
        QCOMPARE(player.isOpened(), false);
        QCOMPARE(player.isBuffering(), false);
        m_sim->clearFaults();
    }

    void notFoundNamesTheStatus()
    {
        MpvPlayer player(quiet());
        QVERIFY(!QCoro::waitFor(player.openAsync(movie(QStringLiteral("999999.mkv")), true)));
        QVERIFY2(player.errorText().contains(QStringLiteral("404")), qPrintable(player.errorText()));
    }

    void credentialsNeverReachTheLog_data()
    {
        QTest::addColumn<QString>("address");
        // Wrong credentials in both places a stream address may carry them.
        QUrl both(m_sim->baseUrl().toString() + QStringLiteral("/live/someuser/s3cretpw/101.ts"));
        both.setUserName(QStringLiteral("someuser"));
        both.setPassword(QStringLiteral("s3cretpw"));
        QTest::newRow("user info and path") << both.toString();
        // A server prefix with folders of its own, which no pattern can tell
        // from the credentials: only the values themselves are hidden.
        QTest::newRow("prefix with folders")
            << movieStreamAddress(m_sim->baseUrl().toString() + QStringLiteral("/iptv/x"),
                                  QStringLiteral("someuser"), QStringLiteral("s3cretpw"), QStringLiteral("1001"),
                                  QStringLiteral("mkv"));
    }
    void credentialsNeverReachTheLog()
    {
        QFETCH(QString, address);
        g_playerLog.clear();
        g_previousHandler = qInstallMessageHandler(captureHandler);
        QString error;
        {
            MpvPlayer player(quiet());
            QVERIFY(!QCoro::waitFor(player.openAsync(address, true)));
            error = player.errorText();
            QTest::qWait(100); // late log lines of the failed open
        }
        qInstallMessageHandler(g_previousHandler);
        QVERIFY(!g_playerLog.isEmpty());
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains(QStringLiteral("s3cretpw")), qPrintable(error));
        for (const QString &line : std::as_const(g_playerLog)) {
            QVERIFY2(!line.contains(QStringLiteral("s3cretpw")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("someuser")), qPrintable(line));
        }
    }

    // Only the web reaches libmpv; local files only for a player that asks.
    void otherSchemesAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QUrl::fromLocalFile(TestMedia::colours()).toString();
        QTest::newRow("local path") << TestMedia::colours();
        QTest::newRow("edl") << QStringLiteral("edl://%1,0,1").arg(TestMedia::colours());
        QTest::newRow("av") << QStringLiteral("av://lavfi:testsrc");
        QTest::newRow("lavfi") << QStringLiteral("lavfi://testsrc");
        QTest::newRow("qrc") << QStringLiteral("qrc:/assets/images/icon.png");
        QTest::newRow("memory") << QStringLiteral("memory://#EXTM3U");
        QTest::newRow("no host") << QStringLiteral("http:///etc/hostname");
    }
    void otherSchemesAreRefused()
    {
        QFETCH(QString, address);
        MpvPlayer player(MpvPlayer::Options{.nullAudio = true, .hwdec = QStringLiteral("no")});
        QSignalSpy errors(&player, &MpvPlayer::errorOccurred);
        QSignalSpy finished(&player, &MpvPlayer::openFinished);
        player.open(address, true);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(),
                 QStringLiteral("Unsupported Address: only http and https addresses can be played"));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(player.videoWidth(), 0);

        // The same player opens a local clip once it opts in.
        if (address == TestMedia::colours()) {
            player.setAllowLocalFiles(true);
            QVERIFY(QCoro::waitFor(player.openAsync(address, false)));
        }
    }

    // Certificates are verified: an https stream from a server that no
    // authority vouches for does not open.
    void selfSignedHttpsFails()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(QByteArray(kSelfSignedCertificate)));
        tls.setPrivateKey(QSslKey(QByteArray(kSelfSignedKey), QSsl::Ec));
        QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());
        QSslServer server;
        server.setSslConfiguration(tls);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QFile clip(TestMedia::colours());
        QVERIFY(clip.open(QIODevice::ReadOnly));
        const QByteArray media = clip.readAll();
        int served = 0;
        connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&] {
            while (auto *socket = qobject_cast<QSslSocket *>(server.nextPendingConnection())) {
                connect(socket, &QSslSocket::readyRead, socket, [&, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++served;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/x-matroska\r\nContent-Length: "
                                  + QByteArray::number(media.size()) + "\r\nConnection: close\r\n\r\n" + media);
                    socket->disconnectFromHost();
                });
                connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        const QString address = QStringLiteral("https://127.0.0.1:%1/movie/u/p/1.mkv").arg(server.serverPort());

        // The server itself works for a client that accepts its certificate.
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(address)));
        reply->ignoreSslErrors();
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(5000));
        QCOMPARE(reply->readAll().size(), media.size());
        reply->deleteLater();
        QCOMPARE(served, 1);

        MpvPlayer player(quiet());
        QVERIFY(!QCoro::waitFor(player.openAsync(address, false)));
        QVERIFY(!player.errorText().isEmpty());
        QCOMPARE(player.videoWidth(), 0);
        QCOMPARE(served, 1); // nothing was asked over the untrusted connection
    }

    void releaseWhileOpening()
    {
        auto player = std::make_unique<MpvPlayer>(quiet());
        QSignalSpy finished(player.get(), &MpvPlayer::openFinished);
        QSignalSpy errors(player.get(), &MpvPlayer::errorOccurred);
        // A channel that answers and never delivers a byte: the open hangs.
        auto task = player->openAsync(live(ProviderSim::kLiveStallId), true);
        QTest::qWait(100);
        QVERIFY(player->isBuffering());
        player->release();
        QVERIFY(player->isReleased());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(QCoro::waitFor(std::move(task)), false);
        QCOMPARE(errors.count(), 0);
        // Everything is a no-op now.
        player->play();
        player->seek(3);
        player->setAudioTrack(QStringLiteral("no"));
        player->stop();
        player->release();
        QSignalSpy late(player.get(), &MpvPlayer::openFinished);
        player->open(TestMedia::movie(), true);
        QVERIFY(late.wait(1000));
        QCOMPARE(late.first().at(0).toBool(), false);
    }

    void destroyWhileAwaitingOpen()
    {
        auto player = std::make_unique<MpvPlayer>(quiet());
        auto task = player->openAsync(live(ProviderSim::kLiveStallId), true);
        QTest::qWait(50);
        player.reset();
        QCOMPARE(QCoro::waitFor(std::move(task)), false);
    }

    void newOpenReplacesPendingOne()
    {
        MpvPlayer player(quiet());
        auto first = player.openAsync(live(ProviderSim::kLiveStallId), true);
        auto second = player.openAsync(TestMedia::movie(), false);
        QCOMPARE(QCoro::waitFor(std::move(first)), false);
        QCOMPARE(QCoro::waitFor(std::move(second)), true);
        QVERIFY(qAbs(player.duration() - 6.0) < 0.2);
        QCOMPARE(player.isLive(), false);
    }

    // An address that turns out to be a playlist: libmpv ends it and goes on
    // with the first entry it lists, which is what the viewer waits for; an
    // empty one is a failure at once, not a wait for the caller's time-out.
    void playlistAddressPlaysItsFirstEntry_data()
    {
        QTest::addColumn<QByteArray>("playlist");
        QTest::addColumn<bool>("plays");
        QTest::newRow("one entry") << ("#EXTM3U\n#EXTINF:-1,Clip\n" + TestMedia::movie().toUtf8() + "\n") << true;
        QTest::newRow("no entry") << QByteArray("#EXTM3U\n") << false;
        QTest::newRow("refused scheme") << QByteArray("#EXTM3U\nftp://127.0.0.1/1001.mkv\n") << false;
        QTest::newRow("names itself") << QByteArray("#EXTM3U\nlist.m3u\n") << false;
    }

    void playlistAddressPlaysItsFirstEntry()
    {
        QFETCH(QByteArray, playlist);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("list.m3u")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(playlist);
        file.close();
        MpvPlayer player(quiet());
        QSignalSpy finished(&player, &MpvPlayer::openFinished);
        QSignalSpy errors(&player, &MpvPlayer::errorOccurred);
        player.open(file.fileName(), false);
        QVERIFY(finished.wait(3000));
        QCOMPARE(finished.first().at(0).toBool(), plays);
        QCOMPARE(player.isOpened(), plays);
        QCOMPARE(errors.isEmpty(), plays);
        if (plays)
            QVERIFY(qAbs(player.duration() - 6.0) < 0.2);
        else
            QCOMPARE(player.errorText(), errors.first().at(0).toString());
    }

    // Whoever hears a failure may open the next address on the spot; that
    // open goes on, whichever way the first one failed.
    void openFromTheErrorHandlerGoesOn_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("provider answers 404") << movie(QStringLiteral("999999.mkv"));
        QTest::newRow("unsupported address") << QStringLiteral("ftp://127.0.0.1/1001.mkv");
        QTest::newRow("no address") << QString();
    }

    void openFromTheErrorHandlerGoesOn()
    {
        QFETCH(QString, failing);
        MpvPlayer player(quiet());
        QSignalSpy finished(&player, &MpvPlayer::openFinished);
        connect(
            &player, &MpvPlayer::errorOccurred, &player, [&player] { player.open(TestMedia::movie(), false); },
            Qt::SingleShotConnection);
        player.open(failing, false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 5000);
        // The first open ends unanswered, as any open replaced by a new one.
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(finished.at(0).at(1).toString(), QString());
        QCOMPARE(finished.at(1).at(0).toBool(), true);
        QVERIFY(player.isOpened());
        QVERIFY(qAbs(player.duration() - 6.0) < 0.2);
        QCOMPARE(player.errorText(), QString());
    }

    void manyPlayersDoNotGrowMemory()
    {
        const auto cycle = [this](int i) {
            MpvPlayer player(quiet());
            const QString address = i % 2 ? TestMedia::movie() : movie();
            QVERIFY(QCoro::waitFor(player.openAsync(address, i % 3 == 0)));
            player.stop();
            player.release();
        };
        for (int i = 0; i < 10; ++i)
            cycle(i); // warm-up: libraries, caches, allocator arenas
        // libmpv's many threads leave freed memory in glibc's per-thread
        // arenas (tens of MB that come and go); trimming shows what is
        // really held.
        QCoreApplication::processEvents();
        malloc_trim(0);
        const long before = residentKb();
        for (int i = 0; i < 100; ++i) {
            cycle(i);
            if (QTest::currentTestFailed())
                return;
        }
        QCoreApplication::processEvents();
        malloc_trim(0);
        const long after = residentKb();
        qInfo("RSS before %ld kB, after 100 players %ld kB (%+ld kB)", before, after, after - before);
        QVERIFY2(after - before < 8 * 1024, "resident size grew by more than 8 MB");
    }

private:
    // Stream addresses of the simulator's demo account.
    QString live(int id = ProviderSim::kLiveId) const
    {
        return m_sim->baseUrl().toString() + QStringLiteral("/demo/demo/%1").arg(id);
    }
    QString movie(const QString &file = QStringLiteral("1001.mkv")) const
    {
        return m_sim->baseUrl().toString() + QStringLiteral("/movie/demo/demo/") + file;
    }

    std::unique_ptr<ProviderSim> m_sim;
};

QTEST_GUILESS_MAIN(TestMpvPlayer)
#include "tst_mpvplayer.moc"
