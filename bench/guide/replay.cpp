// Replay from the guide, end to end: the application window and its holders
// over the provider simulator (in this process), the guide screen on the
// category of the archived channel, the cursor on a past programme of that
// channel, then Enter. Timed from the key press to the presented frame that
// shows the replay player's picture with the player playing, side by side
// (round by round, alternating) with mpv's own load-to-first-frame time on the
// same archive address.
//
// Usage (inside xvfb-run, LIBGL_ALWAYS_SOFTWARE=1):
//   orvane-bench-replay [ROUNDS=9]
// Prints per round and as medians, in milliseconds: ours (Enter to picture),
// the full-screen player's fixed wait (its settle before playing), the rest,
// mpv's own load to first frame, and the rest minus mpv's own.

#include "mpvreference.h"
#include "player/graphics.h"
#include "player/mpvvideoitem.h"
#include "support/simulatorwindow.h"
#include "ui/live/guidegridcontroller.h"
#include "ui/playback/fullvideocontroller.h"

#include "core/guide/guidebloc.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// The full-screen player waits this long on its first picture before playing.
constexpr double kFixedWaitMs = 200;

struct Round
{
    double ours{-1};
    QString address;
};

// The guide screen open on category 1 with the cursor on a past programme of
// the archived channel (the second row), ready for Enter.
bool openGuideOnPastProgramme(testing::SimulatorWindow &ui, GuideGridController **controllerOut)
{
    ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
    if (!QTest::qWaitFor([&] { return ui.screenName() == u"WelcomeScreen"_s && !ui.stackBusy(); }, 10000))
        return false;
    ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Live/GuideScreen.qml\", { categoryId: \"1\" })"_s);
    if (!QTest::qWaitFor([&] { return ui.screenName() == u"GuideScreen"_s && ui.focusedName() == u"guideGrid"_s; },
                         10000))
        return false;
    if (!QTest::qWaitFor([&] { return ui.app()->guideBloc()->state() == GuideBloc::GuideReady; }, 20000))
        return false;
    auto *controller = ui.current()->property("controller").value<GuideGridController *>();
    if (!controller)
        return false;
    QTest::keyClick(ui.window(), Qt::Key_Down);
    QTest::keyClick(ui.window(), Qt::Key_Left);
    *controllerOut = controller;
    return controller->replayRequest().isValid();
}

// Enter on the focused past programme, to the presented frame that shows the
// replay player's picture while it plays.
Round measureOurs(testing::SimulatorWindow &ui)
{
    Round round;
    GuideGridController *grid = nullptr;
    if (!openGuideOnPastProgramme(ui, &grid)) {
        std::fprintf(stderr, "the guide did not reach a past programme in the archive\n");
        return round;
    }
    round.address = grid->replayRequest().url;
    QQuickWindow *window = ui.window();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(window, Qt::Key_Return);
    // The push is synchronous: the screen and its picture item exist now,
    // and no frame has been drawn yet.
    if (ui.screenName() != u"fullVideoScreen"_s) {
        std::fprintf(stderr, "Enter did not open the replay player (screen %s)\n", qPrintable(ui.screenName()));
        return round;
    }
    auto *controller = ui.current()->property("controller").value<FullVideoController *>();
    auto *item = ui.current()->findChild<MpvVideoItem *>(u"fullVideoSurface"_s);
    if (!controller || !item)
        return round;
    QEventLoop loop;
    bool drawn = false;
    QObject::connect(item, &MpvVideoItem::renderedFramesChanged, &loop, [&] {
        if (controller->status() == FullVideoController::Playing)
            drawn = true;
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (drawn && round.ours < 0) {
            round.ours = clock.nsecsElapsed() / 1e6;
            loop.quit();
        }
    }, Qt::QueuedConnection);
    QObject::connect(controller, &FullVideoController::statusChanged, &loop, [&] {
        if (controller->status() == FullVideoController::Failed)
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return round;
}

} // namespace

int main(int argc, char *argv[])
{
    player::prepareGraphics();
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    testing::SimulatorWindow ui;
    testing::SimulatorWindow::Setup setup;
    setup.signIn = true;
    if (!ui.start(setup)) {
        std::fprintf(stderr, "the window or the sign-in failed\n");
        return 1;
    }
    ui.app()->guideBloc()->start();

    // Warm-up: the guide's download, the screens' first creation, libmpv's loading.
    const Round warm = measureOurs(ui);
    if (warm.ours < 0) {
        std::fprintf(stderr, "warm-up round failed\n");
        return 1;
    }
    bench::mpvLoadToFirstFrameMs(warm.address, 0);

    QList<double> ours, rests, mpv, gaps;
    int status = 0;
    for (int i = 1; i <= rounds; ++i) {
        const Round round = measureOurs(ui);
        const double theirs = round.address.isEmpty() ? -1 : bench::mpvLoadToFirstFrameMs(round.address, 0);
        if (round.ours < 0 || theirs < 0) {
            std::fprintf(stderr, "round %d failed\n", i);
            status = 1;
            continue;
        }
        const double rest = round.ours - kFixedWaitMs;
        ours << round.ours;
        rests << rest;
        mpv << theirs;
        gaps << rest - theirs;
        std::printf("round %2d  Enter to picture %6.1f ms (fixed wait %3.0f, rest %6.1f)  mpv load %6.1f ms  "
                    "rest - mpv %+6.1f ms\n",
                    i, round.ours, kFixedWaitMs, rest, theirs, rest - theirs);
        std::fflush(stdout);
    }
    std::printf("median of %lld rounds  Enter to picture %6.1f ms (fixed wait %3.0f, rest %6.1f)  mpv load %6.1f ms  "
                "rest - mpv %+6.1f ms (goal: at most +50)\n",
                static_cast<long long>(ours.size()), bench::median(ours), kFixedWaitMs, bench::median(rests),
                bench::median(mpv), bench::median(gaps));
    ui.run(u"Navigator.clearAndGo(\"/welcome\")"_s);
    QTest::qWait(200);
    return status;
}
