#include "streams.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvane::sim {

namespace {

// Length of the sliding live playlist and of the pre-generated segment loop.
constexpr int kWindowSegments = 4;
constexpr int kLoopSegments = 8; // 8 s: a whole number of 1024-sample audio frames at 48 kHz

constexpr qsizetype kPacketSize = 188;
constexpr quint64 kClockWrap = quint64(1) << 33; // PTS, DTS and PCR bases count 33 bits
constexpr qint64 kTicksPerSecond = 90000;

QByteArray mediaType(const QString &name)
{
    if (name.endsWith(u".mp4"))
        return "video/mp4";
    if (name.endsWith(u".ts"))
        return "video/mp2t";
    return "video/x-matroska";
}

struct ByteRange
{
    qint64 first{-1};
    qint64 last{-1};
};

// An empty or unreadable RANGE asks for the whole file; an unsatisfiable one gives first -1.
ByteRange parseRange(const QByteArray &range, qint64 size)
{
    static const QRegularExpression re(u"^\\s*bytes\\s*=\\s*(\\d*)\\s*-\\s*(\\d*)\\s*$"_s);
    const auto m = re.match(QString::fromLatin1(range));
    ByteRange r{-1, size - 1};
    if (m.hasMatch() && !(m.capturedView(1).isEmpty() && m.capturedView(2).isEmpty())) {
        if (m.capturedView(1).isEmpty()) { // suffix: the last N bytes
            r.first = std::max<qint64>(0, size - m.capturedView(2).toLongLong());
        } else {
            r.first = m.capturedView(1).toLongLong();
            if (!m.capturedView(2).isEmpty())
                r.last = std::min(r.last, m.capturedView(2).toLongLong());
        }
    }
    if (r.first < 0 || r.first >= size || r.last < r.first)
        r.first = -1;
    return r;
}

int packetPid(const uchar *pkt)
{
    return ((pkt[1] & 0x1F) << 8) | pkt[2];
}

bool carriesPayload(const uchar *pkt)
{
    return pkt[3] & 0x10;
}

// Payload-carrying packets per PID in TS data: how far each continuity counter advances.
QHash<int, int> countPackets(const QByteArray &ts)
{
    QHash<int, int> counts;
    const auto *data = reinterpret_cast<const uchar *>(ts.constData());
    for (qsizetype at = 0; at + kPacketSize <= ts.size(); at += kPacketSize) {
        const uchar *pkt = data + at;
        if (pkt[0] == 0x47 && carriesPayload(pkt))
            ++counts[packetPid(pkt)];
    }
    return counts;
}

// How far each PID's continuity counter has moved after LOOP whole loops of LOOP_COUNTS packets.
QHash<int, int> continuityShift(QHash<int, int> loopCounts, qint64 loop)
{
    for (auto it = loopCounts.begin(); it != loopCounts.end(); ++it)
        it.value() = int((loop % 16) * it.value() % 16);
    return loopCounts;
}

void advanceContinuity(uchar *pkt, int shift)
{
    pkt[3] = uchar((pkt[3] & 0xF0) | ((pkt[3] + shift) & 0x0F));
}

// A PES timestamp (PTS or DTS): 33 bits spread over five bytes between marker bits.
void shiftTimestamp(uchar *p, quint64 shift)
{
    quint64 v = (quint64((p[0] >> 1) & 7) << 30) | (quint64(p[1]) << 22) | (quint64(p[2] >> 1) << 15)
        | (quint64(p[3]) << 7) | quint64(p[4] >> 1);
    v = (v + shift) % kClockWrap;
    p[0] = uchar((p[0] & 0xF0) | ((v >> 29) & 0x0E) | 1);
    p[1] = uchar(v >> 22);
    p[2] = uchar(((v >> 14) & 0xFE) | 1);
    p[3] = uchar(v >> 7);
    p[4] = uchar(((v << 1) & 0xFE) | 1);
}

// The PCR base of an adaptation field that carries one; its extension stays.
void shiftPcr(uchar *pkt, quint64 shift)
{
    const int length = pkt[4];
    if (length < 7 || !(pkt[5] & 0x10))
        return;
    uchar *p = pkt + 6;
    quint64 base = (quint64(p[0]) << 25) | (quint64(p[1]) << 17) | (quint64(p[2]) << 9) | (quint64(p[3]) << 1)
        | quint64(p[4] >> 7);
    base = (base + shift) % kClockWrap;
    p[0] = uchar(base >> 25);
    p[1] = uchar(base >> 17);
    p[2] = uchar(base >> 9);
    p[3] = uchar(base >> 1);
    p[4] = uchar(((base & 1) << 7) | (p[4] & 0x7F));
}

// The PTS and DTS of an audio or video PES header beginning in this packet.
void shiftPesTimestamps(uchar *pkt, int payload, quint64 shift)
{
    const bool unitStart = pkt[1] & 0x40;
    if (!unitStart || payload + 14 > kPacketSize)
        return;
    uchar *pes = pkt + payload;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || pes[3] < 0xC0 || pes[3] > 0xEF)
        return;
    const int flags = pes[7] >> 6;
    if (flags & 2)
        shiftTimestamp(pes + 9, shift);
    if (flags == 3 && payload + 19 <= kPacketSize)
        shiftTimestamp(pes + 14, shift);
}

// Moves every PTS, DTS and PCR of an MPEG-TS segment forward by OFFSET (90 kHz ticks) and
// each PID's continuity counter by CC_SHIFT, so a loop of pre-generated segments plays as
// one stream whose clock never jumps back and whose packets never look lost.
void shiftSegment(QByteArray &ts, qint64 offset, const QHash<int, int> &ccShift)
{
    const quint64 shift = quint64(offset) % kClockWrap;
    auto *data = reinterpret_cast<uchar *>(ts.data());
    for (qsizetype at = 0; at + kPacketSize <= ts.size(); at += kPacketSize) {
        uchar *pkt = data + at;
        if (pkt[0] != 0x47)
            continue;
        if (carriesPayload(pkt))
            advanceContinuity(pkt, ccShift.value(packetPid(pkt)));
        const int control = (pkt[3] >> 4) & 3;
        int payload = 4;
        if (control & 2) { // adaptation field
            shiftPcr(pkt, shift);
            payload = 5 + pkt[4];
        }
        if (control & 1)
            shiftPesTimestamps(pkt, payload, shift);
    }
}

} // namespace

Streams::Streams(QString mediaDir)
    : m_mediaDir(std::move(mediaDir))
{
}

void Streams::setMediaDir(const QString &dir)
{
    m_mediaDir = dir;
    m_loopPackets.clear();
}

Reply Streams::file(const QString &name, const QByteArray &range) const
{
    QFile file(m_mediaDir + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return statusReply(404, "media not generated: run the media script\n");
    const qint64 size = file.size();
    Reply r{200, mediaType(name), {}, {{"Accept-Ranges", "bytes"}}, Reply::Delivery::Whole};
    if (range.isEmpty()) {
        r.body = file.readAll();
        return r;
    }
    const ByteRange part = parseRange(range, size);
    if (part.first < 0) {
        Reply bad = statusReply(416);
        bad.headers = {{"Content-Range", "bytes */" + QByteArray::number(size)}};
        return bad;
    }
    file.seek(part.first);
    r.status = 206;
    r.body = file.read(part.last - part.first + 1);
    r.headers.append({"Content-Range", "bytes " + QByteArray::number(part.first) + '-'
                                           + QByteArray::number(part.last) + '/' + QByteArray::number(size)});
    return r;
}

Reply Streams::archive(const QString &folder, const QByteArray &range) const
{
    // The loop's segments came from one mux: laid end to end they are one valid stream.
    QByteArray whole;
    for (int k = 0; k < kLoopSegments; ++k) {
        QFile f(m_mediaDir + u'/' + segmentPath(folder, k));
        if (!f.open(QIODevice::ReadOnly))
            return statusReply(404, "media not generated: run the media script\n");
        whole += f.readAll();
    }
    Reply r{200, "video/mp2t", {}, {{"Accept-Ranges", "bytes"}}, Reply::Delivery::Whole};
    if (range.isEmpty()) {
        r.body = whole;
        return r;
    }
    const qint64 size = whole.size();
    const ByteRange part = parseRange(range, size);
    if (part.first < 0) {
        Reply bad = statusReply(416);
        bad.headers = {{"Content-Range", "bytes */" + QByteArray::number(size)}};
        return bad;
    }
    r.status = 206;
    r.body = whole.mid(part.first, part.last - part.first + 1);
    r.headers.append({"Content-Range", "bytes " + QByteArray::number(part.first) + '-'
                                           + QByteArray::number(part.last) + '/' + QByteArray::number(size)});
    return r;
}

Reply Streams::livePlaylist(const QByteArray &base, const QString &folder)
{
    // Computed from the wall clock: always the last few seconds, never an end, so every
    // client joins at "now" and keeps going.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 firstSeq = now - kWindowSegments;
    QByteArray m3u8 = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:"
        + QByteArray::number(firstSeq) + '\n';
    for (qint64 s = firstSeq; s < now; ++s)
        m3u8 += "#EXTINF:1.000,\n" + base + "/hls/" + folder.toUtf8() + '/' + QByteArray::number(s) + ".ts\n";
    return Reply{200, "application/vnd.apple.mpegurl", m3u8, {{"Cache-Control", "no-cache"}}, Reply::Delivery::Whole};
}

Reply Streams::liveSegment(const QString &folder, const QString &fileName)
{
    // The playlist's sequence number, played from the pre-generated loop.
    bool ok = false;
    const qint64 seq = QStringView(fileName).chopped(3).toLongLong(&ok);
    if (!ok || !fileName.endsWith(u".ts") || folder.contains(u'.'))
        return statusReply(404);
    Reply reply = file(segmentPath(folder, seq % kLoopSegments), {});
    if (reply.status == 200) {
        const qint64 loop = seq / kLoopSegments;
        shiftSegment(reply.body, loop * kLoopSegments * kTicksPerSecond,
                     continuityShift(loopPacketCounts(folder), loop));
    }
    return reply;
}

QString Streams::segmentPath(const QString &folder, qint64 index) const
{
    return u"live/%1/seg-%2.ts"_s.arg(folder).arg(index, 3, 10, QChar(u'0'));
}

QHash<int, int> Streams::loopPacketCounts(const QString &folder)
{
    auto it = m_loopPackets.find(folder);
    if (it == m_loopPackets.end()) {
        QHash<int, int> total;
        for (int k = 0; k < kLoopSegments; ++k) {
            QFile f(m_mediaDir + u'/' + segmentPath(folder, k));
            if (f.open(QIODevice::ReadOnly)) {
                const auto counts = countPackets(f.readAll());
                for (auto c = counts.begin(); c != counts.end(); ++c)
                    total[c.key()] += c.value();
            }
        }
        it = m_loopPackets.insert(folder, total);
    }
    return *it;
}

} // namespace orvane::sim
