// orvane-bench-catalogue --decode-vod FILE
//   Decodes a get_vod_streams answer into ChannelMovie records once and exits,
//   so the whole process can be timed (wall time, peak memory) against other
//   JSON readers on the same file. ORVANE_BENCH_VERBOSE=1 prints the phases.
#include "core/models/channelmovie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--decode-vod"))
        return decodeVod(args.at(2));
    std::fprintf(stderr, "usage: orvane-bench-catalogue --decode-vod FILE\n");
    return 2;
}
