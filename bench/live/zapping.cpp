// Channel switching as the live channels screen does it: its switch controller,
// the live player view's judgement and a picture item under a cover that
// hides it until the view shows the player, against the provider simulator's
// playing channels (101-104).
//
// Usage (inside xvfb-run, LIBGL_ALWAYS_SOFTWARE=1):
//   orvane-bench-live-zapping zap [SWITCHES=40] [RUNS=3] [--mpv-log DIR]
//     Time from a card's activation (the first switch) or Right in full-screen
//     mode (the others) to the frame that shows the new channel's picture,
//     split into the fixed waits of the switch and the rest, each switch
//     followed by mpv's own load-to-first-frame time on the same address.
//     Each run reports the median and the worst of (rest - mpv's own), switch
//     by switch, and the worst rest against mpv's worst. --mpv-log writes
//     libmpv's timed log of each switch's player (DIR/switch-NNN.log) and, on
//     the same clock, the switch's steps and the interface thread's stalls
//     (DIR/switch-NNN.events).
//   orvane-bench-live-zapping number [SWITCHES=40] [RUNS=3]
//     As zap, every other switch made by typing the next channel's number
//     (taken at once, as with Enter) instead of Right: the medians of the
//     two kinds of switch side by side, in the same runs.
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
#include "core/search/searchbloc.h"
#include "core/state/channelsbloc.h"
#include "core/store/keyvaluestore.h"
#include "player/graphics.h"
#include "player/mpvcore.h"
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
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QTemporaryDir>
#include <QTimer>

#include <mpv/client.h>

#include <atomic>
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

// The page's cover: black over the picture until the view shows the player
// (the player being opened is drawn underneath meanwhile).
class Cover : public QQuickItem
{
public:
    explicit Cover(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = old ? static_cast<QSGSimpleRectNode *>(old) : new QSGSimpleRectNode;
        node->setColor(Qt::black);
        node->setRect(boundingRect());
        return node;
    }
};

// libmpv's timed log of each switch's player and, on libmpv's clock, the
// switch's steps next to it.
class Trace
{
public:
    explicit Trace(QString dir) : m_dir(std::move(dir)) {}
    [[nodiscard]] bool enabled() const { return !m_dir.isEmpty(); }

    void follow(MpvPlayer *player)
    {
        if (!enabled() || !player->core())
            return;
        QMutexLocker lock(&m_mutex);
        ++m_index;
        const QString stem = m_dir + QStringLiteral("/switch-%1").arg(m_index, 3, 10, QChar(u'0'));
        mpv_set_property_string(player->core()->handle(), "log-file", (stem + QStringLiteral(".log")).toLocal8Bit());
        m_events.close();
        m_events.setFileName(stem + QStringLiteral(".events"));
        if (!m_events.open(QIODevice::WriteOnly))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(m_events.fileName()));
    }

    // Any thread.
    void mark(const QByteArray &what)
    {
        if (!enabled())
            return;
        QMutexLocker lock(&m_mutex);
        if (!m_events.isOpen())
            return;
        // libmpv's log counts from 10 s on the process's first instance's clock.
        const double at = (mpv_get_time_us(nullptr) - 10000000) / 1e6;
        m_events.write(QByteArray::number(at, 'f', 3) + ' ' + what + '\n');
        m_events.flush();
    }

private:
    QString m_dir;
    QMutex m_mutex;
    QFile m_events;
    int m_index{0};
};

} // namespace

int main(int argc, char *argv[])
{
    player::prepareGraphics();
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString traceDir;
    if (const int at = args.indexOf(QStringLiteral("--mpv-log")); at >= 0 && at + 1 < args.size()) {
        traceDir = args.at(at + 1);
        args.remove(at, 2);
    }
    const QString mode = args.value(0, QStringLiteral("zap"));
    const bool memory = mode == u"memory";
    const bool byNumber = mode == u"number";
    const int switches = args.size() > 1 ? std::max(2, args.at(1).toInt()) : (memory ? 200 : 40);
    const int runs = memory ? 1 : std::max(1, args.value(2, QStringLiteral("3")).toInt());
    Trace trace(traceDir);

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
    LiveChannelsController screen;
    screen.setAuth(&auth);
    screen.setChannels(&channels);
    // The numbers, from the list the screen shows (the whole live list here).
    SearchBloc search(&api);
    screen.setSearch(&search);
    int playersAlive = 0, mostPlayersAlive = 0, mostUnreleased = 0;
    screen.setPlayerFactory([&](QObject *owner) {
        auto *player = new MpvPlayer(MpvPlayer::Options{.nullAudio = true, .hwdec = {}}, owner);
        mostPlayersAlive = std::max(mostPlayersAlive, ++playersAlive);
        trace.follow(player);
        trace.mark("player created");
        QObject::connect(player, &MpvPlayer::openFinished, [&] { trace.mark("open finished"); });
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
    search.showLists(makeSearchCorpus<ChannelLive>(channels.liveChannels()), nullptr, nullptr);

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
    page.setHasNext(true);
    page.setHasPrevious(true);
    page.start();
    MpvVideoItem item(window.contentItem());
    item.setSize({640, 360});
    Cover cover(window.contentItem());
    cover.setSize({640, 360});
    QObject::connect(&page, &StreamPlayerController::viewChanged,
                     [&] { cover.setVisible(page.view() != StreamPlayerController::PlayerView); });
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
    qint64 started = 0, picture = -1, handedOver = -1;
    std::atomic<qint64> shown{-1};
    std::atomic_bool drawn{false};
    // Set while the scene graph synchronises (the interface thread waits):
    // the frame being made shows the picture uncovered.
    std::atomic_bool uncovered{false};
    QObject::connect(&screen, &LiveChannelsController::pictureArrived, [&] {
        picture = clock.nsecsElapsed();
        trace.mark("picture arrived");
    });
    QObject::connect(&screen, &LiveChannelsController::switchFinished, [&](bool ok) {
        handedOver = ok ? clock.nsecsElapsed() : -2;
        trace.mark("handed over");
    });
    QObject::connect(&item, &MpvVideoItem::firstFrameRendered, [&] {
        drawn = true;
        trace.mark("first frame drawn");
    });
    QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] {
        if (drawn && !cover.isVisible())
            uncovered = true;
    }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        qint64 none = -1;
        if (uncovered && shown.compare_exchange_strong(none, clock.nsecsElapsed()))
            trace.mark("shown");
    }, Qt::DirectConnection);
    // The interface thread's stalls, seen by a fast timer.
    QTimer heartbeat;
    QElapsedTimer beat;
    if (trace.enabled()) {
        beat.start();
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            if (const qint64 gap = beat.restart(); gap > 25)
                trace.mark("interface thread stalled " + QByteArray::number(gap) + " ms");
        });
        heartbeat.start(5);
    }
    clock.start();

    const auto timings = screen.timings();
    const double fixedMs = timings.settleMs + timings.startDelayMs;
    double afterTen = 0;
    int status = 0, done = 0;
    QList<double> totals;
    // Run 0 is one warm-up switch, reported alone: the first open in the
    // process also loads libmpv and compiles its shaders.
    for (int run = memory ? 1 : 0; run <= runs; ++run) {
        QList<double> rests, references, differences, nextTotals, numberTotals;
        const int count = run == 0 ? 1 : switches;
        for (int i = 0; i < count; ++i, ++done) {
            picture = handedOver = -1;
            shown = -1;
            drawn = uncovered = false;
            trace.mark("switch starts");
            started = clock.nsecsElapsed();
            if (done == 0) {
                screen.activate(0);
            } else {
                // Full-screen mode from the second switch on: Right zaps.
                if (!screen.fullScreen())
                    screen.activate(screen.selectedPosition());
                page.setFullScreen(true);
                if (byNumber && done % 2 == 0) {
                    const int count = screen.shownChannels()->count();
                    const int next = (screen.selectedPosition() + 1) % count;
                    const QString id = screen.channelAt(next).toMap().value(QStringLiteral("streamId")).toString();
                    if (screen.zapToNumber(screen.numberOf(id)) != LiveChannelsController::ZapStarted) {
                        std::fprintf(stderr, "channel %s: no number\n", qPrintable(id));
                        return 1;
                    }
                } else {
                    page.handleKey(Qt::Key_Right);
                }
            }
            if (!waitFor([&] { return shown >= 0 || handedOver == -2; }, 15000) || handedOver == -2) {
                std::fprintf(stderr, "switch %d: no picture\n", i + 1);
                status = 1;
                waitFor([&] { return !screen.isBusy(); }, 10000);
                continue;
            }
            const double total = (shown - started) / 1e6;
            const double rest = total - fixedMs;
            totals << total;
            if (done > 0)
                (done % 2 == 0 && byNumber ? numberTotals : nextTotals) << total;
            if (done == 9)
                afterTen = residentMb();
            if (memory)
                continue;
            const QString address = sim.baseUrl().toString()
                + QStringLiteral("/demo/demo/") + screen.selectedStreamId();
            const double reference = bench::mpvLoadToFirstFrameMs(address);
            rests << rest;
            references << reference;
            differences << rest - reference;
            if (run == 0)
                std::printf("warm-up (not counted): ");
            std::printf("run %d switch %2d  channel %s  total %6.1f ms  = waits %3.0f + rest %6.1f"
                        " (open to decoded picture %6.1f)   mpv load to first frame %6.1f   rest - mpv %+6.1f\n",
                        run, i + 1, qPrintable(screen.selectedStreamId()), total, fixedMs, rest,
                        (picture - started) / 1e6 - timings.settleMs, reference, rest - reference);
        }
        if (memory)
            break;
        if (run == 0)
            continue;
        std::printf("run %d: %lld switches; rest - mpv: median %+.1f ms, worst %+.1f ms; rest: median %.1f ms, "
                    "worst %.1f ms; mpv: median %.1f ms, worst %.1f ms; worst rest - worst mpv %+.1f ms\n",
                    run, qsizetype(rests.size()), bench::median(differences), bench::worst(differences),
                    bench::median(rests), bench::worst(rests), bench::median(references), bench::worst(references),
                    bench::worst(rests) - bench::worst(references));
        if (byNumber)
            std::printf("run %d: next switch median %.1f ms (%lld), number switch median %.1f ms (%lld); "
                        "number - next %+.1f ms\n",
                        run, bench::median(nextTotals), qsizetype(nextTotals.size()), bench::median(numberTotals),
                        qsizetype(numberTotals.size()), bench::median(numberTotals) - bench::median(nextTotals));
        std::fflush(stdout);
    }
    if (memory) {
        const double afterAll = residentMb();
        std::printf("%d switches: most players alive %d (unreleased %d); resident %.1f MB after 10, %.1f MB after "
                    "%d (%+.1f MB); median switch %.1f ms, worst %.1f ms\n",
                    int(totals.size()), mostPlayersAlive, mostUnreleased, afterTen, afterAll, switches,
                    afterAll - afterTen, bench::median(totals), bench::worst(totals));
    } else {
        std::printf("most players alive at once: %d (unreleased %d)\n", mostPlayersAlive, mostUnreleased);
    }
    screen.close();
    return status;
}
