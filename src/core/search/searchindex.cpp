/*
 * Folds names into one byte buffer and finds the rows whose words begin with the words typed.
 * Names and typed text go through the same foldInto(), so matching is plain byte comparison.
 * append() builds the buffer row by row; search() then sifts rows, has rank() grade each one and
 * groups the matches by grade. SearchQuery cuts the typed text into words and tells when a longer
 * query can reuse the rows of an earlier one.
 */
#include "core/search/searchindex.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace orvane {

namespace {

using searchfold::kSoftBreak;

// Bytes above 0x7F make up each multi-byte letter, so none can be mistaken for a break or the
// closing '\0'. For example 'д' (U+0434) becomes 0xD0 0xB4.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Letters that carry their accent in the letter itself, so that no
// decomposition takes it off: typed without it on any keyboard.
const char *plainSpelling(char32_t c)
{
    // Only lower-case forms are listed because foldInto() folds case first: 'Ø' arrives here as
    // 'ø'.
    switch (c) {
    case U'ß': return "ss";
    case U'æ': return "ae";
    case U'œ': return "oe";
    case U'ø': return "o";
    case U'ł': return "l";
    case U'đ': return "d";
    case U'ð': return "d";
    case U'þ': return "th";
    case U'ı': return "i";
    case U'ħ': return "h";
    default: return nullptr;
    }
}

// Both kinds let a new word start after them, but only ' ' stops a match: startsWith() steps over
// kSoftBreak.
bool isBreak(char c) { return c == ' ' || c == kSoftBreak; }

void foldInto(std::string &out, QStringView name)
{
    // out may already hold earlier names, so "nothing written yet" is measured from here and not
    // from an empty buffer.
    const size_t begin = out.size();
    // Whether a break is owed before the next letter, and which.
    char pending = 0;
    // A break is written only once a letter follows it, which drops breaks at either end of the
    // name and joins runs into one.
    const auto letter = [&](auto &&appendLetter) {
        if (pending && out.size() > begin)
            out += pending;
        pending = 0;
        appendLetter();
    };
    // A space outranks punctuation whichever comes first: "Spider - Man" folds to "spider man"
    // with a single ' '.
    const auto breakWith = [&](char kind) {
        if (kind == ' ' || pending == 0)
            pending = kind;
    };

    bool ascii = true;
    for (QChar ch : name) {
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // This shortcut must give the same bytes as the general path below, since an ASCII query such
    // as "pokemon" has to meet "Pokémon", which takes the other path.
    if (ascii) {
        for (QChar ch : name) {
            const char16_t u = ch.unicode();
            if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
                letter([&] { out += char(u); });
            else if (u >= 'A' && u <= 'Z')
                letter([&] { out += char(u - 'A' + 'a'); });
            else if (u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v')
                breakWith(' ');
            else
                breakWith(kSoftBreak);
        }
        return;
    }

    // Compatibility decomposition splits 'é' into 'e' and a combining accent, which the switch
    // below then drops. It also turns forms such as '²' into plain '2'.
    const QString decomposed = name.toString().normalized(QString::NormalizationForm_KD);
    const QStringView text(decomposed);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format: // joiners and direction marks inside words
            // Skipped without owing a break, so an accent or joiner does not split the word around
            // it.
            continue;
        default:
            break;
        }
        if (QChar::isLetterOrNumber(c)) {
            const char32_t lower = QChar::toCaseFolded(c);
            if (const char *plain = plainSpelling(lower))
                letter([&] { out += plain; });
            else
                letter([&] { appendUtf8(out, lower); });
        } else if (QChar::isSpace(c)) {
            breakWith(' ');
        } else {
            breakWith(kSoftBreak);
        }
    }
}

// Whether word begins at pos of the folded text, punctuation inside the name
// passed over ("spiderman" at "spider\x01man"). end: where the match ended.
bool startsWith(const char *text, size_t pos, const std::string &word, size_t *end)
{
    // No length check is needed: the name's '\0' is neither a soft break nor a byte of any word,
    // so the comparison fails there at the latest.
    size_t i = pos;
    for (size_t j = 0; j < word.size();) {
        const char c = text[i];
        if (c == kSoftBreak) {
            ++i;
            continue;
        }
        if (c != word[j])
            return false;
        ++i;
        ++j;
    }
    if (end)
        *end = i;
    return true;
}

} // namespace

std::string searchfold::fold(QStringView name)
{
    std::string out;
    foldInto(out, name);
    return out;
}

SearchQuery SearchQuery::parse(QStringView text)
{
    SearchQuery query;
    // Cut before folding, so a huge paste costs no more than kMaxChars characters of work.
    const std::string folded = searchfold::fold(text.left(kMaxChars));
    std::string word;
    for (char c : folded) {
        if (c == ' ') {
            if (!word.empty() && int(query.words.size()) < kMaxWords)
                query.words.push_back(std::move(word));
            // Needed after the move too, as a moved-from string has no guaranteed content.
            word.clear();
        } else if (c != kSoftBreak) {
            // Soft breaks are dropped, joining the parts: "a&e" becomes the one word "ae", which
            // still matches the name's "a\x01e".
            word += c;
        }
    }
    if (!word.empty() && int(query.words.size()) < kMaxWords)
        query.words.push_back(std::move(word));
    return query;
}

bool SearchQuery::narrows(const SearchQuery &before) const
{
    // An empty query finds no rows, so its result cannot serve as a starting set. The check also
    // keeps the subtraction below from wrapping.
    if (before.isEmpty() || words.size() < before.words.size())
        return false;
    const size_t last = before.words.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        if (words[i] != before.words[i])
            return false;
    }
    // Only the last earlier word may have grown: "spi" to "spider man" narrows, while "spider man"
    // to "spiders man" does not.
    return words[last].compare(0, before.words[last].size(), before.words[last]) == 0;
}

void SearchIndex::reserve(qsizetype names, qsizetype bytes)
{
    // One extra start marks the end of the last name, and one extra byte per name holds its '\0'.
    // Both sizes are estimates; the buffers still grow if exceeded.
    m_starts.reserve(size_t(names) + 1);
    m_text.reserve(size_t(bytes + names));
}

void SearchIndex::append(QStringView name)
{
    foldInto(m_text, name);
    m_text += '\0';
    // Each call adds one row even when nothing was folded, so row numbers follow the order of
    // calls. Offsets are 32-bit, which limits the whole buffer to under 4 GiB.
    m_starts.push_back(uint32_t(m_text.size()));
}

void SearchIndex::squeeze()
{
    // Worth calling only after the last append(), since a later one may have to grow the buffers
    // again.
    m_text.shrink_to_fit();
    m_starts.shrink_to_fit();
}

size_t SearchIndex::memoryBytes() const
{
    return sizeof(*this) + m_text.capacity() + m_starts.capacity() * sizeof(uint32_t);
}

SearchIndex::Rank SearchIndex::rank(int row, const SearchQuery &query) const
{
    if (query.isEmpty() || row < 0 || row >= size())
        return None;
    const char *text = m_text.data();
    const size_t begin = m_starts[size_t(row)];
    // With "Up" and "A&E" the starts are 0, 3 and 7, so row 1 runs from 3 up to its '\0' at 6.
    const size_t stop = m_starts[size_t(row) + 1] - 1; // the name's '\0'
    if (begin == stop)
        return None;

    // Every word must begin some word of the name; the first such place is
    // enough to know.
    for (const std::string &word : query.words) {
        // Each word searches from the start of the name, so two typed words may match the same
        // place: "man man" passes here for "Man" and drops to AnyOrder below.
        bool found = false;
        for (size_t p = begin; p < stop && !found; ++p) {
            if ((p == begin || isBreak(text[p - 1])) && !isBreak(text[p]) && text[p] == word[0])
                found = startsWith(text, p, word, nullptr);
        }
        if (!found)
            return None;
    }

    // In order: each word at the first word start after the previous word's
    // match (taking the earliest never loses a later fit).
    size_t cursor = begin;
    for (const std::string &word : query.words) {
        bool found = false;
        for (size_t p = cursor; p < stop && !found; ++p) {
            size_t end = 0;
            if ((p == begin || isBreak(text[p - 1])) && !isBreak(text[p]) && text[p] == word[0]
                && startsWith(text, p, word, &end)) {
                // May lie inside a word; the word-start test then moves on to the next one.
                cursor = end;
                found = true;
            }
        }
        if (!found)
            return AnyOrder;
    }

    // The whole name: the words typed are all its letters, breaks aside.
    size_t i = begin;
    for (const std::string &word : query.words) {
        for (char c : word) {
            while (i < stop && isBreak(text[i]))
                ++i;
            if (i >= stop || text[i] != c)
                return InOrder;
            ++i;
        }
    }
    while (i < stop && isBreak(text[i]))
        ++i;
    // Letters left over mean the name is longer than what was typed: "bat" gives InOrder for
    // "Batman", "batman" gives Whole.
    return i == stop ? Whole : InOrder;
}

SearchIndex::Found SearchIndex::search(const SearchQuery &query, const std::vector<int> *candidates,
                                       const std::function<bool(int)> &allowed) const
{
    Found found;
    if (query.isEmpty())
        return found;
    std::vector<int> buckets[2]; // in order, any order; whole names go straight to ranked
    const auto look = [&](int row) {
        const Rank r = rank(row, query);
        // The rules are asked last, so only for rows that match. Refused rows are missing from
        // inOrder as well, so narrowing from it holds only while the rules stay the same.
        if (r == None || (allowed && !allowed(row)))
            return;
        found.inOrder.push_back(row);
        if (r == Whole)
            found.ranked.push_back(row);
        else
            buckets[r == InOrder ? 0 : 1].push_back(row);
    };
    // Candidates must come in list order, because inOrder and the order within each rank simply
    // follow the order of visiting.
    if (candidates) {
        for (int row : *candidates) {
            if (row >= 0 && row < size())
                look(row);
        }
    } else {
        // Most names do not hold the first word's first letter at a word
        // start at all: find those cheaply before ranking.
        const char first = query.words.front()[0];
        const char *text = m_text.data();
        const int count = size();
        for (int row = 0; row < count; ++row) {
            const size_t begin = m_starts[size_t(row)];
            const size_t stop = m_starts[size_t(row) + 1] - 1;
            // Looks for the byte anywhere in the name, so a hit proves nothing yet and rank()
            // decides; a miss rules the row out.
            const void *hit = stop > begin ? std::memchr(text + begin, first, stop - begin) : nullptr;
            if (hit)
                look(row);
        }
    }
    found.ranked.reserve(found.inOrder.size());
    // Whole names are already in ranked, so adding the in-order bucket first completes the
    // best-first order.
    for (const auto &bucket : buckets)
        found.ranked.insert(found.ranked.end(), bucket.begin(), bucket.end());
    return found;
}

} // namespace orvane
