// orvane-bench-catalogue --decode-vod FILE
//   Decodes a get_vod_streams answer into ChannelMovie records once and exits,
//   so the whole process can be timed (wall time, peak memory) against other
//   JSON readers on the same file. ORVANE_BENCH_VERBOSE=1 prints the phases.
// orvane-bench-catalogue --ui-stall N [RUNS]
//   Loads an N-movie category through ChannelsBloc from a provider simulator
//   running on its own thread, while a 1 ms timer on the UI thread measures
//   the longest gap between its ticks: the longest the UI thread was blocked.
//   On a loaded machine that gap also holds time the thread waited for a core,
//   so the longest event-loop pass is measured too, in wall and thread CPU time.
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/models/channelmovie.h"
#include "core/state/channelsbloc.h"
#include "core/store/keyvaluestore.h"

#include "providersim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QAbstractEventDispatcher>

#include <algorithm>
#include <ctime>

#include <cstdio>

using namespace orvane;

namespace {

constexpr qint64 Padding = 64;

int decodeVod(const QString &path)
{
    const bool verbose = qEnvironmentVariableIsSet("ORVANE_BENCH_VERBOSE");
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 2;
    }
    const qint64 size = file.size();
    QList<ChannelMovie> movies;
    QString error;
    bool ok = false;
    // Read straight into a buffer with the parser's padding room (a mapped
    // file measured three times slower here: one page fault per 4 KiB).
    QByteArray body;
    body.reserve(size + Padding);
    body.resize(size);
    if (file.read(body.data(), size) != size)
        return 2;
    const qint64 readDone = timer.nsecsElapsed();
    ok = ChannelMovie::readList(body, movies, &error);
    body = QByteArray();
    if (!ok) {
        std::fprintf(stderr, "decode failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 decodeDone = timer.nsecsElapsed();
    std::printf("%lld movies\n", static_cast<long long>(movies.size()));
    if (verbose) {
        movies = {};
        std::fprintf(stderr, "%s %.1f ms, decode %.1f ms, free %.1f ms\n", "read",readDone / 1e6, (decodeDone - readDone) / 1e6,
                     (timer.nsecsElapsed() - decodeDone) / 1e6);
    }
    return 0;
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int uiStall(int count, int runs)
{
    QTemporaryDir dir;
    KeyValueStore::setDirectory(dir.path());

    // The provider answers from its own thread, so that serving 60 MB does not
    // count against the UI thread measured here.
    QThread simThread;
    simThread.start();
    QObject simContext;
    simContext.moveToThread(&simThread);
    sim::ProviderSim *sim = nullptr;
    QUrl base;
    QMetaObject::invokeMethod(
        &simContext,
        [&] {
            sim = new sim::ProviderSim();
            sim->generate(count);
            sim->start(0);
            base = sim->baseUrl();
        },
        Qt::BlockingQueuedConnection);

    const auto account = UserModel::fromJson(
        QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}}},
                    {"server_info", QJsonObject{}}},
        base.toString(), QString());
    LocaleApi().saveUser(*account);

    IpTvApi api;
    ChannelsBloc bloc(&api);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer load;
        QElapsedTimer tick;
        qint64 longest = 0;
        QTimer timer;
        timer.setInterval(1);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            longest = std::max(longest, tick.nsecsElapsed());
            tick.restart();
        });
        // One pass of the event loop: from waking up to going back to sleep.
        qint64 passStart = 0, passCpuStart = 0, longestPass = 0, longestPassCpu = 0;
        QElapsedTimer wall;
        wall.start();
        auto *dispatcher = QAbstractEventDispatcher::instance();
        const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
            passStart = wall.nsecsElapsed();
            passCpuStart = threadCpuNs();
        });
        const auto asleep = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (passStart) {
                longestPass = std::max(longestPass, wall.nsecsElapsed() - passStart);
                longestPassCpu = std::max(longestPassCpu, threadCpuNs() - passCpuStart);
            }
        });
        QEventLoop loop;
        QObject::connect(&bloc, &ChannelsBloc::stateChanged, &loop, [&] {
            if (bloc.state() == ChannelsBloc::ChannelsMovieSuccess)
                loop.quit();
        });
        timer.start();
        tick.start();
        load.start();
        // A category id that is no number gives the whole catalogue.
        bloc.getLiveChannels(QStringLiteral("all"), TypeCategory::Movies);
        loop.exec();
        longest = std::max(longest, tick.nsecsElapsed());
        QObject::disconnect(awake);
        QObject::disconnect(asleep);
        std::printf("run %d: %lld movies in %.0f ms; longest timer gap %.1f ms; longest event-loop "
                    "pass %.1f ms wall, %.1f ms UI-thread CPU\n",
                    run + 1, static_cast<long long>(bloc.movieChannels().size()), load.nsecsElapsed() / 1e6,
                    longest / 1e6, longestPass / 1e6, longestPassCpu / 1e6);
        std::fflush(stdout);
    }
    QMetaObject::invokeMethod(&simContext, [sim] { delete sim; }, Qt::BlockingQueuedConnection);
    simThread.quit();
    simThread.wait();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--decode-vod"))
        return decodeVod(args.at(2));
    if (args.size() >= 3 && args.at(1) == QLatin1String("--ui-stall"))
        return uiStall(args.at(2).toInt(), args.size() > 3 ? args.at(3).toInt() : 3);
    std::fprintf(stderr, "usage: orvane-bench-catalogue --decode-vod FILE | --ui-stall N [RUNS]\n");
    return 2;
}
