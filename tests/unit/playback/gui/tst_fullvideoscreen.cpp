// The full-screen player in the application window, pushed through the
// navigator as the opening screens push it, over the provider simulator and
// driven by keys alone: picture, track dialogs, speed, a step and Back with
// its result; the failure and end-of-media views.
//
// ORVANE_SHOTS=DIR saves a screenshot of every view into DIR for a look.

#include "ui/playback/fullvideocontroller.h"
#include "ui/playback/moviecontrolscontroller.h"
#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/store/keyvaluestore.h"
#include "player/mpvplayer.h"
#include "player/mpvvideoitem.h"
#include "providersim.h"
#include "support/simulatorwindow.h"

#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::FullVideoController;
using orvane::sim::ProviderSim;

// Receives what the pushed screen hands back to its opener.
class ResultSink : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void take(const QVariant &result)
    {
        results.append(result);
        Q_EMIT taken();
    }
    QVariantList results;
Q_SIGNALS:
    void taken();
};

class TestFullVideoScreen : public QObject
{
    Q_OBJECT

    ResultSink m_sink;
    orvane::testing::SimulatorWindow m_ui;
    orvane::sim::ProviderSim &m_sim = m_ui.sim();


    // The way the opening screens play: a request through Playing, and the
    // result the screen's finished signal hands to the opener.
    QQuickItem *push(const QString &path, const QString &title, bool live, double start)
    {
        const int depth = m_ui.stack()->property("depth").toInt();
        const QString address = m_sim.baseUrl().toString() + path;
        const QString request = live ? u"PlaybackRequests.live(\"%1\", \"%2\")"_s.arg(address, title)
                                     : u"PlaybackRequests.media(\"%1\", \"%2\", %3)"_s.arg(address, title).arg(start);
        m_ui.run(u"Playing.play(%1).finished.connect(function(result) { resultSink.take(result) })"_s.arg(request));
        if (!QTest::qWaitFor([&] { return m_ui.stack()->property("depth").toInt() == depth + 1; }, 5000))
            return nullptr;
        QQuickItem *screen = m_ui.current();
        return screen && screen->objectName() == u"fullVideoScreen"_s ? screen : nullptr;
    }
    static FullVideoController *controllerOf(QQuickItem *screen)
    {
        return screen->property("controller").value<FullVideoController *>();
    }
    orvane::MovieControlsController *controlsOf(QQuickItem *screen)
    {
        auto *overlay = screen->findChild<QQuickItem *>(u"playerMovieControls"_s);
        return overlay ? overlay->property("controls").value<orvane::MovieControlsController *>() : nullptr;
    }
    // Presses Key until the focus is on the named control, at most n times.
    bool moveFocusTo(const QString &name, Qt::Key key, int n = 6)
    {
        for (int i = 0; i < n && m_ui.focusedName() != name; ++i)
            QTest::keyClick(m_ui.window(), key);
        return m_ui.focusedName() == name;
    }
    // Share of pixels in the middle of the window that are not black.
    double pictureShare()
    {
        const QImage image = m_ui.window()->grabWindow();
        int lit = 0, total = 0;
        for (int y = image.height() / 3; y < image.height() * 2 / 3; y += 7) {
            for (int x = image.width() / 3; x < image.width() * 2 / 3; x += 7) {
                const QRgb c = image.pixel(x, y);
                lit += (qRed(c) + qGreen(c) + qBlue(c) > 90) ? 1 : 0;
                ++total;
            }
        }
        return total ? double(lit) / total : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ui.start({.prepare = [this](QQmlApplicationEngine &engine) {
            engine.rootContext()->setContextProperty(u"resultSink"_s, &m_sink);
        }}));
        // The screen that opens the player, underneath it.
        m_ui.run(u"Navigator.stack.push(Qt.createQmlObject('import QtQuick; Item { objectName: \\\"opener\\\" }', "
            "Navigator.stack), {}, StackView.Immediate)"_s);
        QTRY_COMPARE(m_ui.stack()->property("depth").toInt(), 1);
        // The controls stay up while the keys travel; their hiding has its own test.
        m_ui.run(u"PlayerTimings.hideIntervalMs = 600000"_s);
    }

    void init() { m_sink.results.clear(); }

    void cleanupTestCase() { m_ui.close(); }

    void watchChooseTracksAndReturnThePosition()
    {
        QQuickItem *screen = push(u"/movie/demo/demo/%1.mkv"_s.arg(ProviderSim::kMovieId),
                                  u"Orvane Demo Movie"_s, false, 0);
        QVERIFY(screen);
        FullVideoController *controller = controllerOf(screen);
        QVERIFY(controller);
        orvane::MpvPlayer *player = controller->player();
        m_ui.shot(u"1-connecting"_s);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), FullVideoController::Playing, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pictureShare() > 0.5, 5000);
        auto *controls = controlsOf(screen);
        QVERIFY(controls);
        QTRY_COMPARE(m_ui.focusedName(), u"playPauseButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!controls->positionText().isEmpty(), 5000);
        m_ui.shot(u"2-playing-overlay"_s);

        // Audio: up into the top bar, across to the audio button, the French row.
        QTest::keyClick(m_ui.window(), Qt::Key_Up);
        QVERIFY2(moveFocusTo(u"audioOption"_s, Qt::Key_Right), qPrintable(m_ui.focusedName()));
        QCOMPARE(screen->findChild<QQuickItem *>(u"audioOption"_s)->property("label").toString(), u"4"_s);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE(m_ui.focusedName(), u"trackRow0"_s);
        m_ui.shot(u"3-audio-dialog"_s);
        QVERIFY(moveFocusTo(u"trackRow3"_s, Qt::Key_Down));
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE(player->audioTrack(), u"2"_s);
        QTRY_COMPARE(m_ui.focusedName(), u"audioOption"_s);

        // Subtitles off through the "Disable" row.
        QTest::keyClick(m_ui.window(), Qt::Key_Left);
        QCOMPARE(m_ui.focusedName(), u"subtitleOption"_s);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE(m_ui.focusedName(), u"trackRow0"_s);
        m_ui.shot(u"4-subtitle-dialog"_s);
        QVERIFY(moveFocusTo(u"trackRow3"_s, Qt::Key_Down));
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE(player->subtitleTrack(), u"no"_s);

        // One press of the speed button.
        QVERIFY(moveFocusTo(u"speedOption"_s, Qt::Key_Right));
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QCOMPARE(controls->speedLabel(), u"1.25X"_s);
        QTRY_COMPARE(player->rate(), 1.25);

        // Down to the bottom bar, left to +10 s.
        QTest::keyClick(m_ui.window(), Qt::Key_Down);
        QVERIFY2(moveFocusTo(u"forwardTenButton"_s, Qt::Key_Left, 4), qPrintable(m_ui.focusedName()));
        const double before = player->position();
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() >= before + 9.5, 5000);
        const double reached = player->position();

        QTest::keyClick(m_ui.window(), Qt::Key_Escape);
        QTRY_COMPARE(m_sink.results.size(), 1);
        const auto result = m_sink.results.at(0).value<orvane::PlaybackResult>();
        QVERIFY(result.valid);
        QVERIFY2(qAbs(result.position - reached) <= 2.0, qPrintable(u"%1 vs %2"_s.arg(result.position).arg(reached)));
        QCOMPARE(result.duration, 60.0);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() != u"fullVideoScreen"_s);
        QTest::qWait(200);
        QCOMPARE(m_sink.results.size(), 1);
    }

    void failedStreamShowsTheTitleAndLeaves()
    {
        QQuickItem *screen = push(u"/demo/demo/198"_s, u"Channel 198"_s, true, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(controllerOf(screen)->status(), FullVideoController::Failed, 5000);
        QTRY_VERIFY(screen->findChild<QQuickItem *>(u"playerMovieControls"_s));
        QTRY_COMPARE(m_ui.focusedName(), u"playPauseButton"_s);
        m_ui.shot(u"5-failed"_s);
        // No audio of the stream: a notice instead of the dialog.
        QTest::keyClick(m_ui.window(), Qt::Key_Up);
        QVERIFY(moveFocusTo(u"audioOption"_s, Qt::Key_Right));
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE(m_ui.run(u"Notifications.toasts.count > 0 ? Notifications.toasts.get(Notifications.toasts.count - 1).message : ''"_s)
                         .toString(),
                     u"No Audio Found :("_s);
        QVERIFY(!screen->findChild<QQuickItem *>(u"trackDialog"_s));
        QTest::keyClick(m_ui.window(), Qt::Key_Escape);
        QTRY_COMPARE(m_sink.results.size(), 1);
        QVERIFY(!m_sink.results.at(0).value<orvane::PlaybackResult>().valid);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() != u"fullVideoScreen"_s);
    }

    void endOfMediaLeavesWithoutAResult()
    {
        QQuickItem *screen = push(u"/movie/demo/demo/%1.mkv"_s.arg(ProviderSim::kMovieId), u"Orvane Demo Movie"_s,
                                  false, 58.5);
        QVERIFY(screen);
        FullVideoController *controller = controllerOf(screen);
        QTRY_VERIFY_WITH_TIMEOUT(controller->player()->isCompleted(), 15000);
        QTRY_COMPARE(m_ui.focusedName(), u"endCloseButton"_s);
        QTest::qWait(300);
        m_ui.shot(u"6-end-of-media"_s);
        QVERIFY(!screen->findChild<QQuickItem *>(u"controlsLayer"_s)->isVisible());
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE(m_sink.results.size(), 1);
        QVERIFY(!m_sink.results.at(0).value<orvane::PlaybackResult>().valid);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() != u"fullVideoScreen"_s);
    }
};

QTEST_MAIN(TestFullVideoScreen)
#include "tst_fullvideoscreen.moc"
