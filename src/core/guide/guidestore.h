#pragma once

#include "core/guide/guideprogramme.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace orvane {

// The whole programme guide in one block of memory, the same bytes in memory
// and in the cache file (so the cache is mapped, not read or decoded):
//
//   header | texts | channel table | programme table | stream table
//
// texts: each distinct text once (varint length + UTF-8), shared by every
//   programme that uses it; offset 0 is the empty text.
// channel table: per guide channel its normalised id (a text) and its run of
//   programmes, which are sorted by start, do not overlap and have an end.
// programme table: 20 bytes each: start, stop (seconds since the epoch, as
//   unsigned 32 bits), title, description, category (text offsets).
// stream table: (stream id text, channel) for each live channel of the
//   catalogue whose guide id has a channel here.
//
// Immutable once made: holders share it between threads through a
// shared_ptr<const Guide>. Every offset read from a file is checked, so a
// damaged cache reads as no guide (or empty texts), never out of bounds.
class Guide
{
public:
    struct Entry
    {
        quint32 start, stop, title, description, category;
    };

    // The block a GuideBuilder made; nullptr (and *error) when it does not check.
    static std::shared_ptr<const Guide> fromBlock(QByteArray block, QString *error = nullptr);
    // The cache file, mapped; nullptr (and *error) when missing or damaged.
    // Temporary files of a save that was cut off are removed first.
    static std::shared_ptr<const Guide> load(const QString &path, QString *error = nullptr);
    // Writes the block whole (to a temporary file renamed over path), readable
    // and writable by the user alone.
    bool save(const QString &path, QString *error = nullptr) const;

    [[nodiscard]] int channelCount() const { return int(m_channelCount); }
    [[nodiscard]] qsizetype programmeCount() const { return qsizetype(m_programmeCount); }
    [[nodiscard]] qint64 byteSize() const { return m_size; }
    // When the guide was downloaded, and whose account it belongs to.
    [[nodiscard]] qint64 fetchedAt() const;
    [[nodiscard]] quint64 accountKey() const;
    // Earliest start and latest stop of any programme (0 when empty).
    [[nodiscard]] qint64 firstStart() const;
    [[nodiscard]] qint64 lastStop() const;

    // The channel of a live stream, or -1 when its guide id is not in the guide.
    [[nodiscard]] int channelOfStream(const QString &streamId) const;
    // The channel with normalised guide id, or -1.
    [[nodiscard]] int channelOfId(const QString &normalisedId) const;
    [[nodiscard]] QString channelId(int channel) const;
    [[nodiscard]] QStringList streamIds() const;

    [[nodiscard]] std::span<const Entry> programmesOf(int channel) const;
    // The programmes of channel that overlap [from, to).
    [[nodiscard]] std::span<const Entry> between(int channel, qint64 from, qint64 to) const;
    // The first programme that has not ended at secs (on now or later), or end.
    [[nodiscard]] const Entry *firstNotEndedAt(int channel, qint64 secs) const;

    [[nodiscard]] std::string_view textView(quint32 offset) const;
    [[nodiscard]] QString text(quint32 offset) const;
    [[nodiscard]] GuideProgramme programme(const Entry &entry, const QString &streamId = {}) const;

    Guide(const Guide &) = delete;
    Guide &operator=(const Guide &) = delete;
    ~Guide();

private:
    Guide() = default;
    bool check(QString *error);
    static void removeSaveLeftovers(const QString &path);

    QByteArray m_block;                  // when made in memory
    std::unique_ptr<QFile> m_file;       // when mapped from the cache
    const uchar *m_data{nullptr};
    qint64 m_size{0};
    quint32 m_channelCount{0};
    quint32 m_programmeCount{0};
    const quint32 *m_channels{nullptr};  // 3 × channelCount
    const Entry *m_programmes{nullptr};
    QHash<QString, int> m_streams;       // stream id → channel
    QHash<QString, int> m_ids;           // normalised guide id → channel
};

// The key used to match a guide id ("epg_channel_id", a programme's channel):
// trimmed and compared without letter case.
[[nodiscard]] QString normaliseGuideId(QStringView id);

// Collects programmes as they are read (any order) and makes the Guide block.
// Texts are stored once each, as they come, in the block that becomes the
// guide, so the guide costs its own size and little more while it grows.
class GuideBuilder
{
public:
    // The channels the catalogue has: each live stream id with its guide id.
    // Programmes of other channels are left out. Without a call, every channel
    // read is kept (under its own id, with no streams).
    void setCatalogue(const QList<std::pair<QString, QString>> &streamAndGuideIds);
    [[nodiscard]] bool restrictedToCatalogue() const { return m_restricted; }
    // Room for the guide of an XMLTV document of about xmlBytes, taken at
    // once: growing by steps copies what is there each time, and page by page
    // costs a fault per 4 KiB (large blocks are backed by 2 MiB pages instead).
    void reserveFor(qint64 xmlBytes);

    // The channel for a programme's channel attribute as read (UTF-8), or -1
    // when the catalogue does not have it. Cheap for a run of the same id.
    int channelFor(std::string_view rawId);

    // stop < 0: none given (it then ends where the next one starts). Times
    // outside what the table holds are left out. Texts are cut at maxText bytes.
    void add(int channel, qint64 start, qint64 stop, std::string_view title, std::string_view description,
             std::string_view category);

    [[nodiscard]] qsizetype programmeCount() const { return qsizetype(m_entries.size()); }
    [[nodiscard]] qint64 skippedUnknown() const { return m_unknown; }
    // Bytes held so far (texts + programmes), for the memory bound.
    [[nodiscard]] qint64 heldBytes() const;

    // Sorts, mends and writes the block; the builder is empty afterwards.
    [[nodiscard]] QByteArray finish(qint64 fetchedAt, quint64 accountKey);

    static constexpr qsizetype kMaxText = 4096;

private:
    quint32 intern(std::string_view text);
    void growTable();

    struct Raw
    {
        quint32 channel, start, stop, title, description, category;
    };
    QByteArray m_block;                      // header room, then texts
    // Open addressing: text offset (0: free) and the text's hash, so that a
    // probe rarely has to read the text itself from far away in the block.
    struct Slot
    {
        quint32 offset, hash;
    };
    std::vector<Slot> m_table;
    qsizetype m_tableUsed{0};
    std::vector<Raw> m_entries;
    std::vector<quint32> m_channelIds;       // text offset of each channel's id
    QHash<QString, int> m_channelOf;         // normalised id → channel
    QList<std::pair<QString, int>> m_streams;
    bool m_restricted{false};
    std::string m_lastRaw;
    int m_lastChannel{-1};
    qint64 m_unknown{0};
};

} // namespace orvane
