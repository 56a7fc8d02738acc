#pragma once

// The simulator's programme guide (xmltv.php): XMLTV written as text for a list of
// channel ids, deterministic for a given start, so benchmarks and tests read the same
// guide every time. A week for 2,000 channels is about 360,000 programmes and 130 MB.

#include <QByteArray>
#include <QStringList>

namespace orvane::sim {

struct GuidePlan
{
    QStringList channelIds;    // written as given (case and spaces kept)
    int days{2};
    qint64 startUtc{0};        // seconds since the epoch of the first programme
};

// The XMLTV document: one <channel> per id, then each channel's programmes back to
// back from startUtc for the given days. Titles and descriptions carry accented
// letters and escaped markup characters; times carry offsets of +0000, +0100 or
// -0500 by channel, except every 50th channel whose times have none (the provider's
// time zone applies).
QByteArray xmltvGuide(const GuidePlan &plan);

// The ids a generated guide of CHANNELS channels uses, matched to the generated
// catalogue's "gen.<stream id>" ids: every 7th written in capitals inside spaces
// (still the same channel once trimmed and compared without case), every 20th one
// no catalogue knows.
QStringList generatedGuideChannelIds(int channels);

// The start of the day before today (UTC midnight): guides reach a day back.
qint64 guideStartUtc();

// Wraps BODY in a gzip member (RFC 1952), as a provider serves "xmltv.php" as a .gz file.
QByteArray gzipped(const QByteArray &body);

} // namespace orvane::sim
