// Time from open(address, autoplay) to the first picture on screen, for the
// provider simulator's live channel and movie, measured round by round next to
// `mpv --vo=null --ao=null --frames=1 URL` on the same addresses.
//
// Usage (inside xvfb-run, LIBGL_ALWAYS_SOFTWARE=1):
//   orvane-bench-player-first-picture [ROUNDS]
// Prints per-round times and medians in milliseconds:
//   ours           open() right after creating the player and its item (as a
//                  screen does) to the frame swap that shows the picture;
//   with creation  the same, counted from the player's creation;
//   item ready     open() on a player whose item already has its render context;
//   mpv CLI        the whole command, from process start to exit;
//   its load ...   mpv's own log: start of loading to its first frame shown.

#include "mpvreference.h"
#include "player/graphics.h"
#include "player/mpvplayer.h"
#include "player/mpvvideoitem.h"
#include "providersim.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace orvane;
using bench::median;

namespace {

struct OursResult
{
    double fromOpen{-1};   // open() to the first picture shown
    double fromCreate{-1}; // player creation + open to the first picture shown
};

// One player and one item per round, as a screen makes them.
OursResult measureOurs(QQuickWindow *window, const QString &address, bool settled = false)
{
    QElapsedTimer clock;
    clock.start();
    auto player = std::make_unique<MpvPlayer>(MpvPlayer::Options{.nullAudio = true, .hwdec = {}});
    auto item = std::make_unique<MpvVideoItem>(window->contentItem());
    item->setSize({320, 180});
    item->setPlayer(player.get());
    if (settled) {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const qint64 created = clock.nsecsElapsed();
    player->open(address, true);

    QEventLoop loop;
    qint64 shown = -1;
    bool drawn = false;
    QObject::connect(item.get(), &MpvVideoItem::firstFrameRendered, &loop, [&] { drawn = true; });
    // The frame after the one that drew the picture into the item's texture.
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (drawn && shown < 0) {
            shown = clock.nsecsElapsed();
            loop.quit();
        }
    }, Qt::QueuedConnection);
    QObject::connect(player.get(), &MpvPlayer::errorOccurred, &loop, [&](const QString &text) {
        std::fprintf(stderr, "player error: %s\n", qPrintable(text));
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();

    OursResult result;
    if (shown >= 0) {
        result.fromOpen = (shown - created) / 1e6;
        result.fromCreate = shown / 1e6;
    }
    item.reset();
    player->release();
    return result;
}

double measureMpv(const QString &address)
{
    QProcess mpv;
    mpv.setProgram(QStringLiteral("mpv"));
    mpv.setArguments({QStringLiteral("--vo=null"), QStringLiteral("--ao=null"), QStringLiteral("--frames=1"),
                      address});
    mpv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mpv.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&mpv, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&mpv, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    clock.start();
    mpv.start();
    loop.exec();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    return mpv.exitStatus() == QProcess::NormalExit && mpv.exitCode() == 0 ? elapsed : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    player::prepareGraphics();
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    sim::ProviderSim sim;
    if (!sim.start(0)) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    const QString base = sim.baseUrl().toString();
    const QList<QPair<QString, QString>> targets{
        {QStringLiteral("live channel"), base + QStringLiteral("/demo/demo/%1").arg(sim::ProviderSim::kLiveId)},
        {QStringLiteral("movie"), base + QStringLiteral("/movie/demo/demo/%1.mkv").arg(sim::ProviderSim::kMovieId)},
    };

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
    for (const auto &[name, address] : targets) {
        // One warm-up of each so both read their libraries from the page cache.
        measureOurs(&window, address);
        measureMpv(address);
        QList<double> oursOpen, oursCreate, oursReady, theirs, internal;
        for (int i = 0; i < rounds; ++i) {
            const OursResult ours = measureOurs(&window, address);
            const double ready = measureOurs(&window, address, true).fromOpen;
            const double cli = measureMpv(address);
            const double inside = bench::mpvLoadToFirstFrameMs(address);
            if (ours.fromOpen < 0 || ready < 0 || cli < 0) {
                std::fprintf(stderr, "%s: round %d failed\n", qPrintable(name), i + 1);
                status = 1;
                continue;
            }
            oursOpen << ours.fromOpen;
            oursCreate << ours.fromCreate;
            theirs << cli;
            internal << inside;
            oursReady << ready;
            std::printf("%-12s round %2d  ours %6.1f ms (with creation %6.1f, item ready %6.1f)"
                        "  mpv CLI %6.1f ms (its load to first frame %5.1f)\n",
                        qPrintable(name), i + 1, ours.fromOpen, ours.fromCreate, ready, cli, inside);
        }
        const double ratio = median(theirs) > 0 ? median(oursOpen) / median(theirs) : 0;
        std::printf("%-12s median    ours %6.1f ms (with creation %6.1f, item ready %6.1f)"
                    "  mpv CLI %6.1f ms (its load to first frame %5.1f)  ours/CLI %.2f\n",
                    qPrintable(name), median(oursOpen), median(oursCreate), median(oursReady), median(theirs),
                    median(internal), ratio);
    }
    return status;
}
