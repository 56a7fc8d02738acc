// The live player view's judgement (connecting, playing, failed) against real
// players on the in-process simulator, and its key and overlay rules.
#include "ui/live/streamplayercontroller.h"


#include "providersim.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace orvane;
using orvane::sim::ProviderSim;

using Status = StreamPlayerController::Status;
using View = StreamPlayerController::View;

// Each slot builds its own page and, where one is needed, its own player, so only m_sim carries
// state from one slot to the next. A slot that sets a fault on it has to clear it again.
class TstStreamPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the other slots; address() reads the simulator's base URL and so relies on this
    // start having succeeded.
    void initTestCase() { QVERIFY(m_sim.start(0)); }

    // What the page shows, by what it was given and what the player does.
    void statusTable_data()
    {
        QTest::addColumn<QString>("player");   // "none", "picture" (shows one), "stalled"
        QTest::addColumn<bool>("failedFlag");
        QTest::addColumn<QString>("event");    // "", "error", "empty error", "timeout", "no wait"
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("view");
        QTest::newRow("no surface: connecting") << "none" << false << "" << int(StreamPlayerController::Connecting)
                                                << int(StreamPlayerController::ConnectingView);
        // The screen's switch is opening the player: it bounds that wait and
        // raises the failed flag; the page does not fail a slow open early.
        QTest::newRow("no surface: no wait of its own") << "none" << false << "no wait"
                                                        << int(StreamPlayerController::Connecting)
                                                        << int(StreamPlayerController::ConnectingView);
        // The player handed over already shows a picture here, so the row proves that the flag
        // outranks a working player.
        QTest::newRow("failed flag wins") << "picture" << true << "" << int(StreamPlayerController::Failed)
                                          << int(StreamPlayerController::FailureView);
        QTest::newRow("picture: playing") << "picture" << false << "" << int(StreamPlayerController::Playing)
                                          << int(StreamPlayerController::PlayerView);
        QTest::newRow("error after playing") << "picture" << false << "error" << int(StreamPlayerController::Failed)
                                             << int(StreamPlayerController::FailureView);
        QTest::newRow("empty error ignored") << "picture" << false << "empty error"
                                             << int(StreamPlayerController::Playing)
                                             << int(StreamPlayerController::PlayerView);
        // The stalled player is handed over without waiting for a picture. The page has to see
        // Connecting first and reach Failed through its own timers.
        QTest::newRow("stalled: fails at the open's bound") << "stalled" << false << "timeout"
                                                        << int(StreamPlayerController::Failed)
                                                        << int(StreamPlayerController::FailureView);
    }
    void statusTable()
    {
        QFETCH(QString, player);
        QFETCH(bool, failedFlag);
        QFETCH(QString, event);
        QFETCH(int, status);
        QFETCH(int, view);
        // Declared before the page so that it is destroyed after it: the page is given only the
        // raw pointer. For "none" it stays null, and setPlayer() receives nullptr.
        std::unique_ptr<MpvPlayer> mpv;
        if (player != u"none") {
            mpv = quietPlayer();
            mpv->open(address(player == u"picture" ? ProviderSim::kLiveId : ProviderSim::kLiveStallId), true);
            // With the picture decoded before the page sees the player, the final comparisons need
            // no waiting. A stalled player would never pass this wait.
            if (player == u"picture")
                QTRY_VERIFY_WITH_TIMEOUT(mpv->videoWidth() > 0, 8000);
        }
        StreamPlayerController page;
        // Both waits are cut to 400 ms so that the stalled row fails well inside the five seconds
        // QTRY_COMPARE polls by default.
        page.setTimings({.connectionTimeoutMs = 400, .videoCheckMs = 50, .hideMs = 5000, .openTimeoutMs = 400});
        page.setPlayer(mpv.get());
        page.setChannelName(QStringLiteral("Orvane News HD"));
        page.setFailedFlag(failedFlag);
        page.start();
        if (event == u"timeout") {
            QCOMPARE(page.status(), StreamPlayerController::Connecting);
            QTRY_COMPARE(page.status(), StreamPlayerController::Failed);
        } else if (event.endsWith(u"error")) {
            // The suffix matches both error rows: "error" sends a text and "empty error" sends a
            // null string, which must leave the status at Playing. The signal is raised on the
            // player by hand and its effect is compared without another turn of the event loop.
            Q_EMIT mpv->errorOccurred(event == u"error" ? QStringLiteral("Stream broke") : QString());
        } else if (event == u"no wait") {
            // Without a player neither timer may run, which is why this row can stay at Connecting
            // however long the screen takes.
            QVERIFY(!page.connectionTimerActive());
            QVERIFY(!page.openTimerActive());
        }
        QCOMPARE(int(page.status()), status);
        QCOMPARE(int(page.view()), view);
        // Once the page has reached a verdict by itself, the picture wait and the periodic check
        // must both have stopped. The rows still connecting and the row decided by the flag are
        // left out of this check.
        if (!failedFlag && status != StreamPlayerController::Connecting) {
            QVERIFY(!page.connectionTimerActive());
            QVERIFY(!page.videoCheckActive());
        }
    }

    // Every change of the view is announced, whichever input made it: a failed
    // switch sets the flag while the page is connecting, and that change once
    // went unannounced, leaving a dead channel on "Connecting..." for good.
    void everyViewChangeIsAnnounced()
    {
        auto mpv = quietPlayer();
        mpv->open(address(ProviderSim::kLiveId), true);
        QTRY_VERIFY_WITH_TIMEOUT(mpv->videoWidth() > 0, 8000);
        StreamPlayerController page;
        // A picture wait of 60 seconds keeps timeouts out of this slot, so the view changes come
        // from the setters called below.
        page.setTimings({.connectionTimeoutMs = 60000, .videoCheckMs = 50, .hideMs = 5000});
        page.setChannelName(QStringLiteral("Orvane News HD"));
        page.start();
        // Updated only from the signal handler. If the view changed without a signal, page.view()
        // would move on while this kept the old value, and expect() would report the difference.
        View announced = page.view();
        connect(&page, &StreamPlayerController::viewChanged, this, [&] { announced = page.view(); });
        // A failing QCOMPARE in here returns from the lambda only: the slot is marked as failed,
        // but the steps after the call still run.
        const auto expect = [&](View view) {
            QCOMPARE(int(page.view()), int(view));
            QCOMPARE(int(announced), int(view));
        };
        expect(View::ConnectingView);
        page.setFailedFlag(true);
        expect(View::FailureView);
        page.setFailedFlag(false);
        expect(View::ConnectingView);
        page.setPlayer(mpv.get());
        expect(View::PlayerView);
        // The new name restarts the judgement, yet the view has to be back on the player when the
        // setter returns.
        page.setChannelName(QStringLiteral("Another"));
        expect(View::PlayerView);
        page.setPlayer(nullptr);
        expect(View::ConnectingView);
    }

    // New arguments reset the judgement; the full-screen flag alone does not.
    void argumentsReset()
    {
        auto mpv = quietPlayer();
        mpv->open(address(ProviderSim::kLiveId), true);
        StreamPlayerController page;
        // The picture wait of 300 ms may well run out before the player has its picture. The page
        // must still be connecting then, because the wait does not apply while it has no player.
        page.setTimings({.connectionTimeoutMs = 300, .videoCheckMs = 500, .hideMs = 5000});
        page.setChannelName(QStringLiteral("Orvane News HD"));
        page.start();
        // A switch hands the player over late: connecting until then (the
        // switch bounds its own waits), then judged anew and found playing
        // at once.
        QTRY_VERIFY_WITH_TIMEOUT(mpv->videoWidth() > 0, 8000);
        QCOMPARE(page.status(), StreamPlayerController::Connecting);
        page.setPlayer(mpv.get());
        // Compared directly after setPlayer(), with no event loop turn for the 500 ms check to
        // fire in, so the setter itself must do the judging.
        QCOMPARE(page.status(), StreamPlayerController::Playing);
        // Created after the page is already playing, so the counts below cover only the two
        // setters that follow.
        QSignalSpy status(&page, &StreamPlayerController::statusChanged);
        page.setFullScreen(true);
        QCOMPARE(status.count(), 0);
        page.setChannelName(QStringLiteral("Another"));
        QCOMPARE(status.count(), 2); // connecting, then playing again
        page.setPlayer(nullptr);
        QCOMPARE(page.status(), StreamPlayerController::Connecting);
        QCOMPARE(int(page.view()), int(StreamPlayerController::ConnectingView));
        // Events of a replaced player no longer reach the page.
        Q_EMIT mpv->errorOccurred(QStringLiteral("late"));
        QCOMPARE(page.status(), StreamPlayerController::Connecting);
    }

    // Handed a player still opening, the page counts its picture wait from
    // the completed open: a slow server is not failed for the open's time.
    void pictureWaitCountsFromTheOpen()
    {
        // The answer comes after 2500 ms while the picture wait below is 2000 ms. Counted from
        // setPlayer(), that wait would run out 500 ms before the server answers; counted from the
        // completed open, it leaves time for the picture.
        m_sim.setFault(QStringLiteral("/live/"), {.delayMs = 2500});
        auto mpv = quietPlayer();
        mpv->open(address(ProviderSim::kLiveId), true);
        StreamPlayerController page;
        page.setTimings({.connectionTimeoutMs = 2000, .videoCheckMs = 50, .hideMs = 5000});
        page.setPlayer(mpv.get());
        page.start();
        // The two waits follow one another: while the open is pending only its own timer runs, and
        // the picture timer has not begun.
        QVERIFY(page.openTimerActive());
        QVERIFY(!page.connectionTimerActive());
        // Waits for any verdict instead of for Playing, so that a Failed one also gets as far as
        // clearFaults(). The QCOMPARE comes after that because it returns from the slot on a
        // mismatch, and the delay would stay on the shared simulator.
        QTRY_VERIFY_WITH_TIMEOUT(page.status() != StreamPlayerController::Connecting, 10000);
        m_sim.clearFaults();
        QCOMPARE(page.status(), StreamPlayerController::Playing);
    }

    void keyTable_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("controlsShown");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("effect"); // "previous", "next", "exit", "show", "up", "down", "" (hide timer only)
        QTest::newRow("left, full screen") << true << true << int(Qt::Key_Left) << true << "previous";
        QTest::newRow("left, full screen, hidden") << true << false << int(Qt::Key_Left) << true << "previous";
        QTest::newRow("right, full screen") << true << true << int(Qt::Key_Right) << true << "next";
        QTest::newRow("right, full screen, hidden") << true << false << int(Qt::Key_Right) << true << "next";
        // Outside full screen left and right change no channel and are left unaccepted. When the
        // controls are hidden, such a key still brings them up.
        QTest::newRow("left, preview") << false << true << int(Qt::Key_Left) << false << "";
        QTest::newRow("right, preview, hidden") << false << false << int(Qt::Key_Right) << false << "show";
        QTest::newRow("escape, full screen") << true << true << int(Qt::Key_Escape) << true << "exit";
        // Exit keys work with the controls hidden and leave them hidden. Accepted and effect are
        // independent: Escape in the preview asks for the exit but returns false.
        QTest::newRow("back, full screen") << true << false << int(Qt::Key_Back) << true << "exit";
        QTest::newRow("backspace, full screen") << true << true << int(Qt::Key_Backspace) << true << "exit";
        QTest::newRow("escape, preview") << false << true << int(Qt::Key_Escape) << false << "exit";
        QTest::newRow("up") << true << true << int(Qt::Key_Up) << true << "up";
        // With the controls hidden, the first press only shows them and puts the focus at 0; it is
        // not accepted and takes no focus step.
        QTest::newRow("up, hidden") << true << false << int(Qt::Key_Up) << false << "show";
        QTest::newRow("down") << true << true << int(Qt::Key_Down) << true << "down";
        QTest::newRow("enter") << true << true << int(Qt::Key_Return) << false << "";
        QTest::newRow("enter, hidden") << true << false << int(Qt::Key_Return) << false << "show";
    }
    void keyTable()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, controlsShown);
        QFETCH(int, key);
        QFETCH(bool, accepted);
        QFETCH(QString, effect);
        StreamPlayerController page;
        // The hide time sets up the starting state: 1 ms lets the controls vanish almost at once
        // for the hidden rows, 60000 ms keeps them up for the others.
        page.setTimings({.connectionTimeoutMs = 60000, .videoCheckMs = 500, .hideMs = controlsShown ? 60000 : 1});
        page.setFullScreen(fullScreen);
        page.setHasNext(true);
        page.setHasPrevious(true);
        page.start();
        QTRY_COMPARE(page.controlsShown(), controlsShown);
        // Back to a long hide time before the key is sent; with 1 ms, controls shown by the key
        // could be gone again before they are checked.
        page.setTimings({.connectionTimeoutMs = 60000, .videoCheckMs = 500, .hideMs = 60000});
        page.focusStep(+1); // focus on the aspect-ratio button (when shown)
        // Read back instead of assumed, because the step above is only sure to land on the button
        // while the controls are shown.
        const int focusBefore = page.focusPosition();
        QSignalSpy next(&page, &StreamPlayerController::nextRequested);
        QSignalSpy previous(&page, &StreamPlayerController::previousRequested);
        QSignalSpy exits(&page, &StreamPlayerController::exitRequested);

        QCOMPARE(page.handleKey(key), accepted);
        QCOMPARE(previous.count(), effect == u"previous" ? 1 : 0);
        QCOMPARE(next.count(), effect == u"next" ? 1 : 0);
        QCOMPARE(exits.count(), effect == u"exit" ? 1 : 0);
        // Channel keys never bring the controls up.
        const bool shownAfter = controlsShown || effect == u"show";
        QCOMPARE(page.controlsShown(), shownAfter);
        // Up and down move one place within 0 to 2: from 1, up gives min(2, 2) = 2 and down gives
        // max(0, 0) = 0. Showing the controls resets the focus to 0, and other keys leave it
        // alone.
        const int focusAfter = effect == u"show" ? 0
            : effect == u"up"                    ? std::min(focusBefore + 1, 2)
            : effect == u"down"                  ? std::max(focusBefore - 1, 0)
                                                 : focusBefore;
        QCOMPARE(page.focusPosition(), focusAfter);
    }

    void focusStepsAndAspectRatios()
    {
        StreamPlayerController page;
        page.start();
        // Three steps are one more than the range 0 to 2 can need, so both loops also check that
        // the focus stops at the ends and does not wrap.
        for (int i = 0; i < 3; ++i)
            page.focusStep(+1);
        QCOMPARE(page.focusPosition(), 2);
        for (int i = 0; i < 3; ++i)
            page.focusStep(-1);
        QCOMPARE(page.focusPosition(), 0);
        page.focusStep(-1);
        QCOMPARE(page.focusPosition(), 0);
        // The exit button clicked: the next step down is the aspect button.
        page.focusTaken(2);
        page.focusStep(-1);
        QCOMPARE(page.focusPosition(), 1);

        QList<double> ratios;
        // Each ratio is read before the change, so the list begins with the default. The fifth
        // change has to wrap round to it, which the last comparison checks.
        for (int i = 0; i < 5; ++i) {
            ratios << page.aspectRatio();
            page.changeAspectRatio();
        }
        QCOMPARE(ratios, (QList<double>{16.0 / 9.0, 4.0 / 3.0, 2.39, 1.85, 1.6}));
        QCOMPARE(page.aspectRatio(), 16.0 / 9.0);
    }

    void actionsOnlyWhenGiven()
    {
        StreamPlayerController page;
        page.setFullScreen(true);
        page.start();
        QSignalSpy next(&page, &StreamPlayerController::nextRequested);
        // The key is accepted even though there is no next channel: full screen consumes it, and
        // only the request is withheld until setHasNext(true).
        QVERIFY(page.handleKey(Qt::Key_Right));
        QCOMPARE(next.count(), 0);
        page.setHasNext(true);
        page.next();
        QCOMPARE(next.count(), 1);
    }

private:
    // No sound output and no hardware decoding, so the tests depend on neither an audio device nor
    // a graphics driver.
    static std::unique_ptr<MpvPlayer> quietPlayer()
    {
        return std::make_unique<MpvPlayer>(MpvPlayer::Options{.nullAudio = true, .hwdec = QStringLiteral("no")});
    }
    QString address(int id) const { return m_sim.baseUrl().toString() + QStringLiteral("/demo/demo/%1").arg(id); }

    ProviderSim m_sim;
};

// Runs with a core application and no window; the pictures here are recognised by the player's
// video width, not by anything drawn.
QTEST_GUILESS_MAIN(TstStreamPlayer)
#include "tst_streamplayer.moc"
