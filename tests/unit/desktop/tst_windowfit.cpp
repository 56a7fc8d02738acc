// SPDX-License-Identifier: GPL-3.0-or-later
// The window on displays of every size: the interface laid out at 1600 × 900
// and drawn scaled as one piece, windowed and in full screen (F11). Run under
// virtual displays of 1280 × 720, 1600 × 900 and 3840 × 2160 (CMakeLists.txt);
// each run checks what its own display asks for.
//
// ORVANE_SHOTS=DIR keeps a picture of each state for a look.

#include "desktop/windowfit.h"
#include "providersim.h"
#include "support/appwindow.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;
using orvane::WindowFit;

// The window tests share one window and follow each other: each ends windowed with WelcomeScreen
// on top, which is where the next one begins. The two table tests only call static functions with
// sizes of their own, so their results don't depend on the display.
class TestWindowFit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    orvane::sim::ProviderSim m_sim;
    orvane::testing::AppWindow m_ui;

    // Where the screens are drawn, in window pixels.
    QRectF drawnRect() const
    {
        // The stack keeps its layout size of 1600 × 900; mapping its rectangle to the scene
        // applies the scale and offset, so a window of 1280 × 720 should give 1280 × 720 here.
        QQuickItem *stack = m_ui.stack();
        return stack->mapRectToScene(QRectF(0, 0, stack->width(), stack->height()));
    }
    static bool near(const QRectF &a, const QRectF &b)
    {
        // Scaling gives fractions where windows have whole pixels, so each edge and length may be
        // off by less than 1.5.
        return qAbs(a.left() - b.left()) < 1.5 && qAbs(a.top() - b.top()) < 1.5
            && qAbs(a.width() - b.width()) < 1.5 && qAbs(a.height() - b.height()) < 1.5;
    }
    QString suffix() const
    {
        // The display's size goes into the picture's name, so runs on different displays don't
        // overwrite each other's pictures.
        const QSize s = m_ui.window()->screen()->size();
        return u"-%1x%2"_s.arg(s.width()).arg(s.height());
    }

private Q_SLOTS:
    void fittedSize_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("window");
        // The window never grows beyond the layout size, however much room there is; only full
        // screen enlarges the interface.
        QTest::newRow("room to spare") << QSize(1920, 1080) << QSize(1600, 900);
        QTest::newRow("exactly") << QSize(1600, 900) << QSize(1600, 900);
        QTest::newRow("4K") << QSize(3840, 2160) << QSize(1600, 900);
        QTest::newRow("720p") << QSize(1280, 720) << QSize(1280, 720);
        // The height is the tighter side: 738 / 900 = 0.82, and 1600 × 0.82 = 1312.
        QTest::newRow("laptop with a panel") << QSize(1366, 738) << QSize(1312, 738);
        QTest::newRow("narrow and tall") << QSize(1024, 1280) << QSize(1024, 576);
        // 600 / 900 of 1600 is 1066.67; the fraction is cut off, as 1067 would be wider than the
        // shape allows.
        QTest::newRow("wide but short") << QSize(2560, 600) << QSize(1066, 600);
        // A default QSize is invalid (-1 × -1), and the layout size is used as it is.
        QTest::newRow("nothing known") << QSize() << QSize(1600, 900);
    }
    void fittedSize()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, window);
        QCOMPARE(WindowFit::fittedSize(QSize(1600, 900), available), window);
    }

    void stageRect_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QRectF>("stage");
        QTest::newRow("same") << QSizeF(1600, 900) << QRectF(0, 0, 1600, 900);
        // Unlike fittedSize, this scales up as well: 3840 / 1600 = 2.4 fills the whole area.
        QTest::newRow("4K") << QSizeF(3840, 2160) << QRectF(0, 0, 3840, 2160);
        // The width limits the scale to 1920 / 1600 = 1.2, so the stage is 1080 high; the 120
        // pixels left over are split into 60 above and 60 below.
        QTest::newRow("16:10, bars above and below") << QSizeF(1920, 1200) << QRectF(0, 60, 1920, 1080);
        QTest::newRow("4:3") << QSizeF(1024, 768) << QRectF(0, 96, 1024, 576);
        // Here the height limits it: 1440 / 900 = 1.6 makes the stage 2560 wide and leaves 880, so
        // 440 on each side.
        QTest::newRow("ultra-wide, bars left and right") << QSizeF(3440, 1440) << QRectF(440, 0, 2560, 1440);
    }
    void stageRect()
    {
        QFETCH(QSizeF, area);
        QFETCH(QRectF, stage);
        QCOMPARE(WindowFit::stageRect(QSize(1600, 900), area), stage);
    }

    // Qt Test runs this before all the tests, including the tables declared above it.
    void initTestCase()
    {
        qputenv("ORVANE_PLAYER_NULL_AUDIO", "1");
        QVERIFY(m_sim.start(0));
        QVERIFY(m_ui.open(m_dir.path(), m_sim.baseUrl()));
        orvane::placeAndShowWindow(m_ui.window());
        // The window has to be on the display before the interface starts, so the first screen is
        // laid out for its real size.
        QVERIFY(QTest::qWaitForWindowExposed(m_ui.window()));
        m_ui.app()->start(*m_ui.engine());
        QTRY_COMPARE_WITH_TIMEOUT(m_ui.screenName(), u"WelcomeScreen"_s, 15000);
    }
    void cleanupTestCase() { m_ui.close(); }

    void windowFitsTheDisplay()
    {
        QQuickWindow *window = m_ui.window();
        // The available area leaves out panels and docks; full screen below uses the whole
        // display's geometry instead.
        const QRect avail = window->screen()->availableGeometry();
        const QSize expected = WindowFit::fittedSize(QSize(1600, 900), avail.size());
        // The window system may apply size and place later than asked, so both are waited for.
        QTRY_COMPARE(window->size(), expected);
        QTRY_VERIFY2(avail.contains(window->geometry()), qPrintable(u"window at %1,%2"_s.arg(window->x()).arg(window->y())));
        // The screens keep their one layout size and are drawn over the whole window.
        QCOMPARE(m_ui.stack()->size(), QSizeF(1600, 900));
        QCOMPARE(m_ui.run(u"Sizes.windowWidth"_s).toInt(), 1600);
        QTRY_VERIFY2(near(drawnRect(), QRectF(QPointF(0, 0), QSizeF(expected))),
                     qPrintable(u"drawn at %1,%2 %3x%4"_s.arg(drawnRect().x()).arg(drawnRect().y())
                                    .arg(drawnRect().width()).arg(drawnRect().height())));
        m_ui.shot(u"home-windowed"_s + suffix());
    }

    void f11FillsTheDisplayAndComesBack()
    {
        QQuickWindow *window = m_ui.window();
        // Kept to check that the second F11 brings back this very size.
        const QSize windowed = window->size();
        const QRect display = window->screen()->geometry();
        QTest::keyClick(window, Qt::Key_F11);
        QTRY_COMPARE(window->geometry(), display);
        QVERIFY(WindowFit::of(window)->isFullScreen());
        // The scale follows from the stage's width: 2.4 on a display of 3840 × 2160, 0.8 on 1280 ×
        // 720.
        const QRectF stage = WindowFit::stageRect(QSize(1600, 900), QSizeF(display.size()));
        QTRY_VERIFY(near(drawnRect(), stage));
        QCOMPARE(m_ui.stack()->size(), QSizeF(1600, 900));
        // Pictures are decoded for the size they are drawn at.
        QTRY_COMPARE(m_ui.run(u"Sizes.drawScale"_s).toDouble(), stage.width() / 1600.0);
        m_ui.shot(u"home-fullscreen"_s + suffix());

        // Escape keeps its meaning (Back) in full screen: it leaves a pushed screen.
        m_ui.run(u"Navigator.goNamed(\"/settings\")"_s);
        // Waits for the transition to end as well, so that Escape reaches a settled screen.
        QTRY_VERIFY(m_ui.screenName() == u"SettingsScreen"_s && !m_ui.stackBusy());
        m_ui.shot(u"settings-fullscreen"_s + suffix());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(m_ui.screenName() == u"WelcomeScreen"_s && !m_ui.stackBusy());
        QVERIFY(WindowFit::of(window)->isFullScreen());

        // A click lands where the scaled control is drawn.
        QQuickItem *welcome = m_ui.current();
        auto *settings = welcome->findChild<QQuickItem *>(u"settingsButton"_s);
        QVERIFY(settings);
        // The centre in window pixels, as a mouse reports it. With a scale of 2.4 and no bars, a
        // centre at 100, 50 in the layout is clicked at 240, 120.
        const QPointF centre = settings->mapToScene(QPointF(settings->width() / 2, settings->height() / 2));
        // A point outside the window would make the click miss without saying why.
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(window->size())).contains(centre));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_VERIFY(m_ui.screenName() == u"SettingsScreen"_s && !m_ui.stackBusy());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(m_ui.screenName() == u"WelcomeScreen"_s && !m_ui.stackBusy());

        QTest::keyClick(window, Qt::Key_F11);
        QTRY_COMPARE(window->size(), windowed);
        QVERIFY(!WindowFit::of(window)->isFullScreen());
        QTRY_VERIFY(near(drawnRect(), QRectF(QPointF(0, 0), QSizeF(windowed))));
    }

    // The full-screen player in a window of the display's size and in full
    // screen: the picture is drawn over the whole interface, at the size shown.
    void fullScreenPlayerIsDrawnScaled()
    {
        QQuickWindow *window = m_ui.window();
        m_ui.run(u"Navigator.push(Qt.createQmlObject('import Orvane.Playback; import Orvane.Live; import QtQuick; Component { FullVideoScreen {} }', "
                 "Navigator.stack), { request: PlaybackRequests.media(\"%1/movie/demo/demo/%2.mkv\", \"Orvane Demo Movie\", 0) })"_s.arg(m_sim.baseUrl().toString()).arg(orvane::sim::ProviderSim::kMovieId));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.screenName() == u"fullVideoScreen"_s && !m_ui.stackBusy(), 10000);
        auto *video = m_ui.child(u"fullVideoSurface"_s);
        QVERIFY(video);
        // Counted frames show that the video is being drawn, not merely that its screen is open.
        QTRY_VERIFY_WITH_TIMEOUT(video->property("renderedFrames").toInt() > 3, 15000);
        // A function and not a value, so that each try below measures the surface again.
        const auto shown = [&] { return video->mapRectToScene(QRectF(0, 0, video->width(), video->height())); };
        // A fitted window has the shape of the layout, so there are no bars and the picture fills
        // it.
        QTRY_VERIFY(near(shown(), QRectF(QPointF(0, 0), QSizeF(window->size()))));
        m_ui.shot(u"player-windowed"_s + suffix());

        QTest::keyClick(window, Qt::Key_F11);
        QTRY_COMPARE(window->geometry(), window->screen()->geometry());
        const QRectF stage = WindowFit::stageRect(QSize(1600, 900), QSizeF(window->size()));
        QTRY_VERIFY(near(shown(), stage));
        // Counted after the switch to full screen: more than three further frames show that
        // drawing goes on at the new size.
        const int frames = video->property("renderedFrames").toInt();
        QTRY_VERIFY_WITH_TIMEOUT(video->property("renderedFrames").toInt() > frames + 3, 10000);
        m_ui.shot(u"player-fullscreen"_s + suffix());

        // Back leaves the player; full screen stays until F11.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.screenName() == u"WelcomeScreen"_s && !m_ui.stackBusy(), 10000);
        QVERIFY(WindowFit::of(window)->isFullScreen());
        // Leaving the player did not end full screen, so this returns the window to its normal
        // state.
        QTest::keyClick(window, Qt::Key_F11);
        QTRY_VERIFY(!WindowFit::of(window)->isFullScreen());
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
