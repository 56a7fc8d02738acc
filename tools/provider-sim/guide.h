#pragma once

// The simulator's programme guide (xmltv.php): XMLTV written as text for a list of
// channel ids, deterministic for a given start, so benchmarks and tests read the same
// guide every time. A week for 2,000 channels is 354,600 programmes and 287 MB: what
// providers send, descriptions, credits, icons and episode numbers included.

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
// back from startUtc for the given days. Three channels in five are French (accented
// Latin), one Greek, one Arabic (channel % 5 == 2 and 4). Each programme has a title,
// a description of 100 to 600 characters (half of them one of a kind, starting with the
// day and hour, "Édition du " in French; the others repeat their show's), one or two
// categories and an icon; every third is an episode with a sub-title and xmltv_ns and
// onscreen episode numbers; some have credits and a rating. Texts carry predefined
// entities (&amp; &lt; &gt;) and numeric character references (&#233;). Times carry
// offsets of +0000, +0100 or -0500 by channel, except every 50th channel whose times
// have none (the provider's time zone applies).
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
