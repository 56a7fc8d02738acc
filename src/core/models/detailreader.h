#pragma once

#include "core/json/jsontext.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <string_view>

namespace orvane::json {

// A slideshow never gets to its twenty-first picture; a provider's list of
// millions would only cost memory.
inline constexpr qsizetype kMaxBackdrops = 20;

// Reads the fields of one detail record from a decoded object. A value of a
// kind the record cannot take marks the whole record (and its request) failed.
class DetailReader
{
public:
    DetailReader(const Node &object, bool &ok)
        : m_object(object), m_ok(ok) {}

    [[nodiscard]] std::optional<QString> text(std::string_view key) const
    {
        const Node *node = m_object.find(key);
        return node ? accountText(*node) : std::nullopt;
    }
    [[nodiscard]] QString plain(std::string_view key) const
    {
        const Node *node = m_object.find(key);
        return QString::fromStdString(node ? plainText(*node) : std::string("null"));
    }
    // A list of texts: absent or null give an empty list, as does a text when
    // textIsEmpty; elements without usable text are dropped, order kept, and
    // at most maxItems are kept.
    [[nodiscard]] QStringList textList(std::string_view key, bool textIsEmpty,
                                       qsizetype maxItems = std::numeric_limits<qsizetype>::max()) const
    {
        QStringList out;
        const Node *node = m_object.find(key);
        if (!node || node->isNullOrMissing() || (textIsEmpty && node->kind == Kind::String))
            return out;
        if (!node->isArray()) {
            m_ok = false;
            return out;
        }
        for (const Node &item : node->items) {
            if (out.size() == maxItems)
                break;
            if (auto t = accountText(item))
                out.append(*t);
        }
        return out;
    }
    // A nested object: none when absent or null (or a list, when listIsNone),
    // a record when an object, and a failure otherwise.
    template <typename T>
    [[nodiscard]] std::optional<T> object(std::string_view key, bool listIsNone) const
    {
        const Node *node = m_object.find(key);
        if (!node || node->isNullOrMissing() || (listIsNone && node->isArray()))
            return std::nullopt;
        if (!node->isObject()) {
            m_ok = false;
            return std::nullopt;
        }
        return T::fromNode(*node, m_ok);
    }
    [[nodiscard]] const Node *find(std::string_view key) const { return m_object.find(key); }
    void fail() const { m_ok = false; }

private:
    const Node &m_object;
    bool &m_ok;
};

} // namespace orvane::json
