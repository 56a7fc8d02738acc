#pragma once

#include "core/guide/guidestore.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <string_view>

namespace orvane {

class WallClock;

// The time of an XMLTV programme ("20261216083000 +0100": seconds and offset
// optional, the offset also as "+01:00") in seconds since the epoch; a time
// without offset is read on the wall clock of zone (UTC when zone is not
// valid), by WallClock's rule for the hours the clocks change. No value for
// anything else, a date that does not exist (31 February) included, with or
// without an offset.
std::optional<qint64> parseXmltvTime(std::string_view text, const QTimeZone &zone);
std::optional<qint64> parseXmltvTime(std::string_view text, WallClock &clock);

// Reads an XMLTV guide as it arrives, piece by piece, into a GuideBuilder:
// gzip (told by its first bytes or by the answer's Content-Encoding) is
// inflated on the way; the XML is read by expat with no DTD, no external
// entity and no entity declaration at all (a document declaring one is
// refused before anything in it is expanded). Nothing of the document is held
// but the programme being read.
//
// What a hostile document can cost is bounded: nesting deeper than
// kMaxDepth, or any single piece (a comment, a tag with its attributes, a
// text) larger than kMaxTokenBytes, refuses the document, so the parser never
// rescans more than that on its way. A byte sequence that is not UTF-8 in a
// UTF-8 guide costs the programme it sits in, not the rest of the file.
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

    // The body's announced length, a hint and never trusted: the store takes
    // room for what it will hold once, when the first bytes tell whether it is
    // compressed. A length beyond the guide's byte budget is ignored.
    void setExpectedSize(qint64 bodyBytes);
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
    // A guide needs four levels (tv, programme, title, and markup in a title).
    static constexpr int kMaxDepth = 32;
    // Bytes the parser may take in without reaching the next element.
    static constexpr qint64 kMaxTokenBytes = 1024 * 1024;
    void setMaxXmlBytes(qint64 bytes) { m_maxXmlBytes = bytes; }

    struct Parsing; // expat's callbacks' view of the reader

private:
    // XML as it comes (after inflating): the declaration's encoding first.
    bool parse(const char *data, qint64 size, bool last);
    bool decideEncoding(bool last);
    bool parseChecked(const char *data, qint64 size, bool last);
    bool parseUtf8(const char *data, qint64 size);
    // One piece to expat, and the limits checked after it.
    bool parsePiece(const char *data, qint64 size, bool last);
    bool inflateAndParse(const char *data, qint64 size);
    void stop(Outcome outcome, QString problem);

    // Checked: the document is UTF-8 and bytes that are not are replaced
    // (and their programmes left out); Trusted: another encoding, expat's.
    enum class Utf8 { Undecided, Checked, Trusted };
    Utf8 m_utf8{Utf8::Undecided};
    QByteArray m_head;  // the first bytes, while the declaration is not read
    QByteArray m_carry; // a UTF-8 sequence cut at the end of the last piece
    QByteArray m_pending; // small pieces gathered for expat
    qint64 m_fed{0};    // bytes handed to expat (its byte index)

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
