#pragma once

#include "core/json/jsontext.h"
#include "core/util/background.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace orvane {

// The texts of one list record in a single allocation: a 200k-movie category
// costs one small block per record instead of thirteen strings.
template <int N>
class PackedTexts
{
    static_assert(N <= json::FieldSlots::MaxFields);

public:
    PackedTexts() = default;
    explicit PackedTexts(const json::FieldSlots &fields)
    {
        qsizetype total = 0;
        for (int i = 0; i < N; ++i) {
            if (fields.present[i])
                total += qsizetype(fields.text[i].size());
        }
        m_data = QByteArray(total, Qt::Uninitialized);
        char *out = m_data.data();
        quint32 offset = 0;
        for (int i = 0; i < N; ++i) {
            if (fields.present[i]) {
                m_present |= 1u << i;
                std::memcpy(out + offset, fields.text[i].data(), fields.text[i].size());
                offset += quint32(fields.text[i].size());
            }
            m_end[i] = offset;
        }
    }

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
        return m_present == other.m_present && m_end == other.m_end && m_data == other.m_data;
    }

private:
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

    // Reads a provider answer that must be a JSON list of objects. All or nothing.
    static bool readList(QByteArray &body, QList<Derived> &out, QString *error)
    {
        if (body.size() >= parallelBytes() && readListInHalves(body, out))
            return true;
        QList<Derived> records;
        if (!json::readList(body, schema(), &appendRecord, &records, error))
            return false;
        out = std::move(records);
        return true;
    }
    // The fuzzer makes every answer long enough to be read in halves.
    static void setParallelBytesForTesting(qsizetype bytes) { parallelBytes() = bytes; }
    // Over bytes readable up to capacity (at least size + 64), e.g. a mapped file.
    static bool readList(std::string_view bytes, size_t capacity, QList<Derived> &out, QString *error)
    {
        QList<Derived> records;
        if (!json::readList(bytes, capacity, schema(), &appendRecord, &records, error))
            return false;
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

    bool operator==(const ListRecord &other) const { return m_texts == other.m_texts; }

protected:
    // Long answers are read in two halves at once, one per core: a 200k-movie
    // category decodes in about half the time.
    static qsizetype &parallelBytes()
    {
        static qsizetype bytes = 4 * 1024 * 1024;
        return bytes;
    }

    // False when the cut does not fall between two records of the list (or
    // either half does not read): the caller then reads the whole as usual.
    static bool readListInHalves(QByteArray &body, QList<Derived> &out)
    {
        const qsizetype cut = json::findListSplit(body);
        if (cut < 0 || body.at(cut - 1) != ',')
            return false;
        const size_t padding = 64;
        QByteArray second;
        second.reserve(body.size() - cut + 1 + qsizetype(padding));
        second.append('[');
        second.append(body.constData() + cut, body.size() - cut);
        auto readSecond = [&second] {
            lowerThisThreadPriority();
            QList<Derived> records;
            const bool ok = json::readList(std::string_view(second.constData(), size_t(second.size())),
                                           size_t(second.capacity()), schema(), &appendRecord, &records,
                                           nullptr, true);
            return std::pair{ok, std::move(records)};
        };
        QFuture<std::pair<bool, QList<Derived>>> later = QtConcurrent::run(readSecond);
        // The first half ends where the comma was, closed by a bracket.
        if (body.capacity() < body.size() + qsizetype(padding))
            body.reserve(body.size() + qsizetype(padding));
        char *data = body.data();
        const char comma = data[cut - 1];
        data[cut - 1] = ']';
        QList<Derived> first;
        const bool firstOk = json::readList(std::string_view(data, size_t(cut)), size_t(body.capacity()),
                                            schema(), &appendRecord, &first, nullptr, true);
        data[cut - 1] = comma;
        auto rest = later.takeResult();
        if (!firstOk || !rest.first)
            return false;
        first.append(std::move(rest.second));
        out = std::move(first);
        return true;
    }

    static void appendRecord(void *context, const json::FieldSlots &fields)
    {
        Derived record;
        record.m_texts = PackedTexts<N>(fields);
        static_cast<QList<Derived> *>(context)->append(std::move(record));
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
