/*
 * Reads JSON with simdjson's on-demand parser into text views or owned Node trees, and writes
 * trees back as compact JSON. parse() checks that the input is a single root and decodes it whole;
 * ListReader::read() walks a top-level array of objects and hands one record at a time to a sink,
 * shaped by the schema's rules. ListPieces cuts a long list into ranges that a ListReader reads
 * separately. Both routes go through readScalar() and readNode(), so a value gets the same text on
 * either. Input needs spare capacity behind its last byte, and a sink must copy the texts it wants
 * to keep.
 */
#include "core/json/jsontext.h"

#include <atomic>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace orvane::json {

namespace od = simdjson::ondemand;
using simdjson::error_code;

// ListPieces spaces its cuts and sizes its copies by ReadAhead, while the parser demands
// SIMDJSON_PADDING; if the two drifted apart, those buffers would have the wrong room, so the
// build stops instead.
static_assert(ReadAhead == simdjson::SIMDJSON_PADDING);

namespace {

// Nesting deeper than this is not a catalogue answer; refusing it keeps the
// recursive reader's stack small whatever a provider sends.
constexpr int MaxDepth = 64;

bool isWs(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A raw token from simdjson runs on to the start of the next token, so "12 ," arrives as "12 " and
// has to lose its blanks before it is compared or parsed.
std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && isWs(s.back()))
        s.remove_suffix(1);
    return s;
}

QString errorText(error_code code) { return QString::fromUtf8(simdjson::error_message(code)); }

// The parser loads whole blocks and may read up to SIMDJSON_PADDING bytes past the end. This grows
// the capacity and leaves the size alone. The reserve can move the buffer, so call it before
// taking any pointer into bytes.
bool ensurePadding(QByteArray &bytes)
{
    if (bytes.capacity() - bytes.size() < qsizetype(simdjson::SIMDJSON_PADDING))
        bytes.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    return bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
}

// A scalar or container read from the on-demand stream. Texts point into the
// input or the parser's string buffer, or into scratch.
struct Scalar
{
    // A freshly made Scalar counts as a field that was not in the record; ListReader::read()
    // relies on this when it resets its values.
    Kind kind{Kind::Missing};
    // For a string, the text without quotes and escapes; for a number, the normalised text from
    // numberText(); for a container, its compact JSON.
    std::string_view text;
    std::string_view raw; // the value as received (strings and numbers)
};

// Values a decoded tree may still take. A Node costs about 90 bytes however
// short its text: without a budget, an 8 MB answer of "[0,0,…]" becomes
// four million nodes (hundreds of megabytes).
std::atomic<size_t> &nodeBudgetSlot()
{
    static std::atomic<size_t> nodes{MaxNodes};
    // The slot is atomic because the limit can be changed while another thread starts a decode.
    return nodes;
}

// What is left for one decode. It is passed by reference through the whole recursion, so sibling
// branches draw on the same count.
struct NodeBudget
{
    // The limit is taken once, when the budget is made, so a later change of the limit does not
    // affect a decode already under way. Relaxed order is enough, since no other data depends on
    // this number.
    size_t left{nodeBudgetSlot().load(std::memory_order_relaxed)};
};

// Declared ahead because readScalar() and readNode() call each other: the first for containers,
// the second for plain values.
error_code readNode(od::value &value, Node &out, int depth, NodeBudget &budget);

// Reads a string token without unescaping when it holds no escape, which is
// nearly always: the bytes are copied straight from the validated input.
error_code readString(od::value &value, Scalar &out)
{
    std::string_view token = trimRight(value.raw_json_token());
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        return simdjson::STRING_ERROR;
    // The size check above guarantees two separate quotes, so the empty string "" gives an empty
    // inner text and not an underflow.
    const std::string_view inner = token.substr(1, token.size() - 2);
    out.kind = Kind::String;
    out.raw = token;
    if (inner.find('\\') == std::string_view::npos) {
        // Without a backslash no quote can be escaped, so a quote in the middle means the token is
        // really more than one string.
        if (inner.find('"') != std::string_view::npos)
            return simdjson::STRING_ERROR;
        out.text = inner;
        return simdjson::SUCCESS;
    }
    // The first unescaped quote must close the token.
    for (size_t i = 0; i < inner.size(); ++i) {
        // The character after a backslash belongs to the escape, so it is skipped and an escaped
        // quote is not taken for the closing one.
        if (inner[i] == '\\')
            ++i;
        else if (inner[i] == '"')
            return simdjson::STRING_ERROR;
    }
    // An odd run of backslashes at the end escapes the closing quote and leaves the string open:
    // "ab\" has a run of one and is refused, "ab\\" has a run of two and is a text ending in one
    // backslash. The inner text cannot be empty here, because a backslash was found in it.
    if (inner.back() == '\\') {
        size_t run = 0;
        for (size_t i = inner.size(); i > 0 && inner[i - 1] == '\\'; --i)
            ++run;
        if (run % 2 == 1)
            return simdjson::STRING_ERROR;
    }
    // Unescaping writes into the parser's string buffer, so this view lasts only as long as the
    // parser stays on this document.
    return value.get_string().get(out.text);
}

// Reads any value; containers are decoded into node (and given as compact text
// through scratch when asked).
error_code readScalar(od::value &value, Scalar &out, std::string &scratch, Node *container, int depth,
                      NodeBudget &budget)
{
    // Asking for the type only looks ahead at the value and does not consume it, so the branches
    // below can still read it.
    od::json_type type;
    if (auto e = value.type().get(type))
        return e;
    switch (type) {
    case od::json_type::string:
        return readString(value, out);
    case od::json_type::number: {
        // The number is taken as written and not as a double, so that numberText() can keep all
        // the digits of a long integer.
        const std::string_view token = trimRight(value.raw_json_token());
        auto text = numberText(token);
        if (!text)
            return simdjson::NUMBER_ERROR;
        // The scratch string owns the text that out points to; the caller must keep it unchanged
        // for as long as it uses out.
        scratch = std::move(*text);
        out = {Kind::Number, scratch, token};
        return simdjson::SUCCESS;
    }
    case od::json_type::boolean:
    case od::json_type::null: {
        // The type was told from the first character alone, so the whole word is compared here;
        // "trux" or "nul" ends as an error.
        const std::string_view token = trimRight(value.raw_json_token());
        if (token == "true" || token == "false")
            out = {Kind::Bool, token, token};
        else if (token == "null")
            out = {Kind::Null, token, token};
        else
            return simdjson::T_ATOM_ERROR;
        return simdjson::SUCCESS;
    }
    case od::json_type::object:
    case od::json_type::array: {
        Node local;
        // Without a container from the caller the tree lives in local and is dropped once its
        // compact text is in scratch.
        Node &node = container ? *container : local;
        if (auto e = readNode(value, node, depth, budget))
            return e;
        // The text is written anew from the tree, so blanks and escape styles of the input are
        // gone: { "a" : 1 } becomes {"a":1}. Text and raw are therefore the same for containers.
        scratch = compactJson(node);
        out = {node.kind, scratch, scratch};
        return simdjson::SUCCESS;
    }
    }
    return simdjson::INCORRECT_TYPE;
}

// Decodes one value and everything below it into out. On an error out may be left half filled, so
// callers must drop it.
error_code readNode(od::value &value, Node &out, int depth, NodeBudget &budget)
{
    // The root of parse() is depth 0, so values down to depth 64 pass and the next level is
    // refused.
    if (depth > MaxDepth)
        return simdjson::DEPTH_ERROR;
    // Containers and plain values cost one each: [1,2] takes three from the budget. The test comes
    // before the subtraction, because an unsigned count at zero would wrap to a huge one.
    if (budget.left == 0)
        return simdjson::CAPACITY;
    --budget.left;
    od::json_type type;
    if (auto e = value.type().get(type))
        return e;
    if (type == od::json_type::object) {
        od::object object;
        if (auto e = value.get_object().get(object))
            return e;
        out.kind = Kind::Object;
        for (auto fieldResult : object) {
            od::field field;
            if (auto e = std::move(fieldResult).get(field))
                return e;
            std::string_view key;
            if (auto e = field.unescaped_key().get(key))
                return e;
            // The member is added first and its value decoded in place, which saves moving
            // finished trees. The reference stays good because the recursion grows the child's own
            // lists and not this one. Repeated keys are all kept, in the order received.
            out.members.push_back(Member{std::string(key), Node{}});
            if (auto e = readNode(field.value(), out.members.back().value, depth + 1, budget))
                return e;
        }
        return simdjson::SUCCESS;
    }
    if (type == od::json_type::array) {
        od::array array;
        if (auto e = value.get_array().get(array))
            return e;
        out.kind = Kind::Array;
        for (auto itemResult : array) {
            od::value item;
            if (auto e = std::move(itemResult).get(item))
                return e;
            // As with members, the slot is made first and filled in place; an item that fails
            // leaves its empty slot behind.
            out.items.emplace_back();
            if (auto e = readNode(item, out.items.back(), depth + 1, budget))
                return e;
        }
        return simdjson::SUCCESS;
    }
    // Containers have returned above, so readScalar() takes one of its plain branches here and
    // does not call back.
    Scalar scalar;
    std::string scratch;
    if (auto e = readScalar(value, scalar, scratch, nullptr, depth, budget))
        return e;
    out.kind = scalar.kind;
    // The view may point into scratch, which ends with this call, or into the parser's buffer, so
    // the node takes a copy of its own.
    out.text = std::string(scalar.text);
    return simdjson::SUCCESS;
}

// The root must be one value with nothing but blanks after it. The on-demand
// reader stops at the end of the first value, so the rest is checked here by
// skipping the root once (structural index only, cheap) and rewinding.
error_code checkSingleRoot(od::document &doc, std::string_view bytes)
{
    std::string_view raw;
    if (auto e = doc.raw_json().get(raw))
        return e;
    // The loop runs to the end of the text proper and not into the padding, whose bytes have no
    // meaning.
    const char *end = bytes.data() + bytes.size();
    for (const char *p = raw.data() + raw.size(); p < end; ++p) {
        if (!isWs(*p))
            return simdjson::TRAILING_CONTENT;
    }
    // Taking the raw text moved the parser past the root; without the rewind the caller would have
    // nothing left to read.
    doc.rewind();
    return simdjson::SUCCESS;
}

// Lists are checked more cheaply (a 60 MB answer would pay a second pass):
// the text must end with the closing bracket, which catches every cut-off
// answer, and after reading, nothing may follow the list (checkListEnd).
error_code beginList(od::parser &parser, std::string_view bytes, size_t capacity, od::document &doc)
{
    if (bytes.empty())
        return simdjson::EMPTY;
    // The capacity counts from the first byte of bytes. Here the room can only be checked, not
    // made, because the view does not own its buffer.
    if (capacity < bytes.size() + simdjson::SIMDJSON_PADDING)
        return simdjson::INSUFFICIENT_PADDING;
    size_t last = bytes.size();
    while (last > 0 && isWs(bytes[last - 1]))
        --last;
    size_t first = 0;
    while (first < bytes.size() && isWs(bytes[first]))
        ++first;
    // Passing this test also proves that there is a byte that is not blank, so last is at least 1
    // and the look at last - 1 below stays inside the text.
    if (first >= bytes.size() || bytes[first] != '[')
        return simdjson::INCORRECT_TYPE;
    // A list cut off after a record, such as [{"a":1}, ends with a brace and is refused before a
    // single record reaches the sink.
    if (bytes[last - 1] != ']')
        return simdjson::INCOMPLETE_ARRAY_OR_OBJECT;
    return parser.iterate(bytes.data(), bytes.size(), capacity).get(doc);
}

// Once the root list has been read to its end, the parser stands on the token
// after it: only blanks may follow. (Cheaper than a pass over the structure
// before reading.)
error_code checkListEnd(od::document &doc, std::string_view bytes)
{
    std::string_view raw;
    if (auto e = doc.raw_json().get(raw))
        return e;
    const char *end = bytes.data() + bytes.size();
    for (const char *p = raw.data() + raw.size(); p < end; ++p) {
        if (!isWs(*p))
            return simdjson::TRAILING_CONTENT;
    }
    return simdjson::SUCCESS;
}

// Makes room first, since that can move the buffer, and only then lets the parser point into it.
// Until reading is over, bytes must not be changed or resized.
error_code beginDocument(od::parser &parser, QByteArray &bytes, od::document &doc)
{
    if (bytes.isEmpty())
        return simdjson::EMPTY;
    if (!ensurePadding(bytes))
        return simdjson::MEMALLOC;
    if (auto e = parser.iterate(bytes.constData(), size_t(bytes.size()), size_t(bytes.capacity())).get(doc))
        return e;
    return checkSingleRoot(doc, std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Writes one JSON string in a single fixed form, so equal texts give equal bytes. Slashes and
// characters outside ASCII are passed through as they are.
void appendEscaped(std::string &out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // Where char is signed, the bytes of a UTF-8 sequence are negative; without the cast
            // they would count as control characters and be torn apart into escapes.
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xf];
                out += hex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Appends to one shared string through the whole recursion. Members are written in their stored
// order, repeated keys included, so two trees with the same members in another order give
// different texts.
void appendCompact(std::string &out, const Node &node)
{
    switch (node.kind) {
    case Kind::Missing:
    case Kind::Null: out += "null"; break;
    // Boolean nodes carry "true" or "false" as their text, which is already valid JSON.
    case Kind::Bool: out += node.text; break;
    case Kind::Number:
        // A number beyond the double range reads as "Infinity", which is no
        // JSON: written back as a number that overflows the same way.
        if (node.text == "Infinity")
            out += "1e999";
        else if (node.text == "-Infinity")
            out += "-1e999";
        else
            out += node.text;
        break;
    case Kind::String: appendEscaped(out, node.text); break;
    case Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto &[key, value] : node.members) {
            if (!first)
                out += ',';
            first = false;
            appendEscaped(out, key);
            out += ':';
            appendCompact(out, value);
        }
        out += '}';
        break;
    }
    case Kind::Array: {
        out += '[';
        bool first = true;
        for (const auto &item : node.items) {
            if (!first)
                out += ',';
            first = false;
            appendCompact(out, item);
        }
        out += ']';
        break;
    }
    }
}

// Applies a list record's rule to one value.
void applyRule(Rule rule, const Scalar &value, int index, FieldSlots &fields)
{
    switch (rule) {
    // A plain field is present in any case; null and a missing key both turn into the word "null".
    case Rule::Plain:
        fields.present[index] = true;
        fields.text[index] = (value.kind == Kind::Missing || value.kind == Kind::Null)
                                 ? std::string_view("null")
                                 : value.text;
        return;
    // An account field counts as absent when it is missing, null, empty or the word "null" in any
    // casing, so "NULL" sent as a string is no value either. accountText() keeps the same rule for
    // nodes.
    case Rule::Account:
        if (value.kind == Kind::Missing || value.kind == Kind::Null || value.text.empty()
            || isNullWord(value.text)) {
            fields.present[index] = false;
            fields.text[index] = {};
        } else {
            fields.present[index] = true;
            fields.text[index] = value.text;
        }
        return;
    // A raw field keeps its JSON form, quotes included, so the string "5" and the number 5 stay
    // apart. A JSON null already has "null" as its raw text.
    case Rule::Raw:
        fields.present[index] = true;
        fields.text[index] = value.kind == Kind::Missing ? std::string_view("null") : value.raw;
        return;
    }
}

// Gives the position of key in the schema, or -1 for a key the schema does not ask for.
int fieldIndex(const ListSchema &schema, std::string_view key)
{
    for (int i = 0; i < schema.count; ++i) {
        if (schema.keys[i] == key)
            return i;
    }
    return -1;
}

// The raw key text without unescaping, when it holds no escape (the usual case):
// avoids copying every key of a 200k-record answer into the parser's buffer.
bool rawKey(od::field &field, const char *end, std::string_view &key)
{
    // This points just behind the opening quote, so the next quote found ends the key, unless it
    // is escaped. In that case the piece before it holds the backslash: a\"b gives a\, the
    // function returns false, and the caller takes the unescaped key instead.
    const char *start = field.key().raw();
    const void *quote = std::memchr(start, '"', size_t(end - start));
    if (!quote)
        return false;
    key = std::string_view(start, size_t(static_cast<const char *>(quote) - start));
    return key.find('\\') == std::string_view::npos;
}

} // namespace

// Searches from the back, so the last of several equal keys wins: {"a":1,"a":2} gives 2. The
// pointer belongs to this node and is void once its members change. Null means no such key.
const Node *Node::find(std::string_view key) const
{
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (it->key == key)
            return &it->value;
    }
    return nullptr;
}

std::string compactJson(const Node &node)
{
    std::string out;
    appendCompact(out, node);
    return out;
}

std::string quoteJson(std::string_view text)
{
    std::string out;
    appendEscaped(out, text);
    return out;
}

bool isNullWord(std::string_view text)
{
    // Setting bit 0x20 turns an ASCII capital into its small letter ('N' 0x4e becomes 'n' 0x6e),
    // so one comparison covers both casings.
    return text.size() == 4 && (text[0] | 0x20) == 'n' && (text[1] | 0x20) == 'u'
           && (text[2] | 0x20) == 'l' && (text[3] | 0x20) == 'l';
}

// The text of a value as a reader would show it: strings without quotes, containers as compact
// JSON, null and missing as "null".
std::string plainText(const Node &node)
{
    switch (node.kind) {
    case Kind::Missing:
    case Kind::Null: return "null";
    case Kind::Bool:
    case Kind::Number:
    case Kind::String: return node.text;
    case Kind::Object:
    case Kind::Array: return compactJson(node);
    }
    return "null";
}

std::optional<QString> accountText(const Node &node)
{
    if (node.isNullOrMissing())
        return std::nullopt;
    const std::string text = plainText(node);
    // An empty string and the word "null" sent as text are treated like no value at all.
    if (text.empty() || isNullWord(text))
        return std::nullopt;
    return QString::fromStdString(text);
}

std::string realText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Zero compares equal to minus zero, so the sign bit decides between "0.0" and "-0.0".
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";
    // Shortest digits that read back to the same double, then laid out the
    // way JavaScript-like runtimes print numbers, with ".0" for whole reals.
    char buf[64];
    // The scientific form always has one digit before the point, which makes digits and exponent
    // easy to separate: 1234.5 comes as 1.2345e+03.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, size_t(res.ptr - buf));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.')
            digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    // k is the number of digits and n the place of the decimal point counted from the first digit.
    // For 1234.5 the digits are 12345 and the exponent 3, so k is 5 and n is 4, and the point goes
    // after the fourth digit.
    const int k = int(digits.size());
    const int n = exponent + 1;
    // A whole number with up to 21 digits is written out: 1500 has digits 15 and n 4, so two zeros
    // and ".0" follow. 1e21 would need 22 digits and becomes "1e+21" below.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(size_t(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n));
        out += '.';
        out += digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // Small values keep up to five zeros behind the point: 0.00123 has n -2 and gives "0."
        // with "00" and "123". 1e-7 has n -6 and goes to the exponent form.
        out += "0.";
        out.append(size_t(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += (n - 1 >= 0) ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

// Checks the token against JSON's number grammar and gives its normal text, or no value when it is
// not a number. Integers are passed on as digits, so an id beyond 2^53 loses nothing; a token with
// a point or an exponent goes through double, so 1.50 becomes "1.5" and 1e2 becomes "100.0".
std::optional<std::string> numberText(std::string_view token)
{
    size_t i = 0;
    const size_t len = token.size();
    const bool negative = i < len && token[i] == '-';
    if (negative)
        ++i;
    if (i >= len || token[i] < '0' || token[i] > '9')
        return std::nullopt;
    const size_t intStart = i;
    // After a leading zero the integer part is over; 012 then stops at the 1 and fails the test
    // that the whole token was used.
    if (token[i] == '0') {
        ++i;
    } else {
        while (i < len && token[i] >= '0' && token[i] <= '9')
            ++i;
    }
    const size_t intEnd = i;
    bool real = false;
    if (i < len && token[i] == '.') {
        real = true;
        ++i;
        const size_t start = i;
        while (i < len && token[i] >= '0' && token[i] <= '9')
            ++i;
        // At least one digit must follow the point, so "1." is refused; the exponent below has the
        // same rule.
        if (i == start)
            return std::nullopt;
    }
    if (i < len && (token[i] == 'e' || token[i] == 'E')) {
        real = true;
        ++i;
        if (i < len && (token[i] == '+' || token[i] == '-'))
            ++i;
        const size_t start = i;
        while (i < len && token[i] >= '0' && token[i] <= '9')
            ++i;
        if (i == start)
            return std::nullopt;
    }
    if (i != len)
        return std::nullopt;
    if (!real) {
        // An integer is its own decimal text; only minus zero differs.
        if (intEnd - intStart == 1 && token[intStart] == '0')
            return std::string("0");
        return std::string(token);
    }
    double value = 0;
    auto res = std::from_chars(token.data(), token.data() + len, value);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the double range: overflow reads as infinity, underflow as zero.
        const size_t ePos = token.find_first_of("eE");
        const bool tinyExponent = ePos != std::string_view::npos && ePos + 1 < len && token[ePos + 1] == '-';
        value = tinyExponent ? (negative ? -0.0 : 0.0)
                             : (negative ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity());
    } else if (res.ec != std::errc() || res.ptr != token.data() + len) {
        return std::nullopt;
    }
    return realText(value);
}

void setMaxNodesForTesting(size_t nodes)
{
    // Zero puts the built-in limit back.
    nodeBudgetSlot() = nodes ? nodes : MaxNodes;
}

// Decodes a whole answer. The nodes own their texts, so the result outlives the parser and bytes.
// The buffer of bytes may be moved to make room for the padding.
std::optional<Node> parse(QByteArray &bytes, QString *error)
{
    od::parser parser;
    od::document doc;
    auto fail = [&](error_code e) -> std::optional<Node> {
        if (error)
            *error = errorText(e);
        return std::nullopt;
    };
    if (auto e = beginDocument(parser, bytes, doc))
        return fail(e);
    od::json_type type;
    if (auto e = doc.type().get(type))
        return fail(e);
    if (type != od::json_type::object && type != od::json_type::array) {
        // Scalar roots are never a catalogue answer.
        return fail(simdjson::INCORRECT_TYPE);
    }
    od::value root;
    if (auto e = doc.get_value().get(root))
        return fail(e);
    Node node;
    NodeBudget budget;
    if (auto e = readNode(root, node, 0, budget)) {
        // Running out of budget gets a message of its own that names the limit, which is more use
        // in a log than the parser's general text.
        if (e == simdjson::CAPACITY && error) {
            *error = QStringLiteral("the answer holds more than %1 values").arg(nodeBudgetSlot().load());
            return std::nullopt;
        }
        return fail(e);
    }
    return node;
}

bool readList(QByteArray &bytes, const ListSchema &schema, RecordSink sink, void *context,
              QString *error)
{
    // Empty input skips the padding and goes on, so that beginList() reports it as empty.
    if (!bytes.isEmpty() && !ensurePadding(bytes)) {
        if (error)
            *error = errorText(simdjson::MEMALLOC);
        return false;
    }
    return readList(std::string_view(bytes.constData(), size_t(bytes.size())), size_t(bytes.capacity()),
                    schema, sink, context, error);
}

bool readList(std::string_view bytes, size_t capacity, const ListSchema &schema, RecordSink sink,
              void *context, QString *error)
{
    // Makes a reader for this one call; whoever reads many lists can keep a ListReader and reuse
    // its parser's buffers.
    return ListReader().read(bytes, capacity, schema, sink, context, error);
}

struct ListReader::Parser
{
    od::parser parser;
};

ListReader::ListReader(size_t capacity)
    : m_parser(std::make_unique<Parser>())
{
    // A failure here shows again, as an error, when a list is read.
    if (capacity > 0 && m_parser->parser.allocate(capacity) != simdjson::SUCCESS)
        m_parser = std::make_unique<Parser>();
}

// Defined here, where Parser is a complete type, as the unique_ptr needs in order to delete it.
ListReader::~ListReader() = default;

// Reads the records in order and calls the sink once for each finished one. An error further on
// returns false but does not take back the records already delivered, so the caller must be ready
// to discard them. The texts given to the sink hold during that call.
bool ListReader::read(std::string_view bytes, size_t capacity, const ListSchema &schema, RecordSink sink,
                      void *context, QString *error)
{
    // The arrays below have MaxFields places, so a schema with more keys would write past their
    // ends.
    Q_ASSERT(schema.count <= FieldSlots::MaxFields);
    auto fail = [&](error_code e) {
        if (error)
            *error = errorText(e);
        return false;
    };
    od::document doc;
    if (auto e = beginList(m_parser->parser, bytes, capacity, doc))
        return fail(e);
    od::array array;
    if (auto e = doc.get_array().get(array))
        return fail(e);
    // Bounds the search for a key's closing quote in rawKey().
    const char *end = bytes.data() + bytes.size();
    FieldSlots fields;
    Scalar values[FieldSlots::MaxFields];
    // One string for each schema field, because the texts of a record must all stay alive until
    // its sink call. They live outside the loop so that their memory is reused from record to
    // record.
    std::string scratch[FieldSlots::MaxFields];
    std::string containerScratch;
    constexpr int MaxPositions = 32;
    int lastOrder[MaxPositions];
    // -1 means that no key is remembered for this position yet.
    std::fill(std::begin(lastOrder), std::end(lastOrder), -1);
    for (auto itemResult : array) {
        od::value item;
        if (auto e = std::move(itemResult).get(item))
            return fail(e);
        od::object object;
        if (auto e = item.get_object().get(object))
            return fail(e);
        // Clears what the last record left, so a key absent from this one reads as missing and
        // does not repeat the old value.
        for (int i = 0; i < schema.count; ++i)
            values[i] = Scalar{};
        int position = 0;
        for (auto fieldResult : object) {
            od::field field;
            if (auto e = std::move(fieldResult).get(field))
                return fail(e);
            std::string_view key;
            if (!rawKey(field, end, key)) {
                if (auto e = field.unescaped_key().get(key))
                    return fail(e);
            }
            // Providers write every record's keys in the same order: try the
            // key seen at this position in the previous record first.
            int index = position < MaxPositions ? lastOrder[position] : -1;
            if (index < 0 || schema.keys[index] != key) {
                index = fieldIndex(schema, key);
                if (position < MaxPositions)
                    lastOrder[position] = index;
            }
            ++position;
            Scalar value;
            // Each field's nested value has a budget of its own: one record
            // must not hold a tree of millions of values.
            NodeBudget budget;
            // Values of keys outside the schema are read as well, into a scratch string of their
            // own, so a malformed one still fails the list.
            if (auto e = readScalar(field.value(), value, index >= 0 ? scratch[index] : containerScratch,
                                    nullptr, 1, budget))
                return fail(e);
            if (index < 0)
                continue;
            // A string kept as received is stored as its JSON text in one
            // canonical escaping, so that stored and fresh records compare equal.
            if (schema.rules[index] == Rule::Raw && value.kind == Kind::String) {
                scratch[index] = quoteJson(value.text);
                value.raw = scratch[index];
            }
            // When a record repeats a key, the later value replaces the earlier one.
            values[index] = value;
        }
        for (int i = 0; i < schema.count; ++i)
            applyRule(schema.rules[i], values[i], i, fields);
        sink(context, fields);
    }
    // Nothing may follow the list: "[{...}],{...}]" ends with a bracket too.
    if (auto e = checkListEnd(doc, bytes))
        return fail(e);
    return true;
}

namespace {

// The comma of the first "},{" at or after from, or -1.
qsizetype findCut(const QByteArray &bytes, qsizetype from)
{
    static const QByteArray boundary("},{");
    if (from >= bytes.size())
        return -1;
    // The comma is the second byte of the pattern, so the search starts one byte early to find a
    // comma standing exactly at from. In [{"a":1},{"a":2}] the comma is at 8: a search from 8
    // starts at the brace at 7 and returns 8.
    const qsizetype at = bytes.indexOf(boundary, std::max<qsizetype>(from - 1, 0));
    return at < 0 ? -1 : at + 1;
}

} // namespace

// Notes where the list can be cut. A piece has a range of the original bytes, read in place, and a
// copy of the records between that range and the next. The gap exists because reading a range
// looks up to ReadAhead bytes past its end, and the next range's first byte is overwritten during
// its own reading.
ListPieces::ListPieces(QByteArray &bytes, qsizetype pieceBytes)
{
    // At least one byte of progress keeps the loop from standing still.
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    const qsizetype size = bytes.size();
    std::vector<Piece> pieces;
    qsizetype begin = 0;
    while (begin < size) {
        // Both ends of a range are inclusive. A cut falls on a comma between two records, and that
        // byte later stands in for a bracket.
        const qsizetype end = findCut(bytes, begin + pieceBytes);
        if (end < 0) {
            // No further cut: the last range runs to the end with the list's own closing bracket
            // and needs no copy.
            pieces.push_back({begin, size - 1, {}});
            break;
        }
        // The next piece starts past this one's read-ahead.
        const qsizetype next = findCut(bytes, end + 1 + qsizetype(ReadAhead));
        // Without a next cut the copy takes the whole rest of the list, closing bracket and
        // trailing blanks included.
        const qsizetype afterEnd = next < 0 ? size - 1 : next;
        QByteArray after;
        // The copy is read as a list of its own, so it gets its own padding.
        after.reserve(afterEnd - end + 1 + qsizetype(ReadAhead));
        after.append(bytes.constData() + end, afterEnd - end + 1);
        // The copy starts with the comma at the cut and, when another piece follows, ends with
        // that piece's comma; turned into brackets, they make it a complete list.
        after.front() = '[';
        if (next >= 0)
            after.back() = ']';
        pieces.push_back({begin, end, std::move(after)});
        if (next < 0)
            break;
        // The next range starts on the comma that closed the copy, so no record is lost or read
        // twice.
        begin = next;
    }
    // With a single piece there is nothing to gain, and the object stays without pieces. Making
    // room may move the buffer; the pieces hold offsets, so they survive it, and the pointer is
    // taken only afterwards.
    if (pieces.size() < 2 || !ensurePadding(bytes))
        return;
    m_pieces = std::move(pieces);
    // Points into the caller's bytes, which must stay alive and keep their size for as long as
    // pieces are read.
    m_data = bytes.data();
    m_size = size;
    m_readable = size_t(bytes.capacity());
    for (const Piece &piece : m_pieces)
        m_longest = std::max({m_longest, size_t(piece.end - piece.begin + 1), size_t(piece.after.size())});
}

// The part of the input up to the end of this piece's own range; the copied records behind it are
// not counted. A range ending at byte 499 of 1000 gives 0.5.
double ListPieces::shareUpTo(size_t i) const
{
    return m_size > 0 ? double(m_pieces[i].end + 1) / double(m_size) : 1.0;
}

// Reads the range first and its copied records second, so the sink sees them in list order. The
// bytes of the list are changed for a moment although the method is const. False can come after
// some records were already delivered.
bool ListPieces::read(size_t i, ListReader &reader, const ListSchema &schema, RecordSink sink, void *context) const
{
    const Piece &piece = m_pieces[i];
    const char beginByte = m_data[piece.begin];
    const char endByte = m_data[piece.end];
    // The first range begins with the list's own start and keeps it; the others begin with a
    // comma.
    if (i > 0)
        m_data[piece.begin] = '[';
    if (!piece.after.isEmpty())
        m_data[piece.end] = ']';
    // The room is counted from the start of this range, so the part of the buffer before it is
    // taken off.
    const bool ok = reader.read(std::string_view(m_data + piece.begin, size_t(piece.end - piece.begin + 1)),
                                m_readable - size_t(piece.begin), schema, sink, context, nullptr);
    // Put back before the result is looked at, so the list is whole again after a failure too.
    m_data[piece.begin] = beginByte;
    m_data[piece.end] = endByte;
    if (!ok)
        return false;
    return piece.after.isEmpty()
        || reader.read(std::string_view(piece.after.constData(), size_t(piece.after.size())),
                       size_t(piece.after.capacity()), schema, sink, context, nullptr);
}

Node fromQJsonValue(const QJsonValue &value)
{
    Node node;
    switch (value.type()) {
    case QJsonValue::Null: node.kind = Kind::Null; break;
    case QJsonValue::Undefined: node.kind = Kind::Missing; break;
    case QJsonValue::Bool:
        node.kind = Kind::Bool;
        node.text = value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        node.kind = Kind::Number;
        // Qt's variant shows whether the number is held as a 64-bit integer. Those are written
        // digit by digit, while a detour through double would round large ones and add ".0".
        const QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            node.text = std::to_string(v.toLongLong());
        else
            node.text = realText(value.toDouble());
        break;
    }
    case QJsonValue::String:
        node.kind = Kind::String;
        node.text = value.toString().toStdString();
        break;
    case QJsonValue::Array:
        node.kind = Kind::Array;
        for (const QJsonValue &item : value.toArray())
            node.items.push_back(fromQJsonValue(item));
        break;
    case QJsonValue::Object: {
        node.kind = Kind::Object;
        const QJsonObject object = value.toObject();
        // QJsonObject keeps its keys sorted, so the members come out in that order and not in the
        // order they were received.
        for (auto it = object.begin(); it != object.end(); ++it)
            node.members.push_back(Member{it.key().toStdString(), fromQJsonValue(it.value())});
        break;
    }
    }
    return node;
}

QJsonValue toQJsonValue(const Node &node)
{
    switch (node.kind) {
    case Kind::Missing:
    // QJsonValue gets null for a missing node, so the difference between the two is lost on the
    // way.
    case Kind::Null: return QJsonValue::Null;
    case Kind::Bool: return node.text == "true";
    case Kind::String: return QString::fromStdString(node.text);
    case Kind::Number: {
        // QJsonDocument holds an array or an object at its root, so the number is wrapped as in
        // [12], parsed, and taken out again.
        const QByteArray text = QByteArray::fromStdString("[" + node.text + "]");
        return QJsonDocument::fromJson(text).array().at(0);
    }
    case Kind::Array: {
        QJsonArray array;
        for (const Node &item : node.items)
            array.append(toQJsonValue(item));
        return array;
    }
    case Kind::Object: {
        QJsonObject object;
        // Inserting an equal key replaces the earlier value, so the last one wins, as in
        // Node::find().
        for (const auto &[key, value] : node.members)
            object.insert(QString::fromStdString(key), toQJsonValue(value));
        return object;
    }
    }
    return QJsonValue::Null;
}

// Fills the fields from one object already parsed by Qt, by the same rules as ListReader::read().
// The fields point into scratch, so the caller must keep both together.
void readObject(const QJsonObject &object, const ListSchema &schema, FieldSlots &fields,
                std::string (&scratch)[FieldSlots::MaxFields])
{
    for (int i = 0; i < schema.count; ++i) {
        // A key the object does not have comes back as undefined and so becomes a missing node.
        const Node node = fromQJsonValue(
            object.value(QLatin1String(schema.keys[i].data(), qsizetype(schema.keys[i].size()))));
        // A raw string is quoted with the same escaping that the list reader uses, which keeps the
        // two sources comparable byte for byte.
        if (schema.rules[i] == Rule::Raw)
            scratch[i] = node.kind == Kind::Missing ? std::string("null") : compactJson(node);
        else
            scratch[i] = node.isNullOrMissing() ? std::string() : plainText(node);
        // Text and raw can share one string, since a rule looks at just one of them and scratch
        // was filled to suit it.
        const Scalar scalar{node.kind, scratch[i], scratch[i]};
        applyRule(schema.rules[i], scalar, i, fields);
    }
}

} // namespace orvane::json
