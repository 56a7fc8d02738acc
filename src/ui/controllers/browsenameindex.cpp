/*
 * Keeps the lower-cased names end to end in one string, each closed by a separator, so one forward
 * search covers the whole list. m_starts holds where each name begins, plus the end of the text:
 * "Ab" and "c" give the starts 0, 3 and 5. A hit's position is turned back into a row through
 * these starts.
 */
#include "browsenameindex.h"

#include <QStringMatcher>

#include <numeric>

namespace orvane {

namespace {
constexpr QChar kSeparator{u'\0'};
}

void BrowseNameIndex::clear()
{
    m_text.clear();
    m_starts.assign(1, 0);
}

void BrowseNameIndex::reserve(qsizetype names, qsizetype characters)
{
    m_starts.reserve(size_t(names) + 1);
    m_text.reserve(characters + names);
}

void BrowseNameIndex::append(const QString &name)
{
    m_text += name.toLower();
    m_text += kSeparator;
    // Measured after lower-casing, which can change a name's length, so the next start stays
    // right.
    m_starts.push_back(m_text.size());
}

std::vector<int> BrowseNameIndex::match(QStringView loweredQuery) const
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

    const QStringView text(m_text);
    const QChar single = loweredQuery.size() == 1 ? loweredQuery.front() : QChar();
    const QStringMatcher matcher(loweredQuery, Qt::CaseSensitive);
    qsizetype from = 0;
    int row = 0;
    while (row < count) {
        const qsizetype hit = loweredQuery.size() == 1 ? text.indexOf(single, from)
                                                       : matcher.indexIn(text, from);
        if (hit < 0)
            break;
        // Hits only move forward, so the row is found by walking on.
        while (m_starts[size_t(row) + 1] <= hit)
            ++row;
        rows.push_back(row);
        // Going on at the next name lists a row once, however often it matches. With starts 0, 3
        // and 5, "c" hits at 3, the walk reaches row 1, and the search ends at 5.
        from = m_starts[size_t(row) + 1];
        ++row;
    }
    return rows;
}

std::vector<int> BrowseNameIndex::matchEach(QStringView loweredQuery) const
{
    std::vector<int> rows;
    const QStringView text(m_text);
    for (int row = 0; row < size(); ++row) {
        const qsizetype begin = m_starts[size_t(row)];
        // The 1 taken off keeps the separator out of the name.
        const QStringView name = text.sliced(begin, m_starts[size_t(row) + 1] - 1 - begin);
        if (name.contains(loweredQuery))
            rows.push_back(row);
    }
    return rows;
}

} // namespace orvane
