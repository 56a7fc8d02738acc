#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace orvane {

// The lower-cased names of a list, kept side by side in one buffer so that a
// search is a single scan instead of one call per name: a 200k-title category
// is filtered within a keystroke. Built once per list, on the worker that
// decodes it; every screen searches the same index with its own query.
// Lower-casing uses Qt's full Unicode mapping; the query is matched as one
// piece, spaces included, nothing trimmed.
class NameIndex
{
public:
    void clear();
    void reserve(qsizetype names, qsizetype characters);
    // Gives back the room reserve() took beyond what the names use.
    void squeeze();
    // An absent name (null QString) is kept as empty: it never matches a query.
    void append(const QString &name);

    [[nodiscard]] int size() const { return int(m_starts.size()) - 1; }

    // Rows whose lower-cased name contains loweredQuery, in list order. An empty
    // query matches every row.
    [[nodiscard]] std::vector<int> match(QStringView loweredQuery) const;

private:
    [[nodiscard]] std::vector<int> matchEach(QStringView loweredQuery) const;

    // Names separated by U+0000 so that no match spans two of them.
    QString m_text;
    // m_starts[i] is where name i begins; one more entry marks the end.
    std::vector<qsizetype> m_starts{0};
};

} // namespace orvane
