#include "core/guide/xmltvreader.h"

#include <QDateTime>
#include <QHash>

#include <expat.h>
#include <zlib.h>

#include <cstring>
#include <string>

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

std::optional<qint64> parseXmltvTime(std::string_view text, const QTimeZone &zone)
{
    text = trimmed(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 4, &year) || !digits(text, 4, 2, &month) || !digits(text, 6, 2, &day)
        || !digits(text, 8, 2, &hour) || !digits(text, 10, 2, &minute))
        return std::nullopt;
    size_t at = 12;
    if (digits(text, 12, 2, &second))
        at = 14;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const qint64 naive = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    std::string_view rest = trimmed(text.substr(at));
    if (rest.empty()) {
        if (!zone.isValid())
            return naive;
        // Read in the provider's zone, summer time included.
        const QDateTime local(QDate(year, month, day), QTime(hour, minute, std::min(second, 59)), zone);
        return local.isValid() ? std::optional<qint64>(local.toSecsSinceEpoch()) : std::nullopt;
    }
    if (rest == "Z" || rest == "UTC" || rest == "GMT")
        return naive;
    int oh = 0, om = 0;
    if ((rest[0] != '+' && rest[0] != '-') || rest.size() != 5 || !digits(rest, 1, 2, &oh) || !digits(rest, 3, 2, &om)
        || oh > 14 || om > 59)
        return std::nullopt;
    const qint64 offset = (oh * 3600 + om * 60) * (rest[0] == '-' ? -1 : 1);
    return naive - offset;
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
    GuideBuilder *builder{nullptr};
    QTimeZone zone;

    int depth{0};
    bool rootSeen{false};
    bool rootIsGuide{false};
    bool refusedEntity{false};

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
        return parseXmltvTime(text, zone);
    }

    void startElement(const XML_Char *name, const XML_Char **atts)
    {
        ++depth;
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
        if (capture && depth == captureDepth) {
            capture = nullptr;
            XML_SetCharacterDataHandler(parser, nullptr);
        }
        if (depth == 2 && inProgramme) {
            inProgramme = false;
            if (channel < 0)
                builder->add(-1, 0, 0, {}, {}, {});
            else if (start)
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
    m_p->zone = std::move(zone);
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
        // A compressed guide is about eight times larger as XML.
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

bool XmltvReader::parse(const char *data, qint64 size, bool last)
{
    m_xmlBytes += size;
    if (m_xmlBytes > m_maxXmlBytes) {
        stop(Outcome::Refused, QStringLiteral("the guide is larger than %1 bytes").arg(m_maxXmlBytes));
        return false;
    }
    if (XML_Parse(m_p->parser, data, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK)
        return true;
    const XML_Error code = XML_GetErrorCode(m_p->parser);
    if (m_p->refusedEntity) {
        stop(Outcome::Refused, QStringLiteral("the guide declares entities"));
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
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = kInflatePiece;
        const int result = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = kInflatePiece - qint64(z.avail_out);
        if (produced > 0 && !parse(out, produced, false))
            return false;
        if (result == Z_STREAM_END) {
            // Another gzip member may follow, as concatenated files do.
            if (z.avail_in > 0 && inflateReset(&z) == Z_OK)
                continue;
            m_p->zEnded = true;
            return true;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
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
    if (m_gzip && !m_p->zEnded && m_p->rootSeen) {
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
