#include "core/state/nameindex.h"

#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {

namespace {
constexpr QChar kSeparator{u'\0'};

// First position at or after from where needle (two units or more) starts.
// Eight places are tested at once by their first and last unit, and only
// where both agree is the middle compared: one pass over the text whatever
// the query, with almost no false starts.
qsizetype findFrom(const char16_t *text, qsizetype size, qsizetype from, const char16_t *needle,
                   qsizetype length)
{
    qsizetype i = from;
    const size_t middleBytes = size_t(length - 2) * sizeof(char16_t);
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(short(needle[0]));
    const __m128i last = _mm_set1_epi16(short(needle[length - 1]));
    for (; i + length - 1 + 8 <= size; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + length - 1));
        auto mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first),
                                                             _mm_cmpeq_epi16(b, last))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            const qsizetype pos = i + bit / 2;
            if (std::memcmp(text + pos + 1, needle + 1, middleBytes) == 0)
                return pos;
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; i + length <= size; ++i) {
        if (text[i] == needle[0] && text[i + length - 1] == needle[length - 1]
            && std::memcmp(text + i + 1, needle + 1, middleBytes) == 0)
            return i;
    }
    return -1;
}
} // namespace

void NameIndex::clear()
{
    m_text.clear();
    m_starts.assign(1, 0);
}

void NameIndex::reserve(qsizetype names, qsizetype characters)
{
    m_starts.reserve(size_t(names) + 1);
    m_text.reserve(characters + names);
}

void NameIndex::squeeze()
{
    m_text.squeeze();
    m_starts.shrink_to_fit();
}

void NameIndex::append(const QString &name)
{
    m_text += name.toLower();
    m_text += kSeparator;
    m_starts.push_back(m_text.size());
}

std::vector<int> NameIndex::match(QStringView loweredQuery) const
{
    std::vector<int> rows;
    const int count = size();
    if (loweredQuery.isEmpty()) {
        rows.resize(size_t(count));
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    // A separator inside the query would let a match run across two names.
    if (loweredQuery.contains(kSeparator))
        return matchEach(loweredQuery);

    const qsizetype length = loweredQuery.size();
    const auto *query = reinterpret_cast<const char16_t *>(loweredQuery.utf16());
    const auto *chars = reinterpret_cast<const char16_t *>(m_text.utf16());
    const qsizetype size = m_text.size();
    const auto find = [&](qsizetype from) -> qsizetype {
        if (length == 1)
            return QStringView(m_text).indexOf(loweredQuery.front(), from);
        return findFrom(chars, size, from, query, length);
    };
    qsizetype from = 0;
    int row = 0;
    while (row < count) {
        const qsizetype hit = find(from);
        if (hit < 0)
            break;
        // Hits only move forward, so the row is found by walking on.
        while (m_starts[size_t(row) + 1] <= hit)
            ++row;
        rows.push_back(row);
        from = m_starts[size_t(row) + 1];
        ++row;
    }
    return rows;
}

std::vector<int> NameIndex::matchEach(QStringView loweredQuery) const
{
    std::vector<int> rows;
    const QStringView text(m_text);
    for (int row = 0; row < size(); ++row) {
        const qsizetype begin = m_starts[size_t(row)];
        const QStringView name = text.sliced(begin, m_starts[size_t(row) + 1] - 1 - begin);
        if (name.contains(loweredQuery))
            rows.push_back(row);
    }
    return rows;
}

} // namespace orvane
