// Channel switching as the live channels screen does it: its switch controller,
// the live player view's judgement and a picture item, against the provider
// simulator's playing channels (101-104).
//
// Usage (inside xvfb-run, LIBGL_ALWAYS_SOFTWARE=1):
//   orvane-bench-live-zapping zap [SWITCHES=20]
//     Time from a card's activation (the first switch) or Right in full-screen
//     mode (the others) to the frame that shows the new channel's picture,
//     split into the fixed waits of the switch and the rest, each switch
//     followed by mpv's own load-to-first-frame time on the same address.
//   orvane-bench-live-zapping memory [SWITCHES=200]
//     Switches in a row, each until its picture shows: the most players alive
//     at once, and resident memory after the first 10 and after the last.

#include "ui/live/livechannelscontroller.h"
#include "mpvreference.h"
#include "ui/live/streamplayercontroller.h"

#include "core/api/authapi.h"
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/state/authbloc.h"
#include "core/state/channelsbloc.h"
#include "core/state/videocubit.h"
#include "core/store/keyvaluestore.h"
#include "player/graphics.h"
#include "player/mpvplayer.h"
#include "player/mpvvideoitem.h"
#include "providersim.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <malloc.h>

using namespace orvane;

namespace {

double residentMb()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // Without a running event loop, objects handed to deleteLater() (the
        // replaced players) would otherwise wait for the end of the run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// The demo catalogue with only its playing channels.
QJsonObject playingChannelsOnly()
{
    QFile file(QStringLiteral(":/orvane/provider-sim/demo-catalogue.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray kept;
    for (const auto &value : catalogue.value(u"live_streams").toArray()) {
        const int id = value.toObject().value(u"stream_id").toVariant().toInt();
        if (id >= 101 && id <= 104)
            kept.append(value);
    }
    catalogue.insert(QStringLiteral("live_streams"), kept);
    return catalogue;
}

} // namespace

int main(int argc, char *argv[])
{
    player::prepareGraphics();
    QGuiApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("zap");
    const bool memory = mode == u"memory";
    const int switches = argc > 2 ? std::max(2, atoi(argv[2])) : (memory ? 200 : 20);

    sim::ProviderSim sim;
    sim.setCatalogue(playingChannelsOnly());
    if (!sim.start(0)) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    QTemporaryDir data;
    KeyValueStore::setDirectory(data.path());
    const auto account = UserModel::fromJson(
        QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                    {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
        sim.baseUrl().toString(), QString());
    if (!account || !LocaleApi().saveUser(*account))
        return 1;

    AuthApi authApi;
    AuthBloc auth(&authApi);
    auth.getUser();
    IpTvApi api;
    ChannelsBloc channels(&api);
    channels.getLiveChannels(QString(), TypeCategory::Live);
    VideoCubit video;
    LiveChannelsController screen;
    screen.setAuth(&auth);
    screen.setChannels(&channels);
    screen.setVideo(&video);
    int playersAlive = 0, mostPlayersAlive = 0, mostUnreleased = 0;
    screen.setPlayerFactory([&](QObject *owner) {
        auto *player = new MpvPlayer(MpvPlayer::Options{.nullAudio = true, .hwdec = {}}, owner);
        mostPlayersAlive = std::max(mostPlayersAlive, ++playersAlive);
        QObject::connect(player, &QObject::destroyed, [&] { --playersAlive; });
        return player;
    });
    QObject::connect(&screen, &LiveChannelsController::busyChanged,
                     [&] { mostUnreleased = std::max(mostUnreleased, screen.livePlayers()); });
    if (!waitFor([&] { return auth.state() == AuthBloc::AuthSuccess
                             && channels.state() == ChannelsBloc::ChannelsLiveSuccess
                             && screen.shownChannels()->count() == 4; }, 10000)) {
        std::fprintf(stderr, "no channels\n");
        return 1;
    }

    // The preview box: the live player view and the item drawing its player.
    QQuickWindow window;
    window.resize(640, 360);
    window.setColor(Qt::black);
    window.show();
    if (!waitFor([&] { return window.isExposed(); }, 5000) || player::isSoftwareRenderer(&window)) {
        std::fprintf(stderr, "no OpenGL window: no video possible\n");
        return 1;
    }
    StreamPlayerController page;
    page.setVideo(&video);
    page.setHasNext(true);
    page.setHasPrevious(true);
    page.start();
    MpvVideoItem item(window.contentItem());
    item.setSize({640, 360});
    // As the screen does: the item draws the player being opened (covered
    // by the connecting view) and then the handed-over one.
    const auto drawPlayer = [&] { item.setPlayer(screen.player() ? screen.player() : screen.openingPlayer()); };
    QObject::connect(&screen, &LiveChannelsController::openingPlayerChanged, drawPlayer);
    QObject::connect(&screen, &LiveChannelsController::changed, [&] {
        page.setPlayer(screen.player());
        page.setChannelName(screen.selectedName());
        page.setFailedFlag(screen.isFailed());
        drawPlayer();
    });
    QObject::connect(&page, &StreamPlayerController::nextRequested, &screen, &LiveChannelsController::goToNextChannel);

    QElapsedTimer clock;
    qint64 started = 0, picture = -1, handedOver = -1, shown = -1;
    bool drawn = false;
    QObject::connect(&screen, &LiveChannelsController::pictureArrived, [&] { picture = clock.nsecsElapsed(); });
    QObject::connect(&screen, &LiveChannelsController::switchFinished, [&](bool ok) {
        handedOver = ok ? clock.nsecsElapsed() : -2;
    });
    QObject::connect(&item, &MpvVideoItem::firstFrameRendered, [&] { drawn = true; });
    // The frame after the one that drew the picture into the item's texture.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        if (drawn && shown < 0 && page.view() == StreamPlayerController::PlayerView)
            shown = clock.nsecsElapsed();
    }, Qt::QueuedConnection);
    clock.start();

    const auto timings = screen.timings();
    const double fixedMs = timings.settleMs + timings.startDelayMs;
    QList<double> totals, rests, references, pictures;
    double afterTen = 0;
    int status = 0;
    for (int i = 0; i < switches; ++i) {
        picture = handedOver = shown = -1;
        drawn = false;
        started = clock.nsecsElapsed();
        if (i == 0) {
            screen.activate(0);
        } else {
            // Full-screen mode from the second switch on: Right zaps.
            if (!video.fullScreen())
                screen.activate(screen.selectedPosition());
            page.setFullScreen(true);
            page.handleKey(Qt::Key_Right);
        }
        if (!waitFor([&] { return shown >= 0 || handedOver == -2; }, 15000) || handedOver == -2) {
            std::fprintf(stderr, "switch %d: no picture\n", i + 1);
            status = 1;
            waitFor([&] { return !screen.isBusy(); }, 10000);
            continue;
        }
        const double total = (shown - started) / 1e6;
        totals << total;
        rests << total - fixedMs;
        pictures << (picture - started) / 1e6 - timings.settleMs;
        if (i == 9)
            afterTen = residentMb();
        if (!memory) {
            const QString address = sim.baseUrl().toString()
                + QStringLiteral("/demo/demo/") + screen.selectedStreamId();
            const double reference = bench::mpvLoadToFirstFrameMs(address);
            references << reference;
            std::printf("switch %2d  channel %s  total %6.1f ms  = waits %3.0f + rest %6.1f"
                        " (open to decoded picture %6.1f)   mpv load to first frame %6.1f\n",
                        i + 1, qPrintable(screen.selectedStreamId()), total, fixedMs, total - fixedMs,
                        pictures.last(), reference);
        }
    }
    if (memory) {
        const double afterAll = residentMb();
        std::printf("%d switches: most players alive %d (unreleased %d); resident %.1f MB after 10, %.1f MB after "
                    "%d (%+.1f MB); median switch %.1f ms, worst %.1f ms\n",
                    int(totals.size()), mostPlayersAlive, mostUnreleased, afterTen, afterAll, switches,
                    afterAll - afterTen, bench::median(totals), bench::worst(totals));
    } else {
        std::printf("median: total %.1f ms (waits %.0f + rest %.1f), worst total %.1f ms (rest %.1f)\n",
                    bench::median(totals), fixedMs, bench::median(rests), bench::worst(totals),
                    bench::worst(rests));
        std::printf("mpv load to first frame: median %.1f ms, worst %.1f ms; rest - mpv: median %+.1f ms\n",
                    bench::median(references), bench::worst(references),
                    bench::median(rests) - bench::median(references));
        std::printf("most players alive at once: %d (unreleased %d)\n", mostPlayersAlive, mostUnreleased);
    }
    screen.close();
    return status;
}
