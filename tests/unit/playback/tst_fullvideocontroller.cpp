/*
 * Drives the full-screen player's controller without its screen, over local media files and the
 * in-process simulator. The usual path is make() to configure, start(), waitPlaying(), then
 * handleClose(), after which the PlaybackResult is read from the closeRequested signal. The
 * captured log serves as evidence for the order of steps that the status alone does not show.
 * Timeouts and settle times have to be set between make() and start(). The simulator is shared by
 * the slots, so a fault set on it must be cleared before the slot can return.
 */
#include "ui/playback/fullvideocontroller.h"
#include "player/mpvplayer.h"

#include "../account/helpers/logcapture.h"
#include "helpers/testmedia.h"
#include "providersim.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <cmath>
#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;
using orvane::sim::ProviderSim;
using orvane::test::TestMedia;
using Status = FullVideoController::StreamStatus;

namespace {
// What the controller handed back as it closed.
PlaybackResult resultOf(const QSignalSpy &closed)
{
    // Needs at least one recorded signal, since at(0) on an empty spy is out of range; callers
    // compare the count with 1 first.
    return closed.at(0).at(0).value<PlaybackResult>();
}


// Gives an address nobody listens on: port 0 lets the system choose a free port, and closing the
// probe leaves connections to it refused.
QString refusedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Has to be read before close(), because a server that is not listening reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/movie/demo/demo/1001.mkv").arg(port);
}

} // namespace

class TstFullVideoController : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;

    QString simAddress(const QString &path) const { return m_sim.baseUrl().toString() + path; }

    // A controller with the short waits a test can afford.
    std::unique_ptr<FullVideoController> make(const QString &address, bool live = false, double start = 0)
    {
        // The controller is returned configured but not started, so a caller can still attach a
        // spy or change a wait.
        auto controller = std::make_unique<FullVideoController>();
        controller->setAddress(address);
        controller->setLive(live);
        controller->setStartPosition(start);
        controller->setSettleMs(20);
        controller->setSeekSettleMs(30);
        // The test media are local files, which the app's player refuses.
        controller->player()->setAllowLocalFiles(true);
        return controller;
    }

    // The start position a result is measured against: 120.7 becomes 120.0, while 0 and negative
    // starts become 0.0.
    static double wholeStart(double start) { return start > 0 ? std::trunc(start) : 0.0; }

    // Polls the player for up to ten seconds, then reads the controller's status once. A stream
    // that fails therefore uses up the whole wait before this returns false.
    static bool waitPlaying(FullVideoController &controller)
    {
        return QTest::qWaitFor([&] { return controller.player()->isPlaying(); }, 10000)
            && controller.status() == FullVideoController::Playing;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the first controller, and with it the first player, is created.
        qputenv("ORVANE_PLAYER_NULL_AUDIO", "1");
        QVERIFY(m_sim.start(0));
        // Missing test media stop the run here, with one clear failure, instead of showing up as
        // playback timeouts in later slots.
        QVERIFY(!TestMedia::movie().isEmpty());
        QVERIFY(!TestMedia::film(5400).isEmpty());
    }

    void opensWithoutSeekingAndPlays()
    {
        LogCapture log;
        auto controller = make(TestMedia::movie());
        QCOMPARE(controller->status(), FullVideoController::Connecting);
        controller->start();
        QVERIFY(waitPlaying(*controller));
        const QStringList lines = log.linesFrom("orvane.ui");
        // The first line logged must be the start itself, so the capture is created before the
        // controller.
        QCOMPARE(lines.value(0), u"Init Player - Start Position: 0.0"_s);
        QVERIFY(lines.contains(u"Player Started"_s));
        QVERIFY(!log.all().contains(u"Seeking To Position"_s));
    }

    void resumesAtWholeSeconds_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("seekTo");
        QTest::newRow("120.7 seeks to 120") << 120.7 << 120.0;
        // A seekTo of -1 stands for "no seek expected" and selects the other branch of the test.
        QTest::newRow("0 does not seek") << 0.0 << -1.0;
        QTest::newRow("below 0 does not seek") << -3.0 << -1.0;
    }
    void resumesAtWholeSeconds()
    {
        QFETCH(double, start);
        QFETCH(double, seekTo);
        LogCapture log;
        auto controller = make(TestMedia::film(5400), false, start);
        controller->start();
        QVERIFY(waitPlaying(*controller));
        const QStringList lines = log.linesFrom("orvane.ui");
        if (seekTo < 0) {
            QVERIFY(!log.all().contains(u"Seeking To Position"_s));
            QVERIFY(controller->player()->position() < 5);
        } else {
            // indexOf() gives -1 when the line is absent, and 0 would mean that nothing was logged
            // before it; above 0 shows that the seek was logged after an earlier line. The text
            // has 120.0 because the fraction of 120.7 is cut off.
            const int seekLine = lines.indexOf(u"Seeking To Position: 120.0 Seconds"_s);
            QVERIFY2(seekLine > 0, qPrintable(lines.join('\n')));
            // The three lines must follow each other directly: playing is announced only after the
            // seek has completed, never from the beginning of the film.
            QCOMPARE(lines.indexOf(u"Seek Complete"_s), seekLine + 1);
            QCOMPARE(lines.indexOf(u"Player Started"_s), seekLine + 2);
            QVERIFY(controller->player()->position() >= seekTo);
            // Five seconds of room, because playback carries on while the checks run.
            QVERIFY(controller->player()->position() < seekTo + 5);
        }
    }

    void closeHandsBackWholeSeconds()
    {
        LogCapture log;
        auto controller = make(TestMedia::film(5400));
        QSignalSpy closed(controller.get(), &FullVideoController::closeRequested);
        controller->start();
        QVERIFY(waitPlaying(*controller));
        MpvPlayer *player = controller->player();
        // Paused first so that the position stays at 754.9 and does not run on past the second
        // being tested.
        player->pause();
        // 12 minutes 34.9 seconds into a 90-minute film.
        player->seek(754.9);
        // The seek finishes asynchronously; closing before the position has arrived would hand
        // back an older one.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->position() - 754.9) < 0.05, 10000);
        controller->handleClose();
        QCOMPARE(closed.count(), 1);
        // 754.9 is cut to 754.0, where rounding would give 755.0.
        QCOMPARE(resultOf(closed), PlaybackResult::reached(754.0, 5400.0));
        QVERIFY(log.all().contains(u"Close - Position: 754.0, Duration: 5400.0"_s));
        QVERIFY(log.all().contains(u"Returning Result: [754.0, 5400.0]"_s));
    }

    // A position is handed back only once the picture shows the start
    // position: a close while connecting, before the start seek has run, or
    // after a failure hands back nothing, so the caller keeps the position it
    // had stored instead of taking the beginning of the stream for it.
    void resultOnlyFromTheStartPosition_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("settleMs");
        QTest::addColumn<QString>("closedWhen");
        QTest::addColumn<bool>("result");
        QTest::newRow("opening") << 120.7 << 20 << u"opening"_s << false;
        // The media is open and its first picture decoded; the seek waits.
        QTest::newRow("picture, start seek not run") << 120.7 << 600000 << u"picture"_s << false;
        QTest::newRow("failed after playing") << 0.0 << 20 << u"failed"_s << false;
        QTest::newRow("resumed: the seek ran") << 120.7 << 20 << u"playing"_s << true;
        QTest::newRow("from the beginning") << 0.0 << 20 << u"playing"_s << true;
    }
    void resultOnlyFromTheStartPosition()
    {
        QFETCH(double, start);
        QFETCH(int, settleMs);
        QFETCH(QString, closedWhen);
        QFETCH(bool, result);
        auto controller = make(TestMedia::film(5400), false, start);
        // Replaces the 20 ms from make() before the start. With 600000 ms the start seek stays
        // pending for ten minutes, far longer than the slot runs.
        controller->setSettleMs(settleMs);
        QSignalSpy closed(controller.get(), &FullVideoController::closeRequested);
        controller->start();
        MpvPlayer *player = controller->player();
        if (closedWhen == u"picture") {
            // Waits for the length as well as the picture. With both known, the missing result can
            // only be due to the start seek that has not run.
            QTRY_VERIFY_WITH_TIMEOUT(player->videoWidth() > 0 && player->duration() > 0, 10000);
        } else if (closedWhen != u"opening") {
            QVERIFY(waitPlaying(*controller));
            // Lets the reported position reach the start, for example 120.0 for 120.7, before the
            // close reads it.
            QTRY_VERIFY_WITH_TIMEOUT(player->position() >= wholeStart(start), 10000);
        }
        if (closedWhen == u"failed") {
            Q_EMIT player->errorOccurred(u"Stream broke"_s);
            QCOMPARE(controller->status(), FullVideoController::Failed);
        }
        controller->handleClose();
        QCOMPARE(closed.count(), 1);
        const PlaybackResult handed = resultOf(closed);
        QCOMPARE(handed.valid, result);
        if (result) {
            // Only a lower bound, since the film plays on until the close.
            QVERIFY2(handed.position >= wholeStart(start), qPrintable(QString::number(handed.position)));
            QCOMPARE(handed.duration, 5400.0);
        }
    }

    void noResultWithoutALength_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("live");
        QTest::newRow("live channel") << u"/demo/demo/101"_s << true;
        // Passed as a movie, but the stream has no length (duration 0).
        QTest::newRow("stream without a duration") << u"/demo/demo/101"_s << false;
        // This stream does have a length, so the row shows that the live flag alone is enough to
        // withhold the result.
        QTest::newRow("movie passed as live") << u"/movie/demo/demo/1001.mkv"_s << true;
    }
    void noResultWithoutALength()
    {
        QFETCH(QString, path);
        QFETCH(bool, live);
        auto controller = make(simAddress(path), live);
        QSignalSpy closed(controller.get(), &FullVideoController::closeRequested);
        controller->start();
        QVERIFY(waitPlaying(*controller));
        // Playback has to have moved on first, so that a position still at zero cannot be the
        // reason for the empty result.
        QTRY_VERIFY_WITH_TIMEOUT(controller->player()->position() > 0, 10000);
        controller->handleClose();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!resultOf(closed).valid);
    }

    void backTwiceClosesOnce()
    {
        auto controller = make(TestMedia::movie());
        QSignalSpy closed(controller.get(), &FullVideoController::closeRequested);
        controller->start();
        QVERIFY(waitPlaying(*controller));
        controller->handleClose();
        controller->handleClose();
        controller->leave();
        // Gives a second signal that was merely queued the chance to arrive before the count is
        // taken.
        QTest::qWait(50);
        QCOMPARE(closed.count(), 1);
        // The spy's first entry comes from the first handleClose(), so the later calls have not
        // replaced the result.
        QVERIFY(resultOf(closed).valid);
        QVERIFY(controller->closing());
    }

    void badAddressFailsAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        // Data functions run after initTestCase(), so the simulator already has its address here.
        QTest::newRow("404") << simAddress(u"/demo/demo/198"_s);
        QTest::newRow("refused") << refusedAddress();
    }
    void badAddressFailsAtOnce()
    {
        QFETCH(QString, address);
        LogCapture log;
        auto controller = make(address);
        QSignalSpy closed(controller.get(), &FullVideoController::closeRequested);
        controller->start();
        // Well before the 12-second picture wait.
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), FullVideoController::Failed, 5000);
        QTRY_VERIFY(log.all().contains(u"Init Player Error: "_s));
        QVERIFY(log.all().contains(u"Stream Error: "_s));
        // Both addresses contain this path, so its absence shows that the error lines do not carry
        // the stream address.
        QVERIFY(!log.all().contains(u"demo/demo"_s));
        controller->handleClose();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!resultOf(closed).valid);
    }

    // The stream opens (its headers declare a picture) but no picture ever
    // decodes.
    void noPictureFailsAtTheTimeout()
    {
        LogCapture log;
        auto controller = make(simAddress(u"/demo/demo/197"_s));
        controller->setPictureTimeoutMs(400);
        controller->start();
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), FullVideoController::Failed, 5000);
        // The message text is fixed: it says 12 seconds even though the wait was shortened to 400
        // ms above.
        QVERIFY(log.all().contains(u"Video Connection Timeout: No Video Stream In 12 Seconds"_s));
        QVERIFY(!log.all().contains(u"Player Started"_s));
    }

    // The wait for the first picture starts when the open has completed: a
    // server slower to answer than that wait still gets its picture shown.
    void pictureWaitCountsFromTheOpen()
    {
        LogCapture log;
        // The server answers after 2500 ms, later than the whole 2000 ms picture wait, so counting
        // from start() would end in a timeout.
        m_sim.setFault(u"/live/"_s, {.delayMs = 2500});
        auto controller = make(simAddress(u"/demo/demo/101"_s), true);
        controller->setPictureTimeoutMs(2000);
        controller->start();
        // Kept in a variable because QVERIFY returns on failure; the fault is cleared first and
        // does not reach the next slot.
        const bool playing = waitPlaying(*controller);
        m_sim.clearFaults();
        QVERIFY2(playing, qPrintable(log.all()));
        QVERIFY(!log.all().contains(u"Video Connection Timeout"_s));
    }

    // An open that never completes ends at its own bound, whatever the
    // picture wait.
    void openIsBoundedOnItsOwn()
    {
        LogCapture log;
        auto controller = make(simAddress(u"/demo/demo/199"_s));
        controller->setOpenTimeoutMs(300);
        // If the picture wait began with the start, 1 ms would make it fire long before the 300 ms
        // open bound and log its own timeout, which is ruled out below.
        controller->setPictureTimeoutMs(1);
        QSignalSpy closed(controller.get(), &FullVideoController::closeRequested);
        controller->start();
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), FullVideoController::Failed, 5000);
        QVERIFY2(log.all().contains(u"Init Player Error: Open Timeout: No Answer In 15 Seconds"_s),
                 qPrintable(log.all()));
        QVERIFY(!log.all().contains(u"Video Connection Timeout"_s));
        QVERIFY(!log.all().contains(u"demo/demo"_s));
        controller->handleClose();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!resultOf(closed).valid);
    }

    void aspectCyclesThroughFive()
    {
        // Cycling the frame needs neither an address nor a started player.
        FullVideoController controller;
        QList<double> seen;
        for (int i = 0; i < 5; ++i) {
            seen << controller.aspectRatio();
            controller.changeFrame();
        }
        // The order and the last value differ from the live page's ratios, so the two lists cannot
        // be swapped for each other.
        QCOMPARE(seen, (QList<double>{16.0 / 9.0, 4.0 / 3.0, 1.85, 2.39, 1.0}));
        QCOMPARE(controller.aspectIndex(), 0);
        QCOMPARE(controller.aspectRatio(), 16.0 / 9.0);
    }

    void playerIsReleasedATurnAfterTheScreen()
    {
        auto controller = make(TestMedia::movie());
        controller->start();
        QVERIFY(waitPlaying(*controller));
        // A QPointer turns null when its object is destroyed, which makes the moment of deletion
        // visible without owning the player.
        QPointer<MpvPlayer> player{controller->player()};
        controller.reset();
        // Checked before the event loop runs again: the controller is gone, but its player must
        // still exist and be unreleased. The QTRY_VERIFY below then runs the loop, in which the
        // player is deleted.
        QVERIFY(player);
        QVERIFY(!player->isReleased());
        QTRY_VERIFY(!player);
    }
};

QTEST_MAIN(TstFullVideoController)
#include "tst_fullvideocontroller.moc"
