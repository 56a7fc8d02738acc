// The full-screen player's open sequence to its first picture, from the start
// and resumed at 40 s, and one +10 s step to the next picture, on the provider
// simulator's movie; side by side with mpv's own figures, round by round.
//
// Usage (inside xvfb-run, LIBGL_ALWAYS_SOFTWARE=1):
//   orvane-bench-player-full-screen [ROUNDS]
// Prints per-round times and medians in milliseconds:
//   ours          the screen's controller started (open without autoplay, the
//                 first picture, its fixed waits, the seek, play) to the frame
//                 swap that shows the picture at the start position;
//   fixed waits   the part of it spent in the sequence's own pauses (200 ms,
//                 and 300 ms after a seek);
//   mpv load      mpv's own log, start of loading to its first frame shown
//                 (`--start=40` for the resumed one);
//   step          +10 s on a playing movie to the frame swap showing the new
//                 position, next to a bare libmpv client's seek to its
//                 playback restart on the same address.

#include "ui/playback/fullvideocontroller.h"
#include "ui/playback/moviecontrolscontroller.h"
#include "player/graphics.h"
#include "player/mpvplayer.h"
#include "player/mpvvideoitem.h"
#include "mpvreference.h"
#include "providersim.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace orvane;
using bench::median;

namespace {

constexpr int kSettleMs = 200;
constexpr int kSeekSettleMs = 300;

void settle(int ms)
{
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Waits for the frame swap after a drawn frame for which ready() holds.
double untilShown(QQuickWindow *window, MpvVideoItem *item, const QElapsedTimer &clock,
                  const std::function<bool()> &ready)
{
    QEventLoop loop;
    bool drawn = false;
    double shown = -1;
    QObject::connect(item, &MpvVideoItem::renderedFramesChanged, &loop, [&] {
        if (ready())
            drawn = true;
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (drawn && shown < 0) {
            shown = clock.nsecsElapsed() / 1e6;
            loop.quit();
        }
    }, Qt::QueuedConnection);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return shown;
}

struct Round
{
    double open{-1};
    double step{-1};
};

// One screen's worth: controller, its player and a video item, as the screen
// makes them; optionally a +10 s step once playback runs.
Round measureOurs(QQuickWindow *window, const QString &address, double start, bool step)
{
    auto controller = std::make_unique<FullVideoController>();
    controller->setAddress(address);
    controller->setStartPosition(start);
    controller->setSettleMs(kSettleMs);
    controller->setSeekSettleMs(kSeekSettleMs);
    auto item = std::make_unique<MpvVideoItem>(window->contentItem());
    item->setSize({320, 180});
    item->setPlayer(controller->player());
    MpvPlayer *player = controller->player();

    Round round;
    QElapsedTimer clock;
    clock.start();
    controller->start();
    round.open = untilShown(window, item.get(), clock, [&] {
        return controller->status() == FullVideoController::Playing && player->position() >= start - 0.5;
    });
    if (step && round.open >= 0) {
        QElapsedTimer playing;
        playing.start();
        while (!player->isPlaying() && playing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle(300);
        MovieControlsController controls;
        controls.setPlayer(player);
        controls.start();
        const double target = player->position() + 9.5;
        QElapsedTimer stepClock;
        stepClock.start();
        controls.stepForward();
        round.step = untilShown(window, item.get(), stepClock, [&] { return player->position() >= target; });
    }
    item.reset();
    controller.reset();
    settle(50);
    return round;
}

// A bare libmpv client: +10 s while playing, to its playback restart. The
// simulator answers on this thread, so the waits keep its event loop turning.
double measureMpvSeek(const QString &address)
{
    mpv_handle *mpv = mpv_create();
    for (const auto &[name, value] : {std::pair{"vo", "null"}, std::pair{"ao", "null"}, std::pair{"config", "no"},
                                      std::pair{"ytdl", "no"}, std::pair{"keep-open", "yes"}})
        mpv_set_option_string(mpv, name, value);
    mpv_initialize(mpv);
    const QByteArray url = address.toUtf8();
    const char *load[] = {"loadfile", url.constData(), nullptr};
    mpv_command(mpv, load);
    const auto waitRestart = [&] {
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            mpv_event *event = mpv_wait_event(mpv, 0.001);
            if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
                return true;
            if (event->event_id == MPV_EVENT_END_FILE)
                return false;
        }
        return false;
    };
    double result = -1;
    if (waitRestart()) {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            mpv_wait_event(mpv, 0.001);
        }
        const char *seek[] = {"seek", "10", "relative", nullptr};
        QElapsedTimer clock;
        clock.start();
        mpv_command(mpv, seek);
        if (waitRestart())
            result = clock.nsecsElapsed() / 1e6;
    }
    mpv_terminate_destroy(mpv);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    player::prepareGraphics();
    QGuiApplication app(argc, argv);
    qputenv("ORVANE_PLAYER_NULL_AUDIO", "1");
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    sim::ProviderSim sim;
    if (!sim.start(0)) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    const QString address
        = sim.baseUrl().toString() + QStringLiteral("/movie/demo/demo/%1.mkv").arg(sim::ProviderSim::kMovieId);

    QQuickWindow window;
    window.resize(320, 180);
    window.setColor(Qt::black);
    window.show();
    QElapsedTimer exposeWait;
    exposeWait.start();
    while (!window.isExposed() && exposeWait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (player::isSoftwareRenderer(&window)) {
        std::fprintf(stderr, "Qt Quick fell back to its software renderer: no video possible\n");
        return 1;
    }

    int status = 0;
    for (const double start : {0.0, 40.0}) {
        const double fixed = kSettleMs + (start > 0 ? kSeekSettleMs : 0);
        measureOurs(&window, address, start, false); // warm-up
        bench::mpvLoadToFirstFrameMs(address, start);
        QList<double> ours, mpv, steps, mpvSteps;
        for (int i = 0; i < rounds; ++i) {
            const Round round = measureOurs(&window, address, start, start == 0);
            const double theirs = bench::mpvLoadToFirstFrameMs(address, start);
            if (round.open < 0 || theirs < 0) {
                std::fprintf(stderr, "start %.0f: round %d failed\n", start, i + 1);
                status = 1;
                continue;
            }
            ours << round.open;
            mpv << theirs;
            std::printf("start %4.0f s  round %2d  ours %6.1f ms (fixed waits %3.0f, rest %6.1f)  mpv load %6.1f ms",
                        start, i + 1, round.open, fixed, round.open - fixed, theirs);
            if (start == 0) {
                const double theirSeek = measureMpvSeek(address);
                if (round.step >= 0 && theirSeek >= 0) {
                    steps << round.step;
                    mpvSteps << theirSeek;
                }
                std::printf("  step ours %6.1f ms, mpv %6.1f ms", round.step, theirSeek);
            }
            std::printf("\n");
        }
        std::printf("start %4.0f s  median    ours %6.1f ms (fixed waits %3.0f, rest %6.1f)  mpv load %6.1f ms"
                    "  rest - mpv %+6.1f ms\n",
                    start, median(ours), fixed, median(ours) - fixed, median(mpv), median(ours) - fixed - median(mpv));
        if (start == 0)
            std::printf("step +10 s     median    ours %6.1f ms  mpv seek %6.1f ms\n", median(steps), median(mpvSteps));
    }
    return status;
}
