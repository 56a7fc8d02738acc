/*
 * Packs programmes that arrive one at a time into a single block of bytes, then answers questions
 * about channels and times straight from that block. The builder is given the catalogue first, if
 * there is one, then channelFor and add for each programme; finish sorts and trims them and lays
 * out the tables. The reader takes such a block from memory or maps it from the cache file, and
 * both ways pass through check, which sets the table pointers and fills the two id lookups the
 * queries rely on. Tables refer to each other by index and to texts by offset, so the bytes work
 * wherever they are placed.
 */
#include "core/guide/guidestore.h"

#include "core/util/largeblocks.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace orvane {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'G', 'U', 'I', 'D', 'E'};
// Raise this whenever Header, a table row or the text encoding changes: check refuses a block with
// another number, which keeps old bytes from being read with a new layout.
constexpr quint32 kVersion = 1;

// Copied to and from the block as raw memory, so the numbers are in the machine's own byte order
// and the order and size of the fields are part of the format.
struct Header
{
    char magic[8];
    quint32 version, channelCount, programmeCount, streamCount;
    // All offsets count bytes from the start of the block. The text end and the three tables must
    // come in this order, without overlap; check insists on it.
    quint64 textEnd, channelOffset, programmeOffset, streamOffset, totalSize;
    qint64 fetchedAt, firstStart, lastStop;
    quint64 accountKey;
};
static_assert(sizeof(Header) % 8 == 0);
// The row size 20 is also written out as a plain number in check and finish, so a new field in
// Entry means changing those too.
static_assert(sizeof(Guide::Entry) == 20);

// Texts start right after the header, so no real text has offset 0. That frees 0 to mean the empty
// text here and a free slot in the builder's table.
constexpr quint32 kFirstText = sizeof(Header);
// The most XML a guide may be read from: room is never taken for more.
constexpr qint64 kMaxGuideXml = 1024LL * 1024 * 1024;

// Reads the block in place, so it needs at least sizeof(Header) bytes behind data; check tests the
// size before its first use.
const Header &headerOf(const uchar *data)
{
    return *reinterpret_cast<const Header *>(data);
}

// Seven bits per byte, lowest first, with the top bit set on all but the last. A length of 300
// becomes 0xAC 0x02: the low seven bits 0x2C plus 0x80, then 300 >> 7 = 2.
void appendVarint(QByteArray &out, quint32 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

// The text at offset in data (texts end at textEnd); empty when it does not fit.
std::string_view readText(const uchar *data, quint64 textEnd, quint32 offset)
{
    if (offset < kFirstText || offset >= textEnd)
        return {};
    quint64 at = offset;
    quint32 length = 0;
    // Five bytes of seven bits cover 32 bits. A length still unfinished after the fifth byte reads
    // as the empty text.
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= textEnd)
            return {};
        const uchar byte = data[at++];
        length |= quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80)) {
            // Compared by subtraction, since at never passes textEnd here, so a huge length cannot
            // wrap round and seem to fit.
            if (length > textEnd - at)
                return {};
            return {reinterpret_cast<const char *>(data + at), length};
        }
    }
    return {};
}

void alignTo8(QByteArray &block)
{
    // Padding keeps the start of each table aligned, because the reader uses the tables in place
    // as arrays of 32-bit numbers.
    while (block.size() % 8)
        block.append('\0');
}

template <typename T>
void appendRaw(QByteArray &block, const T &value)
{
    block.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

} // namespace

QString normaliseGuideId(QStringView id)
{
    return id.trimmed().toString().toCaseFolded();
}

// --- Guide -----------------------------------------------------------------

Guide::~Guide() = default;

// The guide owns the block and m_data points into it, so m_block must not be modified or replaced
// once this pointer is taken.
std::shared_ptr<const Guide> Guide::fromBlock(QByteArray block, QString *error)
{
    std::shared_ptr<Guide> guide(new Guide);
    guide->m_block = std::move(block);
    guide->m_data = reinterpret_cast<const uchar *>(guide->m_block.constData());
    guide->m_size = guide->m_block.size();
    if (!guide->check(error))
        return nullptr;
    return guide;
}

std::shared_ptr<const Guide> Guide::load(const QString &path, QString *error)
{
    removeSaveLeftovers(path);
    std::shared_ptr<Guide> guide(new Guide);
    // The file object is kept in the guide because the mapping ends when the QFile is destroyed.
    guide->m_file = std::make_unique<QFile>(path);
    if (!guide->m_file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = guide->m_file->exists() ? guide->m_file->errorString() : QStringLiteral("no cached guide");
        return nullptr;
    }
    guide->m_size = guide->m_file->size();
    if (guide->m_size < qint64(sizeof(Header))) {
        if (error)
            *error = QStringLiteral("the cached guide is too short");
        return nullptr;
    }
    // Mapped, not read: the guide is at hand at once and costs page cache,
    // not the program's own memory. The file is only ever replaced by a
    // rename, so the mapped one never changes under it.
    guide->m_data = guide->m_file->map(0, guide->m_size);
    if (!guide->m_data) {
        if (error)
            *error = guide->m_file->errorString();
        return nullptr;
    }
    if (!guide->check(error))
        return nullptr;
    return guide;
}

bool Guide::save(const QString &path, QString *error) const
{
    // Nothing at path changes before commit. On an earlier failure the QSaveFile goes out of scope
    // uncommitted and the previous cache stays as it was.
    QSaveFile file(path);
    // The guide names the account's channels: the user's alone, like the
    // store's files, whatever the umask or an older cache's mode.
    if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0
        || file.write(reinterpret_cast<const char *>(m_data), m_size) != m_size || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// A save to the same path that is still under way has such a file too, so this must not run at the
// same time as one.
void Guide::removeSaveLeftovers(const QString &path)
{
    // save() writes "guide.cache.XXXXXX" and renames it over the cache; one
    // that is still there was cut off (a crash, a power cut) and never renamed.
    const QFileInfo cache(path);
    const QDir dir = cache.absoluteDir();
    // The pattern needs a dot after the full name, so guide.cache.Ab12Cd matches while guide.cache
    // itself does not.
    const QStringList leftovers =
        dir.entryList({cache.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers)
        QFile::remove(dir.filePath(name));
}

// Must succeed before any query is made, as it also sets the pointers, counts and lookups. On
// failure some of them may already be set, and both callers then discard the guide.
bool Guide::check(QString *error)
{
    const auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    if (m_size < qint64(sizeof(Header)))
        return fail("the guide is too short");
    const Header &h = headerOf(m_data);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion)
        return fail("the guide is of another format");
    const quint64 size = quint64(m_size);
    // Whether count rows of each bytes fit from offset to the end. Dividing the room left avoids a
    // product that could overflow, and the multiple of 4 is what reading 32-bit numbers in place
    // requires.
    const auto fits = [size](quint64 offset, quint64 count, quint64 each) {
        return offset % 4 == 0 && offset <= size && count <= (size - offset) / each;
    };
    // The order matters: the fits calls bound offsets and counts first, so the sums after them
    // cannot overflow.
    if (h.totalSize != size || h.textEnd < kFirstText || h.textEnd > h.channelOffset
        || !fits(h.channelOffset, h.channelCount, 12) || !fits(h.programmeOffset, h.programmeCount, 20)
        || !fits(h.streamOffset, h.streamCount, 8)
        || h.programmeOffset < h.channelOffset + quint64(h.channelCount) * 12
        || h.streamOffset < h.programmeOffset + quint64(h.programmeCount) * 20)
        return fail("the guide's tables do not fit");
    m_channelCount = h.channelCount;
    m_programmeCount = h.programmeCount;
    m_channels = reinterpret_cast<const quint32 *>(m_data + h.channelOffset);
    m_programmes = reinterpret_cast<const Entry *>(m_data + h.programmeOffset);
    m_ids.reserve(qsizetype(m_channelCount));
    for (quint32 c = 0; c < m_channelCount; ++c) {
        const quint32 first = m_channels[c * 3 + 1];
        const quint32 count = m_channels[c * 3 + 2];
        // first + count could wrap in 32 bits: 0xfffffff0 + 0x20 gives 0x10, which would look
        // valid. Testing first alone and then subtracting refuses it.
        if (first > m_programmeCount || count > m_programmeCount - first)
            return fail("a channel of the guide reaches past its programmes");
        // If two rows carry the same id, the later one replaces the earlier in the lookup.
        m_ids.insert(text(m_channels[c * 3]), int(c));
    }
    const auto *streams = reinterpret_cast<const quint32 *>(m_data + h.streamOffset);
    m_streams.reserve(qsizetype(h.streamCount));
    for (quint32 s = 0; s < h.streamCount; ++s) {
        if (streams[s * 2 + 1] >= m_channelCount)
            return fail("a stream of the guide has no channel");
        m_streams.insert(text(streams[s * 2]), int(streams[s * 2 + 1]));
    }
    return true;
}

qint64 Guide::fetchedAt() const
{
    return headerOf(m_data).fetchedAt;
}

quint64 Guide::accountKey() const
{
    return headerOf(m_data).accountKey;
}

qint64 Guide::firstStart() const
{
    return headerOf(m_data).firstStart;
}

qint64 Guide::lastStop() const
{
    return headerOf(m_data).lastStop;
}

int Guide::channelOfStream(const QString &streamId) const
{
    return m_streams.value(streamId, -1);
}

// The match is exact, so the caller must pass the id through normaliseGuideId: "News.One" is not
// found where "news.one" is stored.
int Guide::channelOfId(const QString &normalisedId) const
{
    return m_ids.value(normalisedId, -1);
}

QString Guide::channelId(int channel) const
{
    if (channel < 0 || quint32(channel) >= m_channelCount)
        return {};
    return text(m_channels[channel * 3]);
}

// The keys come from a hash, so their order means nothing and may differ between runs.
QStringList Guide::streamIds() const
{
    return m_streams.keys();
}

// An unknown channel gives an empty span, so the -1 of channelOfStream or channelOfId can be
// passed on unchecked, here and to the two searches below. The span points into the block and is
// valid only while the guide is held.
std::span<const Guide::Entry> Guide::programmesOf(int channel) const
{
    if (channel < 0 || quint32(channel) >= m_channelCount)
        return {};
    return {m_programmes + m_channels[channel * 3 + 1], m_channels[channel * 3 + 2]};
}

// Two binary searches: skip what has ended by from, then stop at the first that starts at to or
// later. With programmes 10–20, 20–30 and 30–40, the range 20 to 30 gives only the middle one, as
// touching ends do not overlap.
std::span<const Guide::Entry> Guide::between(int channel, qint64 from, qint64 to) const
{
    const std::span<const Entry> all = programmesOf(channel);
    // Sorted by start without overlaps: the stops are sorted too.
    const auto first = std::partition_point(all.begin(), all.end(),
                                            [from](const Entry &e) { return qint64(e.stop) <= from; });
    const auto last = std::partition_point(first, all.end(), [to](const Entry &e) { return qint64(e.start) < to; });
    return {first, last};
}

// The result need not be on yet. With 100–200 and 300–400, secs 200 gives the second, since a stop
// is exclusive; compare its start, or use isOnAt, to tell. Null when all have ended or the channel
// has none.
const Guide::Entry *Guide::firstNotEndedAt(int channel, qint64 secs) const
{
    const std::span<const Entry> all = programmesOf(channel);
    const auto it = std::partition_point(all.begin(), all.end(),
                                         [secs](const Entry &e) { return qint64(e.stop) <= secs; });
    return it == all.end() ? nullptr : &*it;
}

// A view into the block, not a copy: it must not outlive the guide. Use text for a string that
// stands on its own.
std::string_view Guide::textView(quint32 offset) const
{
    return readText(m_data, headerOf(m_data).textEnd, offset);
}

QString Guide::text(quint32 offset) const
{
    const std::string_view view = textView(offset);
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

GuideProgramme Guide::programme(const Entry &entry, const QString &streamId) const
{
    GuideProgramme p;
    p.title = text(entry.title);
    p.description = text(entry.description);
    p.category = text(entry.category);
    // Absolute times kept in UTC: a local time would look up the zone's rules
    // for each one; the interface shows them in local time as it formats them.
    p.start = QDateTime::fromSecsSinceEpoch(entry.start, Qt::UTC);
    p.stop = QDateTime::fromSecsSinceEpoch(entry.stop, Qt::UTC);
    p.streamId = streamId;
    return p;
}

// --- GuideBuilder ----------------------------------------------------------

void GuideBuilder::setCatalogue(const QList<std::pair<QString, QString>> &streamAndGuideIds)
{
    m_restricted = true;
    for (const auto &[streamId, guideId] : streamAndGuideIds) {
        const QString id = normaliseGuideId(guideId);
        if (id.isEmpty() || streamId.isEmpty())
            continue;
        // Streams that share a guide id share one channel: the first creates it and later ones
        // only add their stream to m_streams.
        int channel = m_channelOf.value(id, -1);
        if (channel < 0) {
            const QByteArray utf8 = id.toUtf8();
            channel = int(m_channelIds.size());
            m_channelIds.push_back(intern({utf8.constData(), size_t(utf8.size())}));
            m_channelOf.insert(id, channel);
        }
        m_streams.append({streamId, channel});
    }
    // The remembered answer may no longer hold under the new catalogue, so the next channelFor has
    // to look its id up again.
    m_lastRaw.clear();
    m_lastChannel = -1;
}

void GuideBuilder::reserveFor(qint64 xmlBytes)
{
    // About what the generated and real guides come to: a programme per 360
    // bytes of XML, its texts stored once in under a third of them.
    constexpr qint64 kMaxReserve = 512LL * 1024 * 1024;
    // Whatever a caller makes of an announced length, the room taken is bounded.
    xmlBytes = std::clamp<qint64>(xmlBytes, 0, kMaxGuideXml);
    // For 36,000,000 bytes of XML this gives 12,000,000 bytes for texts and room for 100,001
    // programmes.
    const qint64 texts = std::min(kMaxReserve, xmlBytes / 3);
    const qint64 entries = std::min(kMaxReserve, xmlBytes / 360 + 1) ;
    if (m_block.isEmpty())
        m_block = QByteArray(kFirstText, '\0');
    if (m_block.capacity() < texts) {
        m_block.reserve(texts);
        adviseLargeBlock(m_block.data(), size_t(m_block.capacity()));
    }
    // Half full at about one distinct text per 600 bytes of XML: no rehash on the way.
    size_t tableSize = 1 << 16;
    // Only doubled, since intern and growTable find slots with size - 1 as a mask, which needs a
    // power of two. 36,000,000 bytes of XML ask for 120,000 slots and get 131,072.
    while (tableSize < size_t(xmlBytes / 300))
        tableSize *= 2;
    if (m_table.size() < tableSize) {
        // Assigning wipes the slots, so a table that already holds texts is left alone and grows
        // through growTable instead.
        if (m_tableUsed == 0)
            m_table.assign(tableSize, Slot{0, 0});
    }
    if (qint64(m_entries.capacity()) < entries) {
        m_entries.reserve(size_t(entries));
        adviseLargeBlock(m_entries.data(), m_entries.capacity() * sizeof(Raw));
    }
}

int GuideBuilder::channelFor(std::string_view rawId)
{
    // Guides list a channel's programmes together: most calls repeat the last id.
    if (m_lastChannel >= -1 && !m_lastRaw.empty() && rawId == m_lastRaw)
        return m_lastChannel;
    const QString id = normaliseGuideId(QString::fromUtf8(rawId.data(), qsizetype(rawId.size())));
    int channel = id.isEmpty() ? -1 : m_channelOf.value(id, -1);
    // A new channel is made only without a catalogue. Otherwise an unknown id gives -1, which is
    // remembered as well, so a long run of unwanted programmes is also quick to pass over.
    if (channel < 0 && !m_restricted && !id.isEmpty()) {
        const QByteArray utf8 = id.toUtf8();
        channel = int(m_channelIds.size());
        m_channelIds.push_back(intern({utf8.constData(), size_t(utf8.size())}));
        m_channelOf.insert(id, channel);
    }
    m_lastRaw.assign(rawId);
    m_lastChannel = channel;
    return channel;
}

void GuideBuilder::add(int channel, qint64 start, qint64 stop, std::string_view title,
                       std::string_view description, std::string_view category)
{
    if (channel < 0) {
        ++m_unknown;
        return;
    }
    // Times are stored as unsigned 32-bit seconds. A start of 0 is refused too, which lets finish
    // use 0 for an earliest start not yet found.
    constexpr qint64 kMaxTime = 0xffffffffLL;
    if (start <= 0 || start > kMaxTime || stop > kMaxTime)
        return;
    Raw raw{};
    raw.channel = quint32(channel);
    raw.start = quint32(start);
    // 0 stands for "no stop given" from here on; finish supplies an end or drops the programme.
    raw.stop = stop < 0 ? 0 : quint32(stop);
    // Cut at a character's start, never inside one.
    const auto cut = [](std::string_view text) {
        if (text.size() <= size_t(kMaxText))
            return text;
        size_t end = size_t(kMaxText);
        // text[end] is the first byte left out. While it is a continuation byte the cut would
        // split a character, so it moves back: a three-byte character at 4095 to 4097 gives a cut
        // at 4095.
        while (end > 0 && (uchar(text[end]) & 0xc0) == 0x80)
            --end;
        return text.substr(0, end);
    };
    raw.title = intern(cut(title));
    raw.description = intern(cut(description));
    raw.category = intern(cut(category));
    m_entries.push_back(raw);
}

qint64 GuideBuilder::heldBytes() const
{
    // Programmes and table count by the room they take, so what reserveFor set aside is included
    // even before it is used; the texts count by the bytes written.
    return m_block.size() + qint64(m_entries.capacity() * sizeof(Raw)) + qint64(m_table.size() * sizeof(Slot));
}

// Returns the offset of an equal text already stored, or appends it. Offsets stay valid as the
// block grows and moves, which pointers would not.
quint32 GuideBuilder::intern(std::string_view text)
{
    if (text.empty())
        return 0;
    if (m_block.isEmpty())
        m_block = QByteArray(kFirstText, '\0');
    if (m_table.empty())
        m_table.assign(1 << 16, Slot{0, 0});
    const size_t mask = m_table.size() - 1;
    const auto hash = quint32(std::hash<std::string_view>{}(text));
    size_t slot = hash & mask;
    const auto *data = reinterpret_cast<const uchar *>(m_block.constData());
    // Linear probing: the loop ends at a free slot, and there is one because the table is kept at
    // most half full.
    while (const quint32 offset = m_table[slot].offset) {
        if (m_table[slot].hash == hash && readText(data, quint64(m_block.size()), offset) == text)
            return offset;
        slot = (slot + 1) & mask;
    }
    const auto offset = quint32(m_block.size());
    appendVarint(m_block, quint32(text.size()));
    m_block.append(text.data(), qsizetype(text.size()));
    m_table[slot] = Slot{offset, hash};
    // In a table of 65,536 slots the 32,769th text passes the half and doubles it.
    if (++m_tableUsed * 2 > qsizetype(m_table.size()))
        growTable();
    return offset;
}

void GuideBuilder::growTable()
{
    std::vector<Slot> old(m_table.size() * 2, Slot{0, 0});
    old.swap(m_table);
    const size_t mask = m_table.size() - 1;
    // The stored texts are distinct and their hashes kept, so each slot only needs a new free
    // place; no text is read or compared.
    for (const Slot &s : old) {
        if (!s.offset)
            continue;
        size_t slot = s.hash & mask;
        while (m_table[slot].offset)
            slot = (slot + 1) & mask;
        m_table[slot] = s;
    }
}

QByteArray GuideBuilder::finish(qint64 fetchedAt, quint64 accountKey)
{
    // Even a guide without texts needs the header's room, as the header is copied over it at the
    // end.
    if (m_block.isEmpty())
        m_block = QByteArray(kFirstText, '\0');
    // Stream ids are texts too, and every text comes before the tables.
    std::vector<std::pair<quint32, quint32>> streams;
    streams.reserve(size_t(m_streams.size()));
    for (const auto &[streamId, channel] : m_streams) {
        const QByteArray utf8 = streamId.toUtf8();
        streams.emplace_back(intern({utf8.constData(), size_t(utf8.size())}), quint32(channel));
    }
    // The last intern is done, so the table's memory is given back before the tables are built.
    // Swapping with an empty vector frees it, where clear would keep the capacity.
    std::vector<Slot>().swap(m_table);
    const quint64 textEnd = quint64(m_block.size());

    // The order read is kept among programmes that start together: the first wins.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Raw &a, const Raw &b) {
        return a.channel != b.channel ? a.channel < b.channel : a.start < b.start;
    });
    // Per channel: one programme per start, each ending by the next one's
    // start (which also ends those that gave no stop); the last one without a
    // stop has no known end and is left out.
    size_t kept = 0;
    // Compacts in place: kept never passes i, so entries still to be read are not overwritten.
    // Programmes at 100–250, 200 without a stop and 300 without a stop become 100–200 and 200–300,
    // and the last is dropped. A gap is kept: a stop before the next start stays.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Raw e = m_entries[i];
        // Compared with the last one kept, not the last one read: if the first at a start was
        // dropped for lack of a usable end, another with the same start still gets its chance.
        const bool sameStartAsKept = kept > 0 && m_entries[kept - 1].channel == e.channel
            && m_entries[kept - 1].start == e.start;
        if (sameStartAsKept)
            continue;
        // Passes over all with the same start, since ending at one of those would leave a
        // programme of no length.
        size_t next = i + 1;
        while (next < m_entries.size() && m_entries[next].channel == e.channel && m_entries[next].start == e.start)
            ++next;
        const bool hasNext = next < m_entries.size() && m_entries[next].channel == e.channel;
        if (hasNext && (e.stop == 0 || e.stop > m_entries[next].start))
            e.stop = m_entries[next].start;
        if (e.stop <= e.start)
            continue;
        m_entries[kept++] = e;
    }
    m_entries.resize(kept);

    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.channelCount = quint32(m_channelIds.size());
    h.programmeCount = quint32(m_entries.size());
    h.streamCount = quint32(streams.size());
    h.textEnd = textEnd;
    h.fetchedAt = fetchedAt;
    h.accountKey = accountKey;
    h.firstStart = 0;
    h.lastStop = 0;
    for (const Raw &e : m_entries) {
        if (h.firstStart == 0 || e.start < h.firstStart)
            h.firstStart = e.start;
        h.lastStop = std::max<qint64>(h.lastStop, e.stop);
    }

    // Room for everything still to come, so the block is not moved while tables are added. Padding
    // takes at most 7 + 4 + 4 = 15 bytes, within the two eights.
    m_block.reserve(m_block.size() + 8 + qsizetype(m_channelIds.size()) * 12 + qsizetype(m_entries.size()) * 20
                    + qsizetype(streams.size()) * 8 + 8);
    alignTo8(m_block);
    h.channelOffset = quint64(m_block.size());
    size_t at = 0;
    std::vector<quint32> counts(m_channelIds.size(), 0);
    // One pass is enough because the entries are sorted by channel. A channel without programmes
    // still gets a row, with an empty run, so that channel numbers keep matching row numbers.
    for (quint32 c = 0; c < m_channelIds.size(); ++c) {
        const size_t first = at;
        while (at < m_entries.size() && m_entries[at].channel == c)
            ++at;
        counts[c] = quint32(at - first);
        appendRaw(m_block, m_channelIds[c]);
        appendRaw(m_block, quint32(first));
        appendRaw(m_block, quint32(at - first));
    }
    alignTo8(m_block);
    h.programmeOffset = quint64(m_block.size());
    for (const Raw &e : m_entries)
        appendRaw(m_block, Guide::Entry{e.start, e.stop, e.title, e.description, e.category});
    std::vector<Raw>().swap(m_entries);
    alignTo8(m_block);
    h.streamOffset = quint64(m_block.size());
    // A stream whose channel got no programme has no guide at all.
    quint32 streamCount = 0;
    for (const auto &[text, channel] : streams) {
        if (counts[channel] == 0)
            continue;
        appendRaw(m_block, text);
        appendRaw(m_block, channel);
        ++streamCount;
    }
    // Replaces the earlier count, which included the streams just left out.
    h.streamCount = streamCount;
    h.totalSize = quint64(m_block.size());
    // Written last, as the offsets and the total size are known only now.
    std::memcpy(m_block.data(), &h, sizeof h);

    QByteArray block = std::move(m_block);
    *this = GuideBuilder();
    return block;
}

} // namespace orvane
