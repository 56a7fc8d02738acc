/*
 * Runs the mpv command to its end, computes the load time from two stamps in its captured log, and
 * reduces lists of timings to one number.
 */
#include "mpvreference.h"

#include <QEventLoop>
#include <QProcess>

#include <algorithm>

namespace orvane::bench {

double mpvLoadToFirstFrameMs(const QString &address, double start)
{
    QStringList args{QStringLiteral("--vo=null"), QStringLiteral("--ao=null"), QStringLiteral("--frames=1"),
                     QStringLiteral("--msg-time"), QStringLiteral("--msg-level=cplayer=v")};
    if (start > 0)
        args << QStringLiteral("--start=%1").arg(start);
    args << address;
    QProcess mpv;
    mpv.setProgram(QStringLiteral("mpv"));
    mpv.setArguments(args);
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    // A nested loop rather than a blocking wait, since the benchmarks' simulator answers on this
    // thread.
    QEventLoop loop;
    QObject::connect(&mpv, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start emits no finished(), so without this the loop would never end.
    QObject::connect(&mpv, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    mpv.start();
    loop.exec();
    double begin = -1, shown = -1;
    for (const QByteArray &line : mpv.readAll().split('\n')) {
        const int close = line.indexOf(']');
        if (!line.startsWith('[') || close < 0)
            continue;
        // Stamps are in seconds: 0.250 at the hook and 0.310 at the frame give 60 ms.
        const double at = line.mid(1, close - 1).trimmed().toDouble();
        if (begin < 0 && line.contains("Running hook: ytdl_hook/on_load"))
            begin = at;
        if (shown < 0 && line.contains("first video frame after restart shown"))
            shown = at;
    }
    return begin >= 0 && shown >= 0 ? (shown - begin) * 1000.0 : -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle: of 4 values, the third smallest.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

double worst(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

} // namespace orvane::bench
