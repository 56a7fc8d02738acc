// Fuzzes the programme guide's readers: an XMLTV body (plain or gzip) read in
// pieces whose sizes come from the input, under an announced length and a
// wall-clock zone the input also chooses, into the store, then every query of
// the finished guide; and the same bytes taken as a cache file's block. Any
// crash, sanitizer report, hang (deep nesting, long tokens) or broken
// invariant is a finding.
#include "core/guide/guidestore.h"
#include "core/guide/xmltvreader.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QTimeZone>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void queryAll(const orvane::Guide &guide)
{
    for (int c = 0; c < guide.channelCount(); ++c) {
        qint64 previousStart = -1;
        for (const orvane::Guide::Entry &e : guide.programmesOf(c)) {
            (void)guide.text(e.title);
            (void)guide.text(e.description);
            (void)guide.text(e.category);
            previousStart = e.start;
        }
        (void)previousStart;
        (void)guide.between(c, 0, 0xffffffffLL);
        (void)guide.firstNotEndedAt(c, 1782907200);
        (void)guide.channelId(c);
    }
    for (const QString &stream : guide.streamIds())
        check(guide.channelOfStream(stream) >= 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte chooses the piece size and the catalogue; the second the
    // announced length and the zone; the rest is the body.
    const qsizetype piece = 1 + data[0] % 64;
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    static const qint64 kAnnounced[] = {0,
                                        -1,
                                        1,
                                        qint64(size),
                                        qint64(size) * 1000,
                                        qint64(1) << 60,
                                        std::numeric_limits<qint64>::max(),
                                        std::numeric_limits<qint64>::min()};
    const qint64 announced = kAnnounced[data[1] % 8];
    static const QTimeZone paris("Europe/Paris");
    const QTimeZone zone = (data[1] & 0x10) ? paris : QTimeZone();

    orvane::GuideBuilder builder;
    if (data[0] & 0x80)
        builder.setCatalogue({{QStringLiteral("1"), QStringLiteral("a")}, {QStringLiteral("2"), QStringLiteral("B ")}});
    {
        orvane::XmltvReader reader(&builder, zone, (data[0] & 0x40) ? QByteArray("gzip") : QByteArray());
        reader.setMaxXmlBytes(4 << 20);
        reader.setExpectedSize(announced);
        for (qsizetype at = 0; at < body.size(); at += piece) {
            if (!reader.feed(body.constData() + at, std::min(piece, body.size() - at)))
                break;
        }
        (void)reader.finish();
    }
    const auto guide = orvane::Guide::fromBlock(builder.finish(1, 2));
    check(bool(guide));
    queryAll(*guide);
    // Each channel's programmes: sorted by start, not overlapping, with an end.
    for (int c = 0; c < guide->channelCount(); ++c) {
        quint32 lastStop = 0;
        for (const orvane::Guide::Entry &e : guide->programmesOf(c)) {
            check(e.start < e.stop);
            check(e.start >= lastStop);
            lastStop = e.stop;
        }
    }

    // The same bytes as a damaged cache.
    if (const auto cached = orvane::Guide::fromBlock(body))
        queryAll(*cached);
    return 0;
}
