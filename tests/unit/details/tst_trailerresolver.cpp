// The trailer resolver: which stream of the resolver's answer is played, and
// the child process run with the stand-in resolver (tests cannot reach the
// video service): its argument vector, a rejected reference, and closing
// while it still runs.

#include "player/trailerresolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
const QString kStandIn = QStringLiteral(ORVANE_SOURCE_DIR "/tests/unit/details/trailer-resolver-standin");

// Signal 0 only probes. The check for a positive number matters because kill() takes 0 as the
// caller's own process group, which would always seem to exist. A zombie still counts as existing,
// so a false result for a former child also shows that it was reaped.
bool processExists(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// Ended: no such process, or a zombie nobody reaps (PID 1 of a container may
// not); either way it runs nothing any more.
bool processGone(qint64 pid)
{
    // Only ESRCH means gone; another error, such as missing permission, comes from a process that
    // is still there.
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    // The process may vanish between the two looks. Answering false is enough, as the caller asks
    // again and kill() then settles it.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The line reads "pid (name) state ...", and the name may itself hold blanks and brackets. The
    // state letter is therefore found from the last closing bracket: in "12 (a) b) Z 1" it is two
    // characters after the second one.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}
} // namespace

class TestTrailerResolver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The tests compare this address only as text, so nothing has to listen there.
    void initTestCase() { qputenv("TRAILER_STANDIN_MEDIA", "http://127.0.0.1:9/trailer.mp4"); }

    void chooseMuxed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("url");
        // The stream at 4000 has no sound and the one at 160 no picture, so both drop out first.
        // Among the rest 900.5 wins over 500 and 80.
        QTest::newRow("highest bitrate of the muxed")
            << "{\"formats\":[{\"url\":\"https://v/low\",\"vcodec\":\"avc1\",\"acodec\":\"mp4a\",\"tbr\":80},\n"
               "{\"url\":\"https://v/video\",\"vcodec\":\"avc1\",\"acodec\":\"none\",\"tbr\":4000},\n"
               "{\"url\":\"https://v/audio\",\"vcodec\":\"none\",\"acodec\":\"opus\",\"tbr\":160},\n"
               "{\"url\":\"https://v/best\",\"vcodec\":\"vp9\",\"acodec\":\"opus\",\"tbr\":900.5},\n"
               "{\"url\":\"https://v/mid\",\"vcodec\":\"avc1\",\"acodec\":\"mp4a\",\"tbr\":500}]}"_ba
            << u"https://v/best"_s;
        // A later stream must be strictly better to replace an earlier one.
        QTest::newRow("first of equals") << "{\"formats\":[{\"url\":\"http://v/a\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":5},\n"
               "                          {\"url\":\"http://v/b\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":5}]}"_ba
                                         << u"http://v/a"_s;
        // Without a total, the two parts are added: 100 + 50 = 150 beats 120.
        QTest::newRow("vbr and abr without tbr")
            << "{\"formats\":[{\"url\":\"https://v/a\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"vbr\":100,\"abr\":50},\n"
               "{\"url\":\"https://v/b\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":120}]}"_ba
            << u"https://v/a"_s;
        // A missing codec is treated like "none", so 900 loses to 1.
        QTest::newRow("codec unknown is not muxed")
            << "{\"formats\":[{\"url\":\"https://v/a\",\"vcodec\":\"h264\",\"tbr\":900},\n"
               "{\"url\":\"https://v/b\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":1}]}"_ba
            << u"https://v/b"_s;
        // The address is checked before the bitrate is compared; otherwise the file at 900 would
        // win and leave no playable result.
        QTest::newRow("only web addresses")
            << "{\"formats\":[{\"url\":\"file:///etc/passwd\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":900},\n"
               "{\"url\":\"rtmp://v/x\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":800},\n"
               "{\"url\":\"https://v/ok\",\"vcodec\":\"h264\",\"acodec\":\"aac\",\"tbr\":1}]}"_ba
            << u"https://v/ok"_s;
        // Without a list of formats the object itself is taken as the one candidate, even with no
        // bitrate given.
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
        // Exactly one of the two is filled: an address without an error, or an error without an
        // address.
        QCOMPARE(error.isEmpty(), !url.isEmpty());
    }

    // Only a YouTube video reaches the resolver, and always as the same
    // rebuilt watch address: a provider cannot make the viewer's machine call
    // an address of its choosing, nor pass an option.
    void watchAddress_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("address"); // empty: refused
        const QString watch = u"https://www.youtube.com/watch?v=aqz-KE-bpKQ"_s;
        QTest::newRow("video id") << u"aqz-KE-bpKQ"_s << watch;
        QTest::newRow("video id with blanks") << u" aqz-KE-bpKQ\n"_s << watch;
        // Only the id is carried over; the start time is dropped.
        QTest::newRow("watch address") << u"https://www.youtube.com/watch?v=aqz-KE-bpKQ&t=42s"_s << watch;
        // The id is found wherever it stands in the query, and the scheme and host are replaced by
        // the fixed ones.
        QTest::newRow("watch address, http, bare host") << u"http://youtube.com/watch?feature=x&v=aqz-KE-bpKQ"_s << watch;
        QTest::newRow("mobile watch address") << u"https://m.youtube.com/watch?v=aqz-KE-bpKQ"_s << watch;
        QTest::newRow("short address") << u"https://youtu.be/aqz-KE-bpKQ?si=abc"_s << watch;
        QTest::newRow("an address on the viewer's network") << u"http://127.0.0.1:18779/router-admin?x=1"_s << QString();
        QTest::newRow("another site") << u"https://example.com/watch?v=aqz-KE-bpKQ"_s << QString();
        // The host is compared as a whole, so beginning with the right name is not enough.
        QTest::newRow("a look-alike host") << u"https://www.youtube.com.example.com/watch?v=aqz-KE-bpKQ"_s << QString();
        QTest::newRow("a port") << u"https://www.youtube.com:8080/watch?v=aqz-KE-bpKQ"_s << QString();
        QTest::newRow("credentials") << u"https://u:p@www.youtube.com/watch?v=aqz-KE-bpKQ"_s << QString();
        // A valid id does not help on another path of the right host.
        QTest::newRow("not a watch page") << u"https://www.youtube.com/redirect?v=aqz-KE-bpKQ"_s << QString();
        // Ten characters here and twelve in the next row: an id has exactly eleven.
        QTest::newRow("id too short") << u"https://youtu.be/aqz-KE-bpK"_s << QString();
        QTest::newRow("id too long") << u"aqz-KE-bpKQQ"_s << QString();
        // This one has the right length, so only the check of its characters can refuse it.
        QTest::newRow("id with other characters") << u"aqz-KE/bpKQ"_s << QString();
        QTest::newRow("an option") << u"--exec=touch"_s << QString();
        QTest::newRow("a file") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void watchAddress()
    {
        QFETCH(QString, reference);
        QFETCH(QString, address);
        QCOMPARE(TrailerResolver::watchAddress(reference).value_or(QString()), address);
        // Accepted references stop here, as resolving them would start a child.
        if (!address.isEmpty())
            return;
        // Refused before any program runs, with the usual failure.
        TrailerResolver resolver(kStandIn);
        QSignalSpy failed(&resolver, &TrailerResolver::failed);
        resolver.resolve(reference);
        // The failure is reported from within resolve(), without the event loop, so the spy has to
        // be connected beforehand.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(resolver.processId(), 0);
    }

    // The program reads no configuration file, runs no command, gets the
    // address after "--", uses only its YouTube extractor where it has the
    // option, and works in an empty folder of its own that goes afterwards.
    void lockedDownChild_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("knows --use-extractors") << false;
        QTest::newRow("older release") << true;
    }
    void lockedDownChild()
    {
        QFETCH(bool, older);
        QTemporaryDir dir;
        // A program path of its own: what a program supports is asked once per path.
        const QString program = dir.filePath(older ? u"old-resolver"_s : u"resolver"_s);
        QVERIFY(QFile::link(kStandIn, program));
        const QString argsFile = dir.filePath(u"args"_s);
        qputenv("TRAILER_STANDIN_ARGS", argsFile.toUtf8());
        if (older)
            qputenv("TRAILER_STANDIN_OLD", "1");
        TrailerResolver resolver(program);
        QSignalSpy resolved(&resolver, &TrailerResolver::resolved);
        resolver.resolve(u"https://youtu.be/aqz-KE-bpKQ"_s);
        QVERIFY(resolved.wait(10000));
        qunsetenv("TRAILER_STANDIN_ARGS");
        qunsetenv("TRAILER_STANDIN_OLD");
        QFile file(argsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // Taking this line off leaves the bare arguments. Its second field is the folder's path
        // and its third the number of entries found there.
        const QStringList folder = lines.takeLast().split(u' ');
        QStringList expected{u"--ignore-config"_s, u"--no-exec"_s, u"-J"_s, u"--no-playlist"_s,
                             u"--socket-timeout"_s, u"15"_s};
        if (!older)
            expected << u"--use-extractors"_s << u"youtube"_s;
        // The short address given above arrives as the rebuilt watch address, after the separator
        // and thus as the last argument.
        expected << u"--"_s << u"https://www.youtube.com/watch?v=aqz-KE-bpKQ"_s;
        QCOMPARE(lines, expected);
        QCOMPARE(folder.size(), 3);
        QVERIFY2(folder.at(1) != QDir::currentPath(), qPrintable(folder.at(1)));
        QCOMPARE(folder.at(2), u"0"_s); // empty when the program starts
        // The folder may go only after the result was reported, so its removal is waited for.
        QTRY_VERIFY(!QFileInfo::exists(folder.at(1)));
    }

    void resolvesTheMuxedStream()
    {
        TrailerResolver resolver(kStandIn);
        QSignalSpy resolved(&resolver, &TrailerResolver::resolved);
        QSignalSpy failed(&resolver, &TrailerResolver::failed);
        resolver.resolve(u"aqz-KE-bpKQ"_s);
        QVERIFY(resolved.wait(10000));
        // The same address as set in initTestCase, passed through the child's answer.
        QCOMPARE(resolved.first().first().toString(), u"http://127.0.0.1:9/trailer.mp4"_s);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!resolver.isRunning());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("reference");
        QTest::newRow("not a video reference") << kStandIn << u"not a video"_s;
        // From here to the file address, and again in the last two rows, the ids have eleven
        // characters, so the child really runs and the failure comes from its behaviour.
        QTest::newRow("rejected by the resolver") << kStandIn << u"unavailable"_s;
        QTest::newRow("no muxed stream") << kStandIn << u"audio-only0"_s;
        QTest::newRow("file address") << kStandIn << u"local-file0"_s;
        // The reference is good, but the program cannot be started; this too must be reported as a
        // failure and not leave the caller waiting.
        QTest::newRow("no such program") << u"/nonexistent/resolver"_s << u"aqz-KE-bpKQ"_s;
        QTest::newRow("output without end") << kStandIn << u"spewforever"_s;
        QTest::newRow("no answer within the limit") << kStandIn << u"hangforever"_s;
    }
    void failures()
    {
        QFETCH(QString, program);
        QFETCH(QString, reference);
        TrailerResolver resolver(program);
        // Well below the ten seconds waited for below, so the hanging child fails through this
        // limit and not through the test's patience.
        resolver.setTimeLimit(std::chrono::milliseconds(1500));
        QSignalSpy resolved(&resolver, &TrailerResolver::resolved);
        QSignalSpy failed(&resolver, &TrailerResolver::failed);
        resolver.resolve(reference);
        // A refused reference has already failed inside resolve(). Waiting then would look for a
        // second signal and time out.
        if (failed.isEmpty())
            QVERIFY(failed.wait(10000));
        // One call gives one report, even where the child is ended by force.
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
        resolver.resolve(u"hangforever"_s);
        QTRY_VERIFY(resolver.processId() > 0);
        const qint64 pid = resolver.processId();
        QVERIFY(processExists(pid));
        resolver.close();
        // The resolver counts as stopped as soon as close() returns, though the process may still
        // have to be reaped.
        QVERIFY(!resolver.isRunning());
        // Killed, and reaped as the event loop turns: closing never waits for it.
        QTRY_VERIFY(!processExists(pid));
        QCoreApplication::processEvents(); // a queued report would arrive now
        QCOMPARE(resolved.count() + failed.count(), 0);
    }

    // What the resolver started ends with it, at the time limit as on close:
    // nothing it left behind keeps running or holds its output.
    void childrenOfTheResolverEndWithIt_data()
    {
        QTest::addColumn<bool>("atTimeLimit");
        QTest::newRow("time limit") << true;
        QTest::newRow("close") << false;
    }
    void childrenOfTheResolverEndWithIt()
    {
        QFETCH(bool, atTimeLimit);
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(u"pids"_s);
        qputenv("TRAILER_STANDIN_PIDS", pidFile.toUtf8());
        // A failing QVERIFY returns from the function at once, so the variable is unset by a
        // guard; otherwise later tests would inherit it.
        auto unset = qScopeGuard([] { qunsetenv("TRAILER_STANDIN_PIDS"); });
        TrailerResolver resolver(kStandIn);
        // A full minute in the close row keeps the time limit from firing first and being taken
        // for the effect of close().
        resolver.setTimeLimit(atTimeLimit ? std::chrono::milliseconds(1500) : std::chrono::minutes(1));
        QSignalSpy failed(&resolver, &TrailerResolver::failed);
        resolver.resolve(u"grandchild0"_s);
        // A new QFileInfo on each try matters, because one object may keep the size it read first.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 10000);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bool ok = false;
        const qint64 grandchild = file.readAll().trimmed().toLongLong(&ok);
        QVERIFY(ok && grandchild > 0);
        // Shows that the process was alive before; without this the last check could pass for one
        // that had already ended by itself.
        QVERIFY(processExists(grandchild));
        if (atTimeLimit) {
            QVERIFY(failed.wait(10000));
        } else {
            resolver.close();
            // Closing is the caller's wish and not a failure, so it stays silent.
            QCOMPARE(failed.count(), 0);
        }
        // The grandchild is not this program's own child and cannot be reaped here, so a zombie
        // counts as ended too.
        QTRY_VERIFY_WITH_TIMEOUT(processGone(grandchild), 5000);
    }

    void destroyingEndsTheChild()
    {
        // Kept outside the scope, as the resolver can no longer be asked once it is destroyed.
        qint64 pid = 0;
        {
            TrailerResolver resolver(kStandIn);
            resolver.resolve(u"hangforever"_s);
            QTRY_VERIFY(resolver.processId() > 0);
            pid = resolver.processId();
        }
        // Destruction without close() must end the child as well, and reaping it must still work
        // after the resolver is gone.
        QTRY_VERIFY(!processExists(pid));
    }
};

QTEST_GUILESS_MAIN(TestTrailerResolver)
#include "tst_trailerresolver.moc"
