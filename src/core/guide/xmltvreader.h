#pragma once

#include "core/guide/guidestore.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <string_view>

namespace orvane {

// The time of an XMLTV programme ("20261216083000 +0100": seconds and offset
// optional) in seconds since the epoch; a time without offset is read in zone
// (UTC when zone is not valid). No value for anything else.
std::optional<qint64> parseXmltvTime(std::string_view text, const QTimeZone &zone);

// Reads an XMLTV guide as it arrives, piece by piece, into a GuideBuilder:
// gzip (told by its first bytes or by the answer's Content-Encoding) is
// inflated on the way; the XML is read by expat with no DTD, no external
// entity and no entity declaration at all (a document declaring one is
// refused before anything in it is expanded). Nothing of the document is held
// but the programme being read.
class XmltvReader
{
public:
    enum class Outcome {
        Reading,     // more may come
        Complete,    // a whole guide was read
        Broken,      // the guide broke off or went bad: what came before is kept
        NotAGuide,   // empty, not XML, or XML that is not a guide
        Refused,     // an entity declaration, an unknown encoding, too large
    };

    XmltvReader(GuideBuilder *builder, QTimeZone zone = {}, QByteArray contentEncoding = {});
    ~XmltvReader();
    XmltvReader(const XmltvReader &) = delete;
    XmltvReader &operator=(const XmltvReader &) = delete;

    // The body's announced length: the store takes room for what it will
    // hold once, when the first bytes tell whether it is compressed.
    void setExpectedSize(qint64 bodyBytes) { m_expectedSize = bodyBytes; }
    // One piece of the body; false once reading has stopped (see outcome()).
    bool feed(const char *data, qint64 size);
    // The body has ended; gives the final outcome.
    Outcome finish();

    [[nodiscard]] Outcome outcome() const { return m_outcome; }
    // Why it stopped short, for the log (empty when complete).
    [[nodiscard]] QString problem() const { return m_problem; }
    [[nodiscard]] qint64 xmlBytes() const { return m_xmlBytes; }

    // Most bytes of XML read (after inflating) before the guide counts as too
    // large: a body that never ends stops there, compressed or not.
    static constexpr qint64 kMaxXmlBytes = 1024LL * 1024 * 1024;
    void setMaxXmlBytes(qint64 bytes) { m_maxXmlBytes = bytes; }

    struct Parsing; // expat's callbacks' view of the reader

private:
    bool parse(const char *data, qint64 size, bool last);
    bool inflateAndParse(const char *data, qint64 size);
    void stop(Outcome outcome, QString problem);

    std::unique_ptr<Parsing> m_p;
    QByteArray m_contentEncoding;
    bool m_started{false};
    bool m_gzip{false};
    qint64 m_xmlBytes{0};
    qint64 m_expectedSize{0};
    qint64 m_maxXmlBytes{kMaxXmlBytes};
    Outcome m_outcome{Outcome::Reading};
    QString m_problem;
};

} // namespace orvane
