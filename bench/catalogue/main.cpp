// orvane-bench-catalogue --decode-vod FILE
//   Decodes a get_vod_streams answer into ChannelMovie records once and exits,
//   so the whole process can be timed (wall time, peak memory) against other
//   JSON readers on the same file. ORVANE_BENCH_VERBOSE=1 prints the phases.
// orvane-bench-catalogue --ui-stall N [RUNS]
//   Loads an N-movie category from the provider simulator, run as its own
//   process (orvane-provider-sim --generate N, beside this program), through
//   the program's own path: IpTvApi, ChannelsBloc, its list model and a grid's
//   filter over it. Per run, from the request to the success state: the UI
//   thread's own CPU time (CLOCK_THREAD_CPUTIME_ID) and the longest gap
//   between the ticks of a 1 ms precise timer on the UI thread.
#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/models/channelmovie.h"
#include "core/state/channelsbloc.h"
#include "core/store/keyvaluestore.h"
#include "core/util/largeblocks.h"
#include "ui/shell/browsefiltermodel.h"
#include "../common/measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>

#include <cstdio>
#include <vector>

using namespace orvane;
using orvane::bench::median;
using orvane::bench::threadCpuNs;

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
    // Read straight into a buffer with the parser's padding room, as the HTTP
    // client does with an answer of known length (a mapped file measured three
    // times slower here: one page fault per 4 KiB).
    QByteArray body;
    body.reserve(size + Padding);
    body.resize(size);
    adviseLargeBlock(body.data(), size_t(body.capacity()));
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

int uiStall(int count, int runs)
{
    QTemporaryDir dir;
    KeyValueStore::setDirectory(dir.path());

    // The provider in a process of its own, as a real one would be.
    QProcess provider;
    if (bench::startProvider(provider, {QStringLiteral("--generate"), QString::number(count)}).isEmpty())
        return 2;

    IpTvApi api;
    ChannelsBloc bloc(&api);
    // The movie grid's filter, as it stands while its list loads.
    BrowseFilterModel grid;
    grid.setSourceModel(bloc.movieChannelsModel());
    // One load from the request to the success state; with a 1 ms precise timer
    // ticking on the UI thread, the longest gap between its ticks.
    const auto loadOnce = [&](bool withTimer, double *cpuMs, double *gapMs, double *wallMs) {
        // Let the previous load's leftovers (the old list freed on a worker) settle.
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();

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
        qint64 cpuEnd = 0;
        QEventLoop loop;
        QObject::connect(&bloc, &ChannelsBloc::stateChanged, &loop, [&] {
            if (bloc.state() == ChannelsBloc::ChannelsMovieSuccess) {
                cpuEnd = threadCpuNs();
                loop.quit();
            }
        });
        if (withTimer) {
            timer.start();
            tick.start();
        }
        load.start();
        const qint64 cpuStart = threadCpuNs();
        // A category id that is no number gives the whole catalogue.
        bloc.getLiveChannels(QStringLiteral("all"), TypeCategory::Movies);
        loop.exec();
        if (withTimer)
            longest = std::max(longest, tick.nsecsElapsed());
        *cpuMs = double(cpuEnd - cpuStart) / 1e6;
        *gapMs = double(longest) / 1e6;
        *wallMs = double(load.nsecsElapsed()) / 1e6;
    };
    std::vector<double> cpus, gaps;
    for (int run = 0; run < runs; ++run) {
        // The timer's own ticks (about 1000 a second, each some microseconds of
        // UI-thread work) would count against the load, so the CPU time comes
        // from a load without it, the gap from one with it.
        double cpu = 0, gap = 0, wall = 0, cpuTimed = 0, wallTimed = 0;
        loadOnce(false, &cpu, &gap, &wall);
        loadOnce(true, &cpuTimed, &gap, &wallTimed);
        cpus.push_back(cpu);
        gaps.push_back(gap);
        std::printf("ui-thread-cpu-ms %.1f longest-gap-ms %.1f (%lld movies, %d shown; loads of %.0f and %.0f ms; "
                    "%.1f ms UI-thread CPU with the timer)\n",
                    cpu, gap, static_cast<long long>(bloc.movieChannels().size()), grid.count(), wall, wallTimed,
                    cpuTimed);
        std::fflush(stdout);
    }
    std::printf("median ui-thread-cpu-ms %.1f longest-gap-ms %.1f\n", median(cpus), median(gaps));
    provider.kill();
    provider.waitForFinished();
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
        return uiStall(args.at(2).toInt(), args.size() > 3 ? args.at(3).toInt() : 5);
    std::fprintf(stderr, "usage: orvane-bench-catalogue --decode-vod FILE | --ui-stall N [RUNS]\n");
    return 2;
}
