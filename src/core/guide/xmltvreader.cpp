#include "core/guide/xmltvreader.h"

#include "core/util/providerzone.h"

#include <QDateTime>
#include <QHash>

#include <expat.h>
#include <zlib.h>

#include <cstring>
#include <deque>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVANE_XMLTV_BLOCKS 1
#endif

namespace orvane {

namespace {

// Bytes of XML inflated and handed to expat at a time.
constexpr int kInflatePiece = 64 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool digits(std::string_view s, size_t at, size_t count, int *value)
{
    if (at + count > s.size())
        return false;
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    *value = v;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool sameName(const XML_Char *name, const char *wanted)
{
    return std::strcmp(name, wanted) == 0;
}

} // namespace

namespace {

bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool dateExists(int year, int month, int day)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    return day <= kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

// "+0100" or "+01:00" (also "-"), in seconds east of UTC.
std::optional<qint64> offsetOf(std::string_view rest)
{
    int oh = 0, om = 0;
    if (rest.empty() || (rest[0] != '+' && rest[0] != '-') || !digits(rest, 1, 2, &oh))
        return std::nullopt;
    if (rest.size() == 5) {
        if (!digits(rest, 3, 2, &om))
            return std::nullopt;
    } else if (rest.size() != 6 || rest[3] != ':' || !digits(rest, 4, 2, &om)) {
        return std::nullopt;
    }
    if (oh > 14 || om > 59)
        return std::nullopt;
    return qint64(oh * 3600 + om * 60) * (rest[0] == '-' ? -1 : 1);
}

} // namespace

std::optional<qint64> parseXmltvTime(std::string_view text, WallClock &clock)
{
    text = trimmed(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 4, &year) || !digits(text, 4, 2, &month) || !digits(text, 6, 2, &day)
        || !digits(text, 8, 2, &hour) || !digits(text, 10, 2, &minute))
        return std::nullopt;
    size_t at = 12;
    if (digits(text, 12, 2, &second))
        at = 14;
    if (!dateExists(year, month, day) || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const qint64 naive = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    const std::string_view rest = trimmed(text.substr(at));
    if (rest.empty())
        return clock.toUtc(naive);
    if (rest == "Z" || rest == "UTC" || rest == "GMT")
        return naive;
    const std::optional<qint64> offset = offsetOf(rest);
    if (!offset)
        return std::nullopt;
    return naive - *offset;
}

std::optional<qint64> parseXmltvTime(std::string_view text, const QTimeZone &zone)
{
    WallClock clock(zone);
    return parseXmltvTime(text, clock);
}

namespace {
void XMLCALL onCharacters(void *user, const XML_Char *s, int len);
} // namespace

struct XmltvReader::Parsing
{
    XML_Parser parser{nullptr};
    z_stream z{};
    bool zReady{false};
    bool zEnded{false};
    bool memberEnded{false}; // a gzip member ended; another may follow
    GuideBuilder *builder{nullptr};
    WallClock clock{QTimeZone()};

    int depth{0};
    bool rootSeen{false};
    bool rootIsGuide{false};
    bool refusedEntity{false};
    bool tooDeep{false};
    bool tooLong{false};
    // Where in the XML the last element began or ended: the parser has
    // taken in everything since without finishing a piece of markup.
    qint64 lastEventAt{0};
    // Where bytes that were not UTF-8 were replaced, in the XML as parsed;
    // a programme spanning one of them is left out.
    std::deque<qint64> damagedAt;
    qint64 programmeFrom{0};

    // The programme being read.
    bool inProgramme{false};
    int channel{-1};
    std::optional<qint64> start;
    qint64 stop{-1};
    std::string title, description, category;
    bool hasTitle{false}, hasDescription{false}, hasCategory{false};
    std::string *capture{nullptr};
    int captureDepth{0};

    std::optional<qint64> timeOf(const char *text)
    {
        return parseXmltvTime(text, clock);
    }

    qint64 here() const { return qint64(XML_GetCurrentByteIndex(parser)); }

    // Whether a replaced byte lies in [from, to); forgets those before from.
    bool damagedBetween(qint64 from, qint64 to)
    {
        while (!damagedAt.empty() && damagedAt.front() < from)
            damagedAt.pop_front();
        return !damagedAt.empty() && damagedAt.front() < to;
    }

    // Between two elements lies at most one piece of markup or text of the
    // limit's size; a larger one refuses the document even when it ended
    // within the piece handed over.
    bool markElement()
    {
        const qint64 at = here();
        const bool within = at - lastEventAt <= XmltvReader::kMaxTokenBytes;
        lastEventAt = at;
        if (!within) {
            tooLong = true;
            XML_StopParser(parser, XML_FALSE);
        }
        return within;
    }

    void startElement(const XML_Char *name, const XML_Char **atts)
    {
        ++depth;
        if (!markElement())
            return;
        if (depth > XmltvReader::kMaxDepth) {
            tooDeep = true;
            XML_StopParser(parser, XML_FALSE);
            return;
        }
        if (depth == 1) {
            rootSeen = true;
            rootIsGuide = sameName(name, "tv");
            if (!rootIsGuide)
                XML_StopParser(parser, XML_FALSE);
            return;
        }
        if (depth == 2) {
            if (!sameName(name, "programme"))
                return;
            inProgramme = true;
            programmeFrom = lastEventAt;
            channel = -1;
            start.reset();
            stop = -1;
            hasTitle = hasDescription = hasCategory = false;
            title.clear();
            description.clear();
            category.clear();
            const char *channelAttr = nullptr;
            const char *startAttr = nullptr;
            const char *stopAttr = nullptr;
            for (const XML_Char **a = atts; a[0]; a += 2) {
                if (sameName(a[0], "channel"))
                    channelAttr = a[1];
                else if (sameName(a[0], "start"))
                    startAttr = a[1];
                else if (sameName(a[0], "stop"))
                    stopAttr = a[1];
            }
            channel = channelAttr ? builder->channelFor(channelAttr) : -1;
            if (channel >= 0 && startAttr) {
                start = timeOf(startAttr);
                if (stopAttr) {
                    const std::optional<qint64> s = timeOf(stopAttr);
                    stop = s ? *s : -1;
                }
            }
            return;
        }
        if (depth == 3 && inProgramme && channel >= 0 && !capture) {
            // The first of each: a guide may give a title per language.
            if (sameName(name, "title") && !hasTitle) {
                capture = &title;
                hasTitle = true;
            } else if (sameName(name, "desc") && !hasDescription) {
                capture = &description;
                hasDescription = true;
            } else if (sameName(name, "category") && !hasCategory) {
                capture = &category;
                hasCategory = true;
            }
            captureDepth = depth;
            // Text is reported only while one is taken: the layout between
            // elements is most of what a guide's text events would be.
            if (capture)
                XML_SetCharacterDataHandler(parser, onCharacters);
        }
    }

    void endElement()
    {
        if (!markElement()) {
            --depth;
            return;
        }
        if (capture && depth == captureDepth) {
            capture = nullptr;
            XML_SetCharacterDataHandler(parser, nullptr);
        }
        if (depth == 2 && inProgramme) {
            inProgramme = false;
            if (channel < 0)
                builder->add(-1, 0, 0, {}, {}, {});
            // One whose bytes were not UTF-8 is not what the provider meant:
            // better none than a garbled title.
            else if (start && !damagedBetween(programmeFrom, lastEventAt + 1))
                builder->add(channel, *start, stop, trimmed(title), trimmed(description), trimmed(category));
        }
        --depth;
    }

    // Texts of elements inside a title are its text too: markup is never kept.
    void characters(const XML_Char *s, int len)
    {
        if (capture && capture->size() < size_t(GuideBuilder::kMaxText))
            capture->append(s, size_t(len));
    }
};

namespace {

void XMLCALL onStart(void *user, const XML_Char *name, const XML_Char **atts)
{
    static_cast<XmltvReader::Parsing *>(user)->startElement(name, atts);
}

void XMLCALL onEnd(void *user, const XML_Char *)
{
    static_cast<XmltvReader::Parsing *>(user)->endElement();
}

void XMLCALL onCharacters(void *user, const XML_Char *s, int len)
{
    static_cast<XmltvReader::Parsing *>(user)->characters(s, len);
}

// A guide has no use for entities: any declaration, internal or external,
// general or parameter, stops the reading before it can be used.
void XMLCALL onEntityDeclaration(void *user, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                                 const XML_Char *, const XML_Char *, const XML_Char *)
{
    auto *p = static_cast<XmltvReader::Parsing *>(user);
    p->refusedEntity = true;
    XML_StopParser(p->parser, XML_FALSE);
}

} // namespace

XmltvReader::XmltvReader(GuideBuilder *builder, QTimeZone zone, QByteArray contentEncoding)
    : m_p(std::make_unique<Parsing>())
    , m_contentEncoding(contentEncoding.trimmed().toLower())
{
    m_p->builder = builder;
    m_p->clock = WallClock(std::move(zone));
    m_p->parser = XML_ParserCreate(nullptr);
    XML_SetUserData(m_p->parser, m_p.get());
    XML_SetElementHandler(m_p->parser, onStart, onEnd);
    XML_SetEntityDeclHandler(m_p->parser, onEntityDeclaration);
    // No external DTD or parameter entity is ever read (expat fetches nothing
    // by itself; this also keeps it from parsing them).
    XML_SetParamEntityParsing(m_p->parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmltvReader::~XmltvReader()
{
    if (m_p->zReady)
        inflateEnd(&m_p->z);
    XML_ParserFree(m_p->parser);
}

void XmltvReader::stop(Outcome outcome, QString problem)
{
    if (m_outcome != Outcome::Reading)
        return;
    m_outcome = outcome;
    m_problem = std::move(problem);
}

void XmltvReader::setExpectedSize(qint64 bodyBytes)
{
    // Any header can claim 2^60 bytes: only a length the guide may really
    // reach is worth taking room for.
    m_expectedSize = bodyBytes > 0 && bodyBytes <= m_maxXmlBytes ? bodyBytes : 0;
}

bool XmltvReader::feed(const char *data, qint64 size)
{
    if (m_outcome != Outcome::Reading)
        return false;
    if (size <= 0)
        return true;
    if (!m_started) {
        m_started = true;
        const auto first = uchar(data[0]);
        const bool gzipMagic = first == 0x1f && (size < 2 || uchar(data[1]) == 0x8b);
        const bool announced = m_contentEncoding == "gzip" || m_contentEncoding == "x-gzip"
            || m_contentEncoding == "deflate";
        // Trust the bytes over the header: a body announced as compressed that
        // starts like XML is read as XML.
        m_gzip = gzipMagic || (announced && first != '<' && !isSpace(char(first)) && first != 0xef);
        // A compressed guide is about eight times larger as XML. Both factors
        // are at most the byte budget, so the product cannot overflow.
        if (m_expectedSize > 0)
            m_p->builder->reserveFor(std::min(m_maxXmlBytes, m_expectedSize * (m_gzip ? 8 : 1)));
        if (m_gzip) {
            // 15 + 32: gzip or zlib, told by the header.
            m_p->zReady = inflateInit2(&m_p->z, 15 + 32) == Z_OK;
            if (!m_p->zReady) {
                stop(Outcome::Refused, QStringLiteral("cannot inflate"));
                return false;
            }
        }
    }
    return m_gzip ? inflateAndParse(data, size) : parse(data, size, false);
}

namespace {

// Bytes handed to expat at a time: the limits are checked between pieces.
constexpr qint64 kParsePiece = 64 * 1024;
constexpr char kReplacement[] = "\xef\xbf\xbd"; // U+FFFD

// The length of the UTF-8 sequence at p (n bytes left): 1 to 4; 0 when it is
// not UTF-8 or is a control character XML forbids; -1 when it is the valid
// beginning of a sequence cut off by the end of the piece.
int sequenceAt(const uchar *p, qint64 n)
{
    const uchar c = p[0];
    if (c < 0x80)
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ? 0 : 1;
    int length = 0;
    uchar low = 0x80, high = 0xbf; // the second byte's range
    if (c >= 0xc2 && c <= 0xdf) {
        length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
        if (c == 0xe0)
            low = 0xa0;
        else if (c == 0xed)
            high = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
        if (c == 0xf0)
            low = 0x90;
        else if (c == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (i >= n)
            return -1;
        const uchar lo = i == 1 ? low : 0x80;
        const uchar hi = i == 1 ? high : 0xbf;
        if (p[i] < lo || p[i] > hi)
            return 0;
    }
    return length;
}

// How many bytes from p are plain ASCII text, eight at a time.
qint64 asciiRun(const uchar *p, qint64 n)
{
    qint64 i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        // A byte of 0x80 or more, or below 0x20: look closer.
        const quint64 high = word & 0x8080808080808080ULL;
        const quint64 control = (word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL;
        if (high | control)
            break;
    }
    return i;
}

#ifdef ORVANE_XMLTV_BLOCKS

// Greek, Arabic and accented Latin guides have a byte outside ASCII every few
// bytes: checked one sequence at a time, that cost a sixth of the reading.
// These check 16 bytes at a time with table lookups on nibbles (the method of
// Keiser and Lemire): each byte against the one to three before it.
constexpr char kTooShort = 1 << 0;     // a lead not followed by a continuation
constexpr char kTooLong = 1 << 1;      // a continuation after ASCII
constexpr char kOverlong3 = 1 << 2;
constexpr char kTooLarge = 1 << 3;     // above U+10FFFF
constexpr char kSurrogate = 1 << 4;
constexpr char kOverlong2 = 1 << 5;
constexpr char kTooLarge1000 = 1 << 6;
constexpr char kOverlong4 = 1 << 6;
constexpr char kTwoConts = char(1 << 7); // unless a three or four byte lead asks for it
constexpr char kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("ssse3"))) inline __m128i highNibbles(__m128i v)
{
    return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0f));
}

// How many bytes from p, in whole blocks of 16, hold nothing that is not UTF-8
// or is a control character XML forbids; the last sequence in them may go on
// after them. p starts a sequence.
__attribute__((target("ssse3"))) qint64 checkedBlocks(const uchar *p, qint64 n)
{
    const __m128i byte1High = _mm_setr_epi8(
        kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts, kTwoConts,
        kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
        kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
    const __m128i byte1Low = _mm_setr_epi8(
        kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000);
    const __m128i byte2High = _mm_setr_epi8(
        kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort, kTooShort);
    const __m128i below20 = _mm_set1_epi8(0x1f);
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    __m128i previous = _mm_setzero_si128();
    qint64 i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i layout = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(in, tab), _mm_cmpeq_epi8(in, lf)),
                                            _mm_cmpeq_epi8(in, cr));
        const __m128i control = _mm_andnot_si128(layout, _mm_cmpeq_epi8(_mm_min_epu8(in, below20), in));
        // No branch for ASCII blocks: in text that changes script every few
        // words it would be mispredicted, and pairs of ASCII bytes flag nothing.
        const __m128i prev1 = _mm_alignr_epi8(in, previous, 15);
        const __m128i pairFaults = _mm_and_si128(
            _mm_and_si128(_mm_shuffle_epi8(byte1High, highNibbles(prev1)),
                          _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, _mm_set1_epi8(0x0f)))),
            _mm_shuffle_epi8(byte2High, highNibbles(in)));
        const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(in, previous, 14), _mm_set1_epi8(char(0xe0 - 0x80)));
        const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(in, previous, 13), _mm_set1_epi8(char(0xf0 - 0x80)));
        const __m128i must23 = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(char(0x80)));
        const __m128i error = _mm_or_si128(control, _mm_xor_si128(must23, pairFaults));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xffff)
            break;
        previous = in;
    }
    return i;
}

#endif

// Where the sequence that may run across position at begins: at, or the lead
// of up to three bytes before it.
qint64 sequenceStartBefore(const uchar *p, qint64 at)
{
    for (qint64 k = 1; k <= 3 && at - k >= 0; ++k) {
        const uchar c = p[at - k];
        if (c >= 0xc0)
            return at - k;
        if (c < 0x80)
            break;
    }
    return at;
}

// How many bytes from p are known to be whole, allowed UTF-8 sequences
// without looking at them one by one.
qint64 knownGood(const uchar *p, qint64 n)
{
#ifdef ORVANE_XMLTV_BLOCKS
    static const bool blocks = __builtin_cpu_supports("ssse3");
    if (blocks)
        return sequenceStartBefore(p, checkedBlocks(p, n));
#endif
    Q_UNUSED(p);
    Q_UNUSED(n);
    return 0;
}

} // namespace

bool XmltvReader::decideEncoding(bool last)
{
    // The declaration is read from the first bytes; until they tell, they wait.
    const QByteArray &head = m_head;
    qsizetype at = head.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const QByteArray decl("<?xml");
    const qsizetype seen = std::min<qsizetype>(head.size() - at, decl.size());
    const bool mayDeclare = head.mid(at, seen) == decl.left(seen);
    if (head.startsWith("\xfe\xff") || head.startsWith("\xff\xfe")) {
        m_utf8 = Utf8::Trusted; // UTF-16: expat's own business
        return true;
    }
    if (!mayDeclare) {
        m_utf8 = Utf8::Checked;
        return true;
    }
    const qsizetype close = head.indexOf("?>");
    if (close < 0 && !last && head.size() < 512)
        return false;
    const QByteArray declaration = head.mid(at, close < 0 ? head.size() : close).toLower();
    const qsizetype enc = declaration.indexOf("encoding");
    QByteArray name;
    if (enc >= 0) {
        qsizetype quote = enc + 8;
        while (quote < declaration.size() && declaration[quote] != '"' && declaration[quote] != '\'')
            ++quote;
        if (quote < declaration.size()) {
            const qsizetype end = declaration.indexOf(declaration[quote], quote + 1);
            name = declaration.mid(quote + 1, end < 0 ? -1 : end - quote - 1).trimmed();
        }
    }
    m_utf8 = (name.isEmpty() || name == "utf-8" || name == "utf8") ? Utf8::Checked : Utf8::Trusted;
    return true;
}

bool XmltvReader::parse(const char *data, qint64 size, bool last)
{
    if (m_utf8 == Utf8::Undecided) {
        m_head.append(data, size);
        if (!decideEncoding(last))
            return true;
        const QByteArray head = std::exchange(m_head, QByteArray());
        return parseChecked(head.constData(), head.size(), last);
    }
    return parseChecked(data, size, last);
}

bool XmltvReader::parseChecked(const char *data, qint64 size, bool last)
{
    // expat reads an unfinished piece of markup again from its start on every
    // call: small pieces are gathered first, or a long comment arriving a few
    // bytes at a time would cost its length times the number of calls.
    const auto hand = [this](const char *p, qint64 n) {
        return m_utf8 == Utf8::Checked ? parseUtf8(p, n) : parsePiece(p, n, false);
    };
    if (!m_pending.isEmpty()) {
        const qint64 take = std::min(size, kParsePiece - m_pending.size());
        m_pending.append(data, take);
        data += take;
        size -= take;
        if (m_pending.size() >= kParsePiece || last) {
            const QByteArray gathered = std::exchange(m_pending, QByteArray());
            if (!hand(gathered.constData(), gathered.size()))
                return false;
        }
    }
    while (size >= kParsePiece) {
        if (!hand(data, kParsePiece))
            return false;
        data += kParsePiece;
        size -= kParsePiece;
    }
    if (size > 0) {
        if (!last) {
            m_pending.reserve(kParsePiece);
            m_pending.append(data, size);
            return true;
        }
        if (!hand(data, size))
            return false;
    }
    if (!last)
        return true;
    if (!m_carry.isEmpty()) {
        // A sequence the document ended in the middle of.
        m_carry.clear();
        m_p->damagedAt.push_back(m_fed);
        if (!parsePiece(kReplacement, 3, false))
            return false;
    }
    return parsePiece(nullptr, 0, true);
}

bool XmltvReader::parseUtf8(const char *data, qint64 size)
{
    // A sequence cut by the last piece is completed by this one's first bytes.
    QByteArray joined;
    if (!m_carry.isEmpty()) {
        joined = std::exchange(m_carry, QByteArray());
        joined.append(data, size);
        data = joined.constData();
        size = joined.size();
    }
    const auto *p = reinterpret_cast<const uchar *>(data);
    QByteArray clean; // made only once a byte has to be replaced
    qint64 copiedUpTo = 0;
    qint64 i = knownGood(p, size);
    qint64 end = size;
    while (i < size) {
        i += asciiRun(p + i, size - i);
        if (i >= size)
            break;
        const int length = sequenceAt(p + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        if (length < 0) {
            // The rest of it comes with the next piece.
            m_carry = QByteArray(data + i, size - i);
            end = i;
            break;
        }
        if (clean.isNull())
            clean.reserve(size + 64);
        clean.append(data + copiedUpTo, i - copiedUpTo);
        m_p->damagedAt.push_back(m_fed + clean.size());
        clean.append(kReplacement, 3);
        ++i;
        copiedUpTo = i;
    }
    if (clean.isNull())
        return parsePiece(data, end, false);
    clean.append(data + copiedUpTo, end - copiedUpTo);
    return parsePiece(clean.constData(), clean.size(), false);
}

bool XmltvReader::parsePiece(const char *data, qint64 size, bool last)
{
    m_xmlBytes += size;
    if (m_xmlBytes > m_maxXmlBytes) {
        stop(Outcome::Refused, QStringLiteral("the guide is larger than %1 bytes").arg(m_maxXmlBytes));
        return false;
    }
    m_fed += size;
    if (XML_Parse(m_p->parser, data, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK) {
        // expat reads a piece of markup again from its start each time more
        // of it arrives: one without end would cost time by its square.
        if (m_fed - m_p->lastEventAt <= kMaxTokenBytes)
            return true;
        m_p->tooLong = true;
    }
    const XML_Error code = XML_GetErrorCode(m_p->parser);
    if (m_p->tooLong) {
        stop(Outcome::Refused,
             QStringLiteral("the guide holds one piece of markup or text larger than %1 bytes").arg(kMaxTokenBytes));
    } else if (m_p->refusedEntity) {
        stop(Outcome::Refused, QStringLiteral("the guide declares entities"));
    } else if (m_p->tooDeep) {
        stop(Outcome::Refused, QStringLiteral("the guide is nested deeper than %1 levels").arg(kMaxDepth));
    } else if (m_p->rootSeen && !m_p->rootIsGuide) {
        stop(Outcome::NotAGuide, QStringLiteral("the answer is XML but not a guide"));
    } else if (code == XML_ERROR_UNKNOWN_ENCODING || code == XML_ERROR_INCORRECT_ENCODING) {
        stop(Outcome::Refused, QStringLiteral("the guide's encoding cannot be read"));
    } else {
        const QString where = QStringLiteral("line %1: %2")
                                  .arg(XML_GetCurrentLineNumber(m_p->parser))
                                  .arg(QString::fromUtf8(XML_ErrorString(code)));
        stop(m_p->rootSeen ? Outcome::Broken : Outcome::NotAGuide,
             m_p->rootSeen ? QStringLiteral("the guide breaks off at ") + where
                           : QStringLiteral("the answer is not XML (") + where + QLatin1Char(')'));
    }
    return false;
}

bool XmltvReader::inflateAndParse(const char *data, qint64 size)
{
    z_stream &z = m_p->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    char out[kInflatePiece];
    // Until the input is used up and inflate has nothing more to give.
    for (;;) {
        if (m_p->zEnded)
            return true; // anything after the compressed guide is not read
        if (m_p->memberEnded) {
            // Another gzip member follows, as concatenated files do; it may
            // begin in this piece or in the next one.
            if (z.avail_in == 0)
                return true;
            if (inflateReset(&z) != Z_OK) {
                stop(Outcome::Broken, QStringLiteral("the compressed guide is damaged"));
                return false;
            }
            m_p->memberEnded = false;
        }
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = kInflatePiece;
        const int result = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = kInflatePiece - qint64(z.avail_out);
        if (produced > 0 && !parse(out, produced, false))
            return false;
        if (result == Z_STREAM_END) {
            m_p->memberEnded = true;
            continue;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            // Bytes after a whole document (padding some servers add) end it.
            if (m_p->rootSeen && m_p->depth == 0) {
                m_p->zEnded = true;
                return true;
            }
            stop(m_p->rootSeen ? Outcome::Broken : Outcome::NotAGuide,
                 QStringLiteral("the compressed guide is damaged"));
            return false;
        }
        if (z.avail_in == 0 && z.avail_out > 0)
            return true;
        if (result == Z_BUF_ERROR && produced == 0)
            return true;
    }
}

XmltvReader::Outcome XmltvReader::finish()
{
    if (m_outcome != Outcome::Reading)
        return m_outcome;
    if (!m_started) {
        stop(Outcome::NotAGuide, QStringLiteral("the answer is empty"));
        return m_outcome;
    }
    if (m_gzip && !m_p->zEnded && !m_p->memberEnded && m_p->rootSeen) {
        stop(Outcome::Broken, QStringLiteral("the compressed guide breaks off"));
        return m_outcome;
    }
    if (!parse(nullptr, 0, true))
        return m_outcome;
    if (!m_p->rootSeen || !m_p->rootIsGuide)
        stop(Outcome::NotAGuide, QStringLiteral("the answer is not a guide"));
    else
        m_outcome = Outcome::Complete;
    return m_outcome;
}

} // namespace orvane
