/*
 * Drives a real MpvPlayer through the overlay controller and checks both what the viewer reads and
 * what the player then does. Tests that need a picture get a Rig from open() and must check
 * rig.controls first, because a failed open leaves the Rig empty. Requests go in through the
 * controller's methods; its labels are often compared at once, while seeks, track changes and
 * speed reach the player later and are polled for. Films come from TestMedia, and the live channel
 * and the episode come from the simulated provider started in initTestCase().
 */
#include "ui/playback/moviecontrolscontroller.h"
#include "player/mpvplayer.h"

#include "../account/helpers/logcapture.h"
#include "helpers/testmedia.h"
#include "providersim.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace Qt::StringLiterals;
using orvane::sim::ProviderSim;
using orvane::test::TestMedia;

namespace {

// A row without a label still adds an empty string, so positions in the result match positions in
// the rows.
QStringList labels(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        out << row.toMap().value(u"label"_s).toString();
    return out;
}

} // namespace

class TstMovieControlsController : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;

    // A player opened on the address and paused on its first picture, with
    // an overlay controller started on it.
    struct Rig
    {
        // Declared before the controller so that it is destroyed after it: the controller holds a
        // plain pointer to this player.
        std::unique_ptr<MpvPlayer> player;
        std::unique_ptr<MovieControlsController> controls;
    };
    // Gives back an empty Rig when the open fails or takes longer than 10 seconds. QVERIFY cannot
    // be used here, since it leaves by a plain return and this function has a value to return.
    static Rig open(const QString &address, bool play = false)
    {
        Rig rig;
        rig.player = std::make_unique<MpvPlayer>(MpvPlayer::Options{.nullAudio = true, .hwdec = u"no"_s, .allowLocalFiles = true});
        // Set up before open(), so that no signal sent in between is missed.
        QSignalSpy opened(rig.player.get(), &MpvPlayer::openFinished);
        rig.player->open(address, play);
        // The first argument of the first signal tells whether the open succeeded. It is read only
        // after wait() has seen a signal; otherwise at(0) would index an empty list.
        if (!opened.wait(10000) || !opened.at(0).at(0).toBool())
            return {};
        rig.controls = std::make_unique<MovieControlsController>();
        rig.controls->setPlayer(rig.player.get());
        rig.controls->start();
        return rig;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Later tests build their stream addresses from the simulator's base URL. If either check
        // fails here, QtTest runs none of the tests that follow.
        QVERIFY(m_sim.start(0));
        QVERIFY(!TestMedia::movie().isEmpty());
    }

    void timeTexts_data()
    {
        QTest::addColumn<int>("filmSeconds");
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("duration");
        // The film's length picks the form, not the position: 303.4 s is 5 min 3 s in both rows,
        // but only the film longer than an hour shows a leading "0:".
        QTest::newRow("45-minute film") << 2700 << 303.4 << u"05:03"_s << u"45:00"_s;
        QTest::newRow("90-minute film") << 5400 << 303.4 << u"0:05:03"_s << u"1:30:00"_s;
    }
    void timeTexts()
    {
        QFETCH(int, filmSeconds);
        QFETCH(double, at);
        QFETCH(QString, position);
        QFETCH(QString, duration);
        Rig rig = open(TestMedia::film(filmSeconds));
        QVERIFY(rig.controls);
        QVERIFY(rig.controls->sliderEnabled());
        rig.player->seek(at);
        // The seek lands some time later. Once the text shows the new time the other values can be
        // compared without waiting.
        QTRY_COMPARE_WITH_TIMEOUT(rig.controls->positionText(), position, 10000);
        QCOMPARE(rig.controls->durationText(), duration);
        // The slider works in whole seconds, so 303.4 becomes 303.
        QCOMPARE(rig.controls->sliderValue(), 303.0);
        QCOMPARE(rig.controls->sliderMaximum(), double(filmSeconds));
    }

    void draggingWritesTheDraggedTime()
    {
        Rig rig = open(TestMedia::film(5400));
        QVERIFY(rig.controls);
        rig.player->seek(60);
        QTRY_COMPARE_WITH_TIMEOUT(rig.controls->positionText(), u"0:01:00"_s, 10000);
        rig.controls->beginDrag();
        rig.controls->dragTo(303.8);
        // During a drag the text uses the short form even for this 90-minute film; after the
        // release it is back to "0:05:03".
        QCOMPARE(rig.controls->positionText(), u"05:03"_s);
        QCOMPARE(rig.controls->sliderValue(), 303.0);
        // Position events do not move the bar under the viewer's hand.
        rig.player->seek(900);
        // A fixed wait, because the check is that nothing changes: the position events of the seek
        // to 900 get time to arrive and be ignored.
        QTest::qWait(300);
        QCOMPARE(rig.controls->sliderValue(), 303.0);
        // Releasing seeks to the whole second, 303 rather than 303.8, and so also replaces the
        // seek to 900 made during the drag.
        rig.controls->endDrag(303.8);
        QTRY_COMPARE_WITH_TIMEOUT(rig.player->position(), 303.0, 10000);
        QCOMPARE(rig.controls->positionText(), u"0:05:03"_s);
    }

    // The short form keeps minutes within the hour: a live stream an hour in.
    void shortFormDropsTheHours_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("longForm");
        QTest::addColumn<QString>("text");
        // 3903 s is 3600 + 303, and the short form shows only the 303 s past the hour. In the next
        // row 3723.9 s is 1 h 2 min 3.9 s, and the fraction is cut, not rounded up to 4.
        QTest::newRow("1 h 5 min 3 s short") << 3903.0 << false << u"05:03"_s;
        QTest::newRow("1 h 2 min 3 s long") << 3723.9 << true << u"1:02:03"_s;
        QTest::newRow("nothing") << 0.0 << false << u"00:00"_s;
    }
    void shortFormDropsTheHours()
    {
        QFETCH(double, seconds);
        QFETCH(bool, longForm);
        QFETCH(QString, text);
        QCOMPARE(MovieControlsController::timeText(seconds, longForm), text);
    }

    void liveStreamSeekBarTakesNoInput()
    {
        Rig rig = open(m_sim.baseUrl().toString() + u"/demo/demo/101"_s, true);
        QVERIFY(rig.controls);
        // Waits until the stream really runs, so the checks below see the overlay of a playing
        // channel and not its state before the first data.
        QTRY_VERIFY_WITH_TIMEOUT(rig.player->position() > 0.5, 10000);
        QTRY_COMPARE(rig.controls->durationText(), u"00:00"_s);
        QVERIFY(!rig.controls->sliderEnabled());
        // With no length to show, the maximum is 1 and not 0, which leaves the slider a range that
        // is not empty.
        QCOMPARE(rig.controls->sliderMaximum(), 1.0);
        // Only the number of characters is compared, since the time itself keeps moving while the
        // channel plays.
        QCOMPARE(rig.controls->positionText().size(), 5); // short form
        rig.controls->beginDrag();
        // A disabled slider refuses the drag at its start, so no dragged time can arise that would
        // seek the stream.
        QVERIFY(!rig.controls->dragging());
    }

    void speedCycle()
    {
        Rig rig = open(TestMedia::movie());
        QVERIFY(rig.controls);
        QCOMPARE(rig.controls->speedLabel(), u"1.0X"_s);
        QStringList seen;
        // Six presses make one full round from 1.0X, including the jump from the fastest speed,
        // 2.0X, to the slowest, 0.5X.
        for (int i = 0; i < 6; ++i) {
            rig.controls->cycleSpeed();
            seen << rig.controls->speedLabel();
        }
        QCOMPARE(seen, (QStringList{u"1.25X"_s, u"1.5X"_s, u"2.0X"_s, u"0.5X"_s, u"0.75X"_s, u"1.0X"_s}));
        QTRY_COMPARE(rig.player->rate(), 1.0);
        // The round ends on the speed it began with, so one more step is needed to show that a
        // choice reaches the player.
        rig.controls->cycleSpeed();
        QTRY_COMPARE(rig.player->rate(), 1.25);
    }

    void oneAudioTrackNoSubtitles()
    {
        Rig rig = open(m_sim.baseUrl().toString() + u"/series/demo/demo/%1.mkv"_s.arg(ProviderSim::kEpisodeId));
        QVERIFY(rig.controls);
        // The counts include the "auto" and "no" entries: 3 means one real audio track, and 2 for
        // subtitles means none.
        QTRY_COMPARE(rig.controls->audioCount(), 3);
        QCOMPARE(rig.controls->subtitleCount(), 2);
        const QStringList audio = labels(rig.controls->audioRows());
        QCOMPARE(audio.mid(0, 2), (QStringList{u"Track auto"_s, u"Track no"_s}));
        // One more than audioCount(), because the rows end with "Disable", which the count leaves
        // out.
        QCOMPARE(audio.size(), 4);
        QCOMPARE(audio.last(), u"Disable"_s);
        // Nothing of the stream's own to choose: the overlay shows the notice.
        QVERIFY(rig.controls->subtitleRows().isEmpty());
    }

    void trackChoice()
    {
        Rig rig = open(TestMedia::movie());
        QVERIFY(rig.controls);
        QCOMPARE(labels(rig.controls->audioRows()),
                 (QStringList{u"Track auto"_s, u"Track no"_s, u"English"_s, u"French"_s, u"Disable"_s}));
        QCOMPARE(rig.controls->audioCount(), 4);
        QCOMPARE(rig.controls->subtitleCount(), 3);
        // Row 3 is French, after auto, no and English. The id is taken from the row, so the test
        // does not depend on how the player numbers its tracks.
        const QVariantMap french = rig.controls->audioRows().at(3).toMap();
        rig.controls->chooseAudio(french.value(u"id"_s).toString());
        QTRY_COMPARE(rig.player->audioTrack(), french.value(u"id"_s).toString());
        const QVariantMap disable = rig.controls->subtitleRows().last().toMap();
        QVERIFY(disable.value(u"disable"_s).toBool());
        // The "Disable" row carries an id like the others and is chosen the same way; the player
        // ends up on track "no".
        rig.controls->chooseSubtitle(disable.value(u"id"_s).toString());
        QTRY_COMPARE(rig.player->subtitleTrack(), u"no"_s);
    }

    void hideTickerHidesOnlyWhilePlaying()
    {
        Rig rig = open(TestMedia::film(600));
        QVERIFY(rig.controls);
        rig.controls->setHideIntervalMs(100);
        QVERIFY(!rig.player->isPlaying());
        // Long enough for three intervals of 100 ms to pass, none of which may hide the controls
        // of a paused film.
        QTest::qWait(350);
        QVERIFY(rig.controls->controlsShown());
        rig.player->play();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controls->controlsShown(), 2000);
        // The first key after hiding brings them back, whatever it is.
        QVERIFY(rig.controls->keyReceived(Qt::Key_Left));
        QVERIFY(rig.controls->controlsShown());
    }

    void keyListenerRules_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("key");
        // The value keyReceived() must return. With the controls already shown it is true for
        // Enter and Select but not for an arrow; with them hidden it is true for the arrow and the
        // letter alike.
        QTest::addColumn<bool>("focusPlay");
        QTest::newRow("shown, arrow") << true << int(Qt::Key_Left) << false;
        QTest::newRow("shown, Enter") << true << int(Qt::Key_Return) << true;
        QTest::newRow("shown, Select") << true << int(Qt::Key_Select) << true;
        QTest::newRow("hidden, arrow") << false << int(Qt::Key_Down) << true;
        QTest::newRow("hidden, letter") << false << int(Qt::Key_A) << true;
    }
    void keyListenerRules()
    {
        QFETCH(bool, shown);
        QFETCH(int, key);
        QFETCH(bool, focusPlay);
        LogCapture log;
        // No player is set and start() is not called: the key rules have to work on a bare
        // controller.
        MovieControlsController controls;
        controls.setControlsShown(shown);
        QCOMPARE(controls.keyReceived(key), focusPlay);
        QVERIFY(controls.controlsShown());
        // Select acts like Enter for the focus, yet only Enter (Key_Return) writes the log line.
        QCOMPARE(log.all().contains(u"OK Key Pressed"_s), key == Qt::Key_Return);
    }

    void stepsAndRestart()
    {
        Rig rig = open(TestMedia::film(600));
        QVERIFY(rig.controls);
        rig.player->seek(100);
        // The film stays paused, so the position can settle exactly on the target. Each poll lets
        // one seek land before the next 10-second step: 100, 110, 100, 90.
        QTRY_COMPARE_WITH_TIMEOUT(rig.player->position(), 100.0, 10000);
        rig.controls->stepForward();
        QTRY_COMPARE_WITH_TIMEOUT(rig.player->position(), 110.0, 10000);
        rig.controls->stepBack();
        QTRY_COMPARE_WITH_TIMEOUT(rig.player->position(), 100.0, 10000);
        rig.controls->stepBack();
        QTRY_COMPARE_WITH_TIMEOUT(rig.player->position(), 90.0, 10000);
        rig.controls->restart();
        QTRY_COMPARE_WITH_TIMEOUT(rig.player->position(), 0.0, 10000);
        // Restarting left the film paused, so the first toggle plays and the second pauses.
        rig.controls->togglePlayPause();
        QTRY_VERIFY(rig.player->isPlaying());
        rig.controls->togglePlayPause();
        QTRY_VERIFY(!rig.player->isPlaying());
    }
};

QTEST_MAIN(TstMovieControlsController)
#include "tst_moviecontrolscontroller.moc"
