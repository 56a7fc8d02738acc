#pragma once

// The simulator's media: whole files and byte ranges of them, and live channels as a
// sliding HLS playlist over a short loop of pre-generated MPEG-TS segments, rewritten on
// the way out so the loop plays as one endless stream.

#include "httpwire.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace orvane::sim {

class Streams
{
public:
    explicit Streams(QString mediaDir);

    void setMediaDir(const QString &dir);
    [[nodiscard]] QString mediaDir() const { return m_mediaDir; }

    // NAME (relative to the media folder) whole, or the part RANGE asks for
    // ("bytes=a-b", "bytes=a-", "bytes=-n"); 416 for a range outside the file.
    [[nodiscard]] Reply file(const QString &name, const QByteArray &range) const;
    // The live playlist of FOLDER at this moment, its segments addressed under BASE.
    [[nodiscard]] static Reply livePlaylist(const QByteArray &base, const QString &folder);
    // A recording from the archive of live FOLDER: its segment loop once, as one MPEG-TS
    // file, whole or the part RANGE asks for.
    [[nodiscard]] Reply archive(const QString &folder, const QByteArray &range) const;
    // /hls/FOLDER/FILE_NAME, FILE_NAME being "{sequence}.ts" of the live playlist.
    [[nodiscard]] Reply liveSegment(const QString &folder, const QString &fileName);

private:
    [[nodiscard]] QString segmentPath(const QString &folder, qint64 index) const;
    [[nodiscard]] QHash<int, int> loopPacketCounts(const QString &folder);

    QString m_mediaDir;
    QHash<QString, QHash<int, int>> m_loopPackets; // per live folder: packets per PID in one loop
};

} // namespace orvane::sim
