#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reading provider JSON while keeping what Qt's JSON classes lose: whether a
// number was written as an integer or as a real (5 versus 5.0), which decides
// the text a record keeps. Built on simdjson's on-demand parser so that a
// 60 MB answer is read without building a document tree first.
namespace orvane::json {

enum class Kind : quint8 { Missing, Null, Bool, Number, String, Object, Array };

struct Member;

// A decoded value, small answers only (details, guide). Texts are UTF-8.
struct Node
{
    Kind kind{Kind::Missing};
    std::string text; // String: its content; Number, Bool: canonical text
    std::vector<Member> members; // Object, in answer order
    std::vector<Node> items;                           // Array

    // The last member with that key wins, as with any JSON object reader.
    [[nodiscard]] const Node *find(std::string_view key) const;
    [[nodiscard]] bool isObject() const { return kind == Kind::Object; }
    [[nodiscard]] bool isArray() const { return kind == Kind::Array; }
    [[nodiscard]] bool isNullOrMissing() const { return kind == Kind::Missing || kind == Kind::Null; }
};

struct Member
{
    std::string key;
    Node value;
};

// Compact JSON text of a node (objects and arrays that land in a text field).
[[nodiscard]] std::string compactJson(const Node &node);

// The value's text form: strings as they are, numbers in their canonical
// text, booleans as true/false, containers as compact JSON; missing and null
// give "null" (the plain text form of list records).
[[nodiscard]] std::string plainText(const Node &node);
// The account text rule: missing, null, empty or "null" in any case give no value.
[[nodiscard]] std::optional<QString> accountText(const Node &node);
[[nodiscard]] bool isNullWord(std::string_view text);

// Canonical texts of JSON numbers: integers as written ("-0" reads 0), reals
// in their shortest round-trip form with the decimal part always written.
[[nodiscard]] std::string realText(double value);
// Validates a JSON number token and gives its canonical text; nullopt when
// the token is not a JSON number.
[[nodiscard]] std::optional<std::string> numberText(std::string_view token);

// The most values (objects, lists, texts, numbers… each counting one) one
// decoded answer may hold; real details and guides hold a few hundred.
inline constexpr size_t MaxNodes = 100000;
// The fuzzers make the budget small enough for their short inputs to reach it.
void setMaxNodesForTesting(size_t nodes);

// Parses a whole answer. The buffer may grow by simdjson's padding (never copied
// when it already has room). Fails on invalid JSON or trailing content, and on
// an answer of more than MaxNodes values, as a whole.
[[nodiscard]] std::optional<Node> parse(QByteArray &bytes, QString *error);

// Node view of a Qt JSON value (stored records). Integral doubles read as
// integers, since Qt does not keep that distinction.
[[nodiscard]] Node fromQJsonValue(const QJsonValue &value);
[[nodiscard]] QJsonValue toQJsonValue(const Node &node);

// A JSON text literal for text (quotes and escapes added).
[[nodiscard]] std::string quoteJson(std::string_view text);

// How a list record turns one JSON value into its field.
enum class Rule : quint8 {
    Plain,   // plain text form: always a value, "null" for missing or null
    Account, // account text rule: no value for missing, null, empty, "null"
    Raw,     // kept as received: compact JSON text of the value, "null" when missing
};

// The fields of one list record as the reader hands them over: UTF-8 views
// valid only during the callback.
struct FieldSlots
{
    static constexpr int MaxFields = 16;
    std::string_view text[MaxFields];
    bool present[MaxFields]{};
};

struct ListSchema
{
    const std::string_view *keys;
    const Rule *rules;
    int count;
};

using RecordSink = void (*)(void *context, const FieldSlots &fields);

// Bytes the parser may read past the end of the text it is given.
inline constexpr size_t ReadAhead = 64;

// Streams a top-level JSON list of objects into records, one sink call per
// element in order. Fails as a whole (false, error set) when the answer is not
// valid JSON, not a list, or holds an element that is not an object.
bool readList(QByteArray &bytes, const ListSchema &schema, RecordSink sink, void *context,
              QString *error);
// The same over bytes the caller keeps readable up to capacity (at least
// size + ReadAhead), e.g. a mapped file.
bool readList(std::string_view bytes, size_t capacity, const ListSchema &schema, RecordSink sink,
              void *context, QString *error);

// Reads list after list with one parser, so that its buffers are allocated and
// touched once rather than once per list.
class ListReader
{
public:
    // capacity: the longest text expected, to size the buffers once.
    explicit ListReader(size_t capacity = 0);
    ~ListReader();
    ListReader(const ListReader &) = delete;
    ListReader &operator=(const ListReader &) = delete;

    bool read(std::string_view bytes, size_t capacity, const ListSchema &schema, RecordSink sink, void *context,
              QString *error);

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};

// A long list cut into pieces of about pieceBytes at record boundaries
// ("},{"), each read in place as a list of its own: brackets are written over
// the commas around it while it is read and put back after, so the text is
// never copied and a parser's buffers stay the size of one piece. Between two
// pieces, a few records are copied out and read from the copy: a piece's
// reader reads a little past its end, and those bytes must not be ones that
// another thread is writing. Pieces may so be read at once on several threads,
// each with its own reader. A cut may fall inside a text or a nested value;
// the piece then does not read, and the caller reads the whole list instead,
// which gives the same records or the error.
class ListPieces
{
public:
    // bytes stays the caller's and must outlive this; it may grow by the
    // parser's read-ahead room. No pieces when it cannot be cut.
    ListPieces(QByteArray &bytes, qsizetype pieceBytes);

    [[nodiscard]] size_t count() const { return m_pieces.size(); }
    [[nodiscard]] size_t longest() const { return m_longest; }
    // The share of the text up to the end of piece i, for estimates.
    [[nodiscard]] double shareUpTo(size_t i) const;
    // Reads piece i, then the records copied out after it, in order. The
    // bytes are as they were once it returns.
    bool read(size_t i, ListReader &reader, const ListSchema &schema, RecordSink sink, void *context) const;

private:
    struct Piece
    {
        qsizetype begin; // the list's start or the comma before the piece
        qsizetype end;   // the comma after the piece or the list's last byte
        QByteArray after; // the records up to the next piece, as a list
    };
    char *m_data{nullptr};
    qsizetype m_size{0};
    size_t m_readable{0};
    size_t m_longest{0};
    std::vector<Piece> m_pieces;
};

// The same rules applied to a stored (Qt JSON) object.
void readObject(const QJsonObject &object, const ListSchema &schema, FieldSlots &fields,
                std::string (&scratch)[FieldSlots::MaxFields]);

} // namespace orvane::json
