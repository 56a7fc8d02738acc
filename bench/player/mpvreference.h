#pragma once

#include <QList>
#include <QString>

namespace orvane::bench {

// mpv's own account of loading ADDRESS: from the moment the file starts
// loading ("Running hook: ytdl_hook/on_load", the first step of a load) to
// "first video frame after restart shown", read from the timed log of
// `mpv --vo=null --ao=null --frames=1` (with `--start=START` when START > 0).
// Excludes process start, script loading and exit. -1 when the log lacks
// either line.
double mpvLoadToFirstFrameMs(const QString &address, double start = 0);

double median(QList<double> values);
double worst(const QList<double> &values);

} // namespace orvane::bench
