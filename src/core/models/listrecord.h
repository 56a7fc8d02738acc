#pragma once

#include "core/json/jsontext.h"
#include "core/util/background.h"
#include "core/util/largeblocks.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane {

// Blocks that the texts of many records are written into one after another:
// a 200k-movie category takes a few large allocations instead of one per
// record. Each record holds a counted reference to its block, so a block lives
// as long as any record in it.
class TextArena
{
public:
    // blockBytes: the size of each block (one that lacks room for a record is
    // left and a new one begun).
    explicit TextArena(qsizetype blockBytes)
        : m_blockBytes(std::max<qsizetype>(blockBytes, 256))
    {
    }

    // Room for bytes bytes, valid until the next call; then take() hands them out.
    char *room(qsizetype bytes)
    {
        if (m_block.isNull() || m_free < bytes) {
            m_block = QByteArray(std::max(m_blockBytes, bytes), Qt::Uninitialized);
            // Taken once, while the block is not shared: writing through data()
            // later would copy it.
            m_next = m_block.data();
            adviseLargeBlock(m_next, size_t(m_block.size()));
            m_free = m_block.size();
        }
        return m_next;
    }
    QByteArray take(qsizetype bytes)
    {
        auto &block = m_block.data_ptr();
        block.d_ptr()->ref();
        QByteArray slice(QByteArray::DataPointer(block.d_ptr(), m_next, bytes));
        m_next += bytes;
        m_free -= bytes;
        return slice;
    }

private:
    QByteArray m_block;
    char *m_next{nullptr};
    qsizetype m_free{0};
    qsizetype m_blockBytes;
};

// The texts of one list record in one block: a record read from a provider's
// list shares a block with its neighbours (see TextArena); a copy of it owns
// just its own texts, so that a record kept elsewhere (a favourite, the movie
// on screen) does not keep a whole list's block alive.
template <int N>
class PackedTexts
{
    static_assert(N <= json::FieldSlots::MaxFields);
    // Set in m_present when m_data is a slice of a block.
    static constexpr quint32 SharedBlock = 1u << 31;

public:
    PackedTexts() = default;
    explicit PackedTexts(const json::FieldSlots &fields) { pack(fields, nullptr); }
    PackedTexts(const json::FieldSlots &fields, TextArena &arena) { pack(fields, &arena); }

    PackedTexts(const PackedTexts &other)
        : m_data(other.ownData())
        , m_end(other.m_end)
        , m_present(other.m_present & ~SharedBlock)
    {
    }
    PackedTexts &operator=(const PackedTexts &other)
    {
        if (this != &other) {
            m_data = other.ownData();
            m_end = other.m_end;
            m_present = other.m_present & ~SharedBlock;
        }
        return *this;
    }
    PackedTexts(PackedTexts &&) noexcept = default;
    PackedTexts &operator=(PackedTexts &&) noexcept = default;
    ~PackedTexts() = default;

    [[nodiscard]] bool has(int i) const { return m_present & (1u << i); }
    [[nodiscard]] std::string_view utf8(int i) const
    {
        const quint32 begin = i == 0 ? 0 : m_end[i - 1];
        return {m_data.constData() + begin, size_t(m_end[i] - begin)};
    }
    // Null QString when the field has no value.
    [[nodiscard]] QString text(int i) const
    {
        if (!has(i))
            return {};
        const auto v = utf8(i);
        return v.empty() ? QStringLiteral("") : QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    [[nodiscard]] std::optional<QString> optional(int i) const
    {
        if (!has(i))
            return std::nullopt;
        return text(i);
    }

    bool operator==(const PackedTexts &other) const
    {
        return (m_present & ~SharedBlock) == (other.m_present & ~SharedBlock) && m_end == other.m_end
            && m_data == other.m_data;
    }

private:
    void pack(const json::FieldSlots &fields, TextArena *arena)
    {
        qsizetype total = 0;
        for (int i = 0; i < N; ++i) {
            if (fields.present[i])
                total += qsizetype(fields.text[i].size());
        }
        if (arena) {
            m_present |= SharedBlock;
        } else {
            m_data = QByteArray(total, Qt::Uninitialized);
        }
        char *out = arena ? arena->room(total) : m_data.data();
        quint32 offset = 0;
        for (int i = 0; i < N; ++i) {
            if (fields.present[i]) {
                m_present |= 1u << i;
                std::memcpy(out + offset, fields.text[i].data(), fields.text[i].size());
                offset += quint32(fields.text[i].size());
            }
            m_end[i] = offset;
        }
        if (arena)
            m_data = arena->take(total);
    }
    [[nodiscard]] QByteArray ownData() const
    {
        return (m_present & SharedBlock) ? QByteArray(m_data.constData(), m_data.size()) : m_data;
    }

    QByteArray m_data;
    std::array<quint32, N> m_end{};
    quint32 m_present{0};
};

// Shared reading and writing of the four list records. Derived gives its keys
// (in written order) and the rule of each field.
template <typename Derived, int N>
class ListRecord
{
public:
    static constexpr int FieldCount = N;

    // Stored records (favourites) and tests: never fails, every object is a record.
    [[nodiscard]] static Derived fromJson(const QJsonObject &object)
    {
        json::FieldSlots fields;
        std::string scratch[json::FieldSlots::MaxFields];
        json::readObject(object, schema(), fields, scratch);
        Derived record;
        record.m_texts = PackedTexts<N>(fields);
        return record;
    }

    // The records an answer of `bytes` may hold. A record costs up to about
    // 160 bytes of memory (its slot, its offsets, the list's growth) however
    // short its text (`{}` is 3 bytes): the budget keeps what the records of
    // one answer can cost within twice its size plus 50 MB. Real records take
    // a few hundred bytes of text and stay far inside it; small lists
    // (categories) have a floor of their own.
    [[nodiscard]] static qsizetype recordBudget(qsizetype bytes)
    {
        return std::max<qsizetype>(recordFloor(), (2 * bytes + recordAllowance()) / kRecordCost);
    }
    // The fuzzers lower the floor, and drop the 50 MB, so that their short
    // inputs reach the budget; 0 restores both.
    static void setRecordFloorForTesting(qsizetype records)
    {
        recordFloor() = records > 0 ? records : kRecordFloor;
        recordAllowance() = records > 0 ? 0 : kRecordAllowance;
    }
    static constexpr qsizetype kRecordFloor = 50000;
    static constexpr qsizetype kRecordCost = 160;
    static constexpr qsizetype kRecordAllowance = 50LL * 1024 * 1024;
    static constexpr qsizetype kWholeReadBytes = 16 * 1024 * 1024;

    // Reads a provider answer that must be a JSON list of objects. All or
    // nothing: an answer with more records than its budget is refused whole.
    static bool readList(QByteArray &body, QList<Derived> &out, QString *error)
    {
        Budget budget(recordBudget(body.size()));
        if (body.size() >= parallelBytes() && readListInPieces(body, out, budget))
            return true;
        // Read whole, the parser keeps about four bytes per token of the
        // answer (a list of zeros: four times its size). A list of records
        // this long is always cut into pieces; one that cannot be is one
        // enormous record or no list of records at all.
        if (body.size() > kWholeReadBytes) {
            if (budget.over())
                return overBudget(budget, error);
            if (error)
                *error = QStringLiteral("the answer is not a list of records that can be read in pieces");
            return false;
        }
        // Pieces cut inside a text may have counted records that are not
        // there: the whole read decides, with its own count.
        budget.reset();
        QList<Derived> records;
        TextArena arena(std::min<qsizetype>(body.size() / 2, 64 * 1024 * 1024));
        Target target{&records, &arena, &budget};
        if (!json::readList(body, schema(), &appendRecord, &target, error))
            return false;
        if (budget.over())
            return overBudget(budget, error);
        out = std::move(records);
        return true;
    }
    // The fuzzer makes every answer long enough to be read in pieces, and the
    // pieces short.
    static void setParallelBytesForTesting(qsizetype bytes) { parallelBytes() = bytes; }
    static void setPieceBytesForTesting(qsizetype bytes) { pieceBytes() = bytes; }
    // Over bytes readable up to capacity (at least size + ReadAhead), e.g. a mapped file.
    static bool readList(std::string_view bytes, size_t capacity, QList<Derived> &out, QString *error)
    {
        Budget budget(recordBudget(qsizetype(bytes.size())));
        QList<Derived> records;
        TextArena arena(std::min<qsizetype>(qsizetype(bytes.size()) / 2, 64 * 1024 * 1024));
        Target target{&records, &arena, &budget};
        if (!json::readList(bytes, capacity, schema(), &appendRecord, &target, error))
            return false;
        if (budget.over())
            return overBudget(budget, error);
        out = std::move(records);
        return true;
    }

    [[nodiscard]] QJsonObject toJson() const
    {
        QJsonObject object;
        for (int i = 0; i < N; ++i) {
            const QString key = QString::fromLatin1(Derived::Keys[i].data(), qsizetype(Derived::Keys[i].size()));
            if (Derived::Rules[i] == json::Rule::Raw) {
                const auto raw = m_texts.utf8(i);
                QByteArray wrapped = QByteArray("[") + QByteArray(raw.data(), qsizetype(raw.size())) + "]";
                QByteArray padded = wrapped;
                auto node = json::parse(padded, nullptr);
                object.insert(key, node && !node->items.empty() ? json::toQJsonValue(node->items.front())
                                                               : QJsonValue(QJsonValue::Null));
            } else if (m_texts.has(i)) {
                object.insert(key, m_texts.text(i));
            } else {
                object.insert(key, QJsonValue::Null);
            }
        }
        return object;
    }

    // The written form with its keys in order (Qt's objects sort their keys).
    [[nodiscard]] QByteArray toJsonText() const
    {
        std::string out = "{";
        for (int i = 0; i < N; ++i) {
            if (i)
                out += ',';
            out += json::quoteJson(Derived::Keys[i]);
            out += ':';
            if (Derived::Rules[i] == json::Rule::Raw)
                out += m_texts.utf8(i);
            else if (m_texts.has(i))
                out += json::quoteJson(m_texts.utf8(i));
            else
                out += "null";
        }
        out += '}';
        return QByteArray::fromStdString(out);
    }

    // A field by its position in the written order.
    [[nodiscard]] std::optional<QString> value(int field) const { return m_texts.optional(field); }
    // A field's UTF-8 bytes without a copy (empty when absent), for passes over whole lists.
    [[nodiscard]] std::string_view fieldUtf8(int field) const
    {
        return m_texts.has(field) ? m_texts.utf8(field) : std::string_view{};
    }

    bool operator==(const ListRecord &other) const { return m_texts == other.m_texts; }

protected:
    static qsizetype &recordFloor()
    {
        static qsizetype records = kRecordFloor;
        return records;
    }
    static qsizetype &recordAllowance()
    {
        static qsizetype bytes = kRecordAllowance;
        return bytes;
    }
    // Long answers are read on two cores at once: a 200k-movie category
    // decodes in about half the time.
    static qsizetype &parallelBytes()
    {
        static qsizetype bytes = 4 * 1024 * 1024;
        return bytes;
    }
    // They are read a piece at a time, so the parser's buffers (four bytes
    // per token) are a piece's size, not the answer's.
    static qsizetype &pieceBytes()
    {
        static qsizetype bytes = 1024 * 1024;
        return bytes;
    }

    // Records counted across the threads reading one answer; past the
    // budget none is kept, and the answer is refused once read.
    class Budget
    {
    public:
        explicit Budget(qsizetype limit) : m_limit(limit) {}
        [[nodiscard]] bool take() { return m_used.fetch_add(1, std::memory_order_relaxed) < m_limit; }
        [[nodiscard]] bool over() const { return m_used.load(std::memory_order_relaxed) > m_limit; }
        [[nodiscard]] qsizetype limit() const { return m_limit; }
        void reset() { m_used.store(0, std::memory_order_relaxed); }

    private:
        std::atomic<qsizetype> m_used{0};
        qsizetype m_limit;
    };
    static bool overBudget(const Budget &budget, QString *error)
    {
        if (error)
            *error = QStringLiteral("the answer holds more than %1 records for its size").arg(budget.limit());
        return false;
    }

    // Where records are gathered: a list, their texts in an arena's blocks.
    struct Target
    {
        QList<Derived> *records;
        TextArena *arena;
        Budget *budget;
    };

    // False when the answer cannot be cut (or a piece does not read): the
    // caller then reads the whole as usual.
    static bool readListInPieces(QByteArray &body, QList<Derived> &out, Budget &budget)
    {
        const json::ListPieces pieces(body, pieceBytes());
        if (pieces.count() < 2)
            return false;
        // The calling thread reads pieces from the first on, straight into the
        // list; a worker reads from the last back, each piece into a list of
        // its own, until they meet. A thread kept waiting for a core (theirs
        // are background threads) so leaves more of the work to the other.
        std::mutex claims;
        size_t front = 0;
        size_t back = pieces.count();
        std::atomic<bool> failed{false};
        // Texts take about a third of an answer's bytes.
        const qsizetype blockBytes = std::min<qsizetype>(body.size() / 8, 16 * 1024 * 1024);
        auto readBack = [&] {
            lowerThisThreadPriority();
            json::ListReader reader(pieces.longest());
            TextArena arena(blockBytes);
            std::vector<QList<Derived>> lists; // last piece first
            while (!failed.load(std::memory_order_relaxed)) {
                size_t i = 0;
                {
                    const std::lock_guard lock(claims);
                    if (front >= back)
                        break;
                    i = --back;
                }
                QList<Derived> records;
                if (!lists.empty())
                    records.reserve(lists.back().size() + lists.back().size() / 8);
                Target target{&records, &arena, &budget};
                if (!pieces.read(i, reader, schema(), &appendRecord, &target)) {
                    failed.store(true, std::memory_order_relaxed);
                    break;
                }
                lists.push_back(std::move(records));
            }
            return lists;
        };
        QFuture<std::vector<QList<Derived>>> later = QtConcurrent::run(readBack);

        QList<Derived> records;
        {
            json::ListReader reader(pieces.longest());
            TextArena arena(blockBytes);
            Target target{&records, &arena, &budget};
            while (!failed.load(std::memory_order_relaxed)) {
                size_t i = 0;
                {
                    const std::lock_guard lock(claims);
                    if (front >= back)
                        break;
                    i = front++;
                }
                if (!pieces.read(i, reader, schema(), &appendRecord, &target)) {
                    failed.store(true, std::memory_order_relaxed);
                    break;
                }
                if (i == 0) {
                    // Room for the whole list, estimated from the first piece.
                    records.reserve(std::min(qsizetype(double(records.size()) / pieces.shareUpTo(0) * 1.05) + 16,
                                             budget.limit() + 1));
                    adviseLargeBlock(records.data(), size_t(records.capacity()) * sizeof(Derived));
                }
            }
        }
        std::vector<QList<Derived>> rest = later.takeResult();
        if (failed.load(std::memory_order_relaxed) || budget.over())
            return false;
        qsizetype total = records.size();
        for (const auto &list : rest)
            total += list.size();
        records.reserve(total);
        for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
            records.append(std::move(*it));
            *it = QList<Derived>();
        }
        out = std::move(records);
        return true;
    }

    static void appendRecord(void *context, const json::FieldSlots &fields)
    {
        auto *target = static_cast<Target *>(context);
        if (!target->budget->take())
            return;
        Derived record;
        record.m_texts = PackedTexts<N>(fields, *target->arena);
        target->records->append(std::move(record));
    }
    static json::ListSchema schema()
    {
        return {Derived::Keys.data(), Derived::Rules.data(), N};
    }
    [[nodiscard]] QString plain(int i) const { return m_texts.text(i); }
    [[nodiscard]] std::optional<QString> optional(int i) const { return m_texts.optional(i); }

    PackedTexts<N> m_texts;
};

} // namespace orvane
