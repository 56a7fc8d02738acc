#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvane {

// Names folded for forgiving search: lower case, accents dropped, letters and
// digits of every script kept. Spaces end a word; other punctuation and
// symbols leave no trace but begin a new word, so "Spider-Man" is found by
// "spiderman" and by "man", and "A&E" by "ae" and "a&e".
namespace searchfold {
// The bytes the index keeps: UTF-8 of the folded letters, ' ' between words,
// kSoftBreak where punctuation stood. Never ends or begins with a break.
inline constexpr char kSoftBreak = '\x01';
[[nodiscard]] std::string fold(QStringView name);
} // namespace searchfold

// What the viewer typed, folded like the names and cut into words. Words
// beyond a few dozen, or text beyond a screenful, are not looked at: no name
// would match them anyway and they must not cost more than a short query.
struct SearchQuery
{
    std::vector<std::string> words; // no breaks inside
    [[nodiscard]] bool isEmpty() const { return words.empty(); }
    // Every name this query matches is also matched by before: the typed
    // text only grew (the last word longer, or words added).
    [[nodiscard]] bool narrows(const SearchQuery &before) const;
    [[nodiscard]] static SearchQuery parse(QStringView text);

    static constexpr int kMaxWords = 32;
    static constexpr int kMaxChars = 512;
};

// The folded names of one list, in one buffer, built once (off the interface
// thread) and then only read, from any thread.
class SearchIndex
{
public:
    // Ranked best first; None: no match.
    enum Rank { Whole, InOrder, AnyOrder, None };

    void reserve(qsizetype names, qsizetype bytes);
    // A null or unusable name is kept as empty: it matches nothing.
    void append(QStringView name);
    void squeeze();

    [[nodiscard]] int size() const { return int(m_starts.size()) - 1; }
    // What the index holds in memory (buffers as reserved).
    [[nodiscard]] size_t memoryBytes() const;

    [[nodiscard]] Rank rank(int row, const SearchQuery &query) const;

    struct Found
    {
        std::vector<int> ranked;  // whole names, then words in order, then the rest; list order within each
        std::vector<int> inOrder; // the same rows in list order (what a longer query may narrow)
    };
    // Rows matching query. candidates: only these rows (in list order) are
    // looked at, as when the query narrows an earlier one. allowed: a row it
    // refuses is left out (none: every row is allowed). An empty query finds
    // nothing: the screen shows its own empty view then.
    [[nodiscard]] Found search(const SearchQuery &query, const std::vector<int> *candidates = nullptr,
                               const std::function<bool(int)> &allowed = {}) const;

private:
    std::string m_text;              // folded names, each followed by '\0'
    std::vector<uint32_t> m_starts{0}; // m_starts[i]: where name i begins; one more marks the end
};

} // namespace orvane
