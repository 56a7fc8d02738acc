// The trailer resolver: which stream of the resolver's answer is played, and
// the child process run with the stand-in resolver (tests cannot reach the
// video service): its argument vector, a rejected reference, and closing
// while it still runs.

#include "player/trailerresolver.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
const QString kStandIn = QStringLiteral(ORVANE_SOURCE_DIR "/tests/unit/details/trailer-resolver-standin");

bool processExists(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}
} // namespace

class TestTrailerResolver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("TRAILER_STANDIN_MEDIA", "http://127.0.0.1:9/trailer.mp4"); }

    void chooseMuxed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("url");
        QTest::newRow("highest bitrate of the muxed")
            << "{\"formats\":[{\"url\":\"https://v/low\",\"vcodec\":\"avc1\",\"acodec\":\"mp4a\",\"tbr\":80},\n"
               "{\"url\":\"https://v/video\",\"vcodec\":\"avc1\",\"acodec\":\"none\",\"tbr\":4000},\n"
               "{\"url\":\"https://v/audio\",\"vcodec\":\"none\",\"acodec\":\"opus\",\"tbr\":160},\n"
               "{\"url\":\"https://v/best\",\"vcodec\":\"vp9\",\"acodec\":\"opus\",\"tbr\":900.5},\n"
               "{\"url\":\"https://v/mid\",\"vcodec\":\"avc1\",\"acodec\":\"mp4a\",\"tbr\":500}]}"_ba
            << u"https://v/best"_s;
        QTest::newRow("first of equals") << "{\"formats\":[{\"url\":\"http://v/a\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":5},\n"
               "                          {\"url\":\"http://v/b\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":5}]}"_ba
                                         << u"http://v/a"_s;
        QTest::newRow("vbr and abr without tbr")
            << "{\"formats\":[{\"url\":\"https://v/a\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"vbr\":100,\"abr\":50},\n"
               "{\"url\":\"https://v/b\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":120}]}"_ba
            << u"https://v/a"_s;
        QTest::newRow("codec unknown is not muxed")
            << "{\"formats\":[{\"url\":\"https://v/a\",\"vcodec\":\"h264\",\"tbr\":900},\n"
               "{\"url\":\"https://v/b\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":1}]}"_ba
            << u"https://v/b"_s;
        QTest::newRow("only web addresses")
            << "{\"formats\":[{\"url\":\"file:///etc/passwd\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":900},\n"
               "{\"url\":\"rtmp://v/x\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":800},\n"
               "{\"url\":\"https://v/ok\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":1}]}"_ba
            << u"https://v/ok"_s;
        QTest::newRow("single format answer") << "{\"url\":\"https://v/one\",\"vcodec\":\"h264\",\"acodec\":\"aac\"}"_ba
                                              << u"https://v/one"_s;
        QTest::newRow("no muxed stream") << "{\"formats\":[{\"url\":\"https://v/a\",\"vcodec\":\"none\",\"acodec\":\"aac\"}]}"_ba
                                         << QString();
        QTest::newRow("no formats") << "{\"formats\":[]}"_ba << QString();
        QTest::newRow("not an object") << "[1,2]"_ba << QString();
        QTest::newRow("not JSON") << "ERROR: nothing"_ba << QString();
    }
    void chooseMuxed()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, url);
        QString error;
        QCOMPARE(TrailerResolver::chooseMuxed(json, &error), url);
        QCOMPARE(error.isEmpty(), !url.isEmpty());
    }

    // The reference reaches the child as the last argument, after "--", so
    // a provider text that looks like an option stays a reference.
    void referenceAfterDoubleDash()
    {
        QTemporaryDir dir;
        const QString argsFile = dir.filePath(u"args"_s);
        qputenv("TRAILER_STANDIN_ARGS", argsFile.toUtf8());
        TrailerResolver resolver(kStandIn);
        QSignalSpy failed(&resolver, &TrailerResolver::failed);
        resolver.resolve(u"--exec=touch /tmp/x"_s);
        QVERIFY(failed.wait(10000));
        qunsetenv("TRAILER_STANDIN_ARGS");
        QFile file(argsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{u"-J"_s, u"--no-playlist"_s, u"--socket-timeout"_s, u"15"_s, u"--"_s,
                              u"--exec=touch /tmp/x"_s}));
    }

    void resolvesTheMuxedStream()
    {
        TrailerResolver resolver(kStandIn);
        QSignalSpy resolved(&resolver, &TrailerResolver::resolved);
        QSignalSpy failed(&resolver, &TrailerResolver::failed);
        resolver.resolve(u"aqz-KE-bpKQ"_s);
        QVERIFY(resolved.wait(10000));
        QCOMPARE(resolved.first().first().toString(), u"http://127.0.0.1:9/trailer.mp4"_s);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!resolver.isRunning());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("reference");
        QTest::newRow("rejected reference") << kStandIn << u"not a video"_s;
        QTest::newRow("no muxed stream") << kStandIn << u"audio-only"_s;
        QTest::newRow("file address") << kStandIn << u"local-file"_s;
        QTest::newRow("no such program") << u"/nonexistent/resolver"_s << u"aqz-KE-bpKQ"_s;
    }
    void failures()
    {
        QFETCH(QString, program);
        QFETCH(QString, reference);
        TrailerResolver resolver(program);
        QSignalSpy resolved(&resolver, &TrailerResolver::resolved);
        QSignalSpy failed(&resolver, &TrailerResolver::failed);
        resolver.resolve(reference);
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(resolved.count(), 0);
    }

    // A resolver that never answers: closing ends the child at once and
    // nothing is reported afterwards.
    void closeEndsAHangingChild()
    {
        TrailerResolver resolver(kStandIn);
        QSignalSpy resolved(&resolver, &TrailerResolver::resolved);
        QSignalSpy failed(&resolver, &TrailerResolver::failed);
        resolver.resolve(u"hang"_s);
        QTRY_VERIFY(resolver.processId() > 0);
        const qint64 pid = resolver.processId();
        QVERIFY(processExists(pid));
        resolver.close();
        QVERIFY(!resolver.isRunning());
        QVERIFY(!processExists(pid));
        QCoreApplication::processEvents(); // a queued report would arrive now
        QCOMPARE(resolved.count() + failed.count(), 0);
    }

    void destroyingEndsTheChild()
    {
        qint64 pid = 0;
        {
            TrailerResolver resolver(kStandIn);
            resolver.resolve(u"hang"_s);
            QTRY_VERIFY(resolver.processId() > 0);
            pid = resolver.processId();
        }
        QVERIFY(!processExists(pid));
    }
};

QTEST_GUILESS_MAIN(TestTrailerResolver)
#include "tst_trailerresolver.moc"
