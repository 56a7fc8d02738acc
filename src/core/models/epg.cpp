/*
 * Turns a short guide answer into entries and, separately, decodes their Base64 texts for display.
 * Reading the list leaves title and description encoded; decodeGuideText() later passes one
 * through a strict Base64 step and then a UTF-8 check.
 */
#include "core/models/epg.h"

#include "core/models/detailreader.h"

#include <QStringDecoder>

namespace orvane {

EpgModel EpgModel::fromNode(const json::Node &node)
{
    // The reader needs a flag to refer to, but plain() does not set it: a missing key just becomes
    // "null".
    bool ok = true;
    const json::DetailReader r(node, ok);
    // Filled by position in the order EpgModel declares its members; all are QString, so a swap
    // would compile unnoticed.
    return {r.plain("id"), r.plain("epg_id"), r.plain("title"), r.plain("lang"), r.plain("start"),
            r.plain("end"), r.plain("description"), r.plain("channel_id"),
            r.plain("start_timestamp"), r.plain("stop_timestamp")};
}

namespace {

int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    // Also reached for '=', so padding anywhere but the end refuses the text.
    return -1;
}

// Strict: the lenient decoders skip blanks and stray characters, which turns
// plain-text titles ("Late Movie Night") into bytes that may pass as UTF-8.
std::optional<QByteArray> strictBase64(const QString &text)
{
    const qsizetype n = text.size();
    if (n % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    if (n >= 1 && text.at(n - 1) == u'=')
        padding = (n >= 2 && text.at(n - 2) == u'=') ? 2 : 1;
    QByteArray out;
    out.reserve(n / 4 * 3);
    quint32 group = 0;
    for (qsizetype i = 0; i < n - padding; ++i) {
        const int value = base64Value(text.at(i).unicode());
        if (value < 0)
            return std::nullopt;
        group = (group << 6) | quint32(value);
        // Four characters make 24 bits, three bytes: "TWFu" gives 0x4D616E, "Man". A padded last
        // group does not get here and is finished below.
        if (i % 4 == 3) {
            out.append(char(group >> 16)).append(char(group >> 8)).append(char(group));
            group = 0;
        }
    }
    // Two characters hold 12 bits, one byte and four spare: "TQ==" is 0x4D0 and gives "M", while
    // "TR==" is 0x4D1 and is refused.
    if (padding == 2) {
        if (group & 0xF) // bits that no byte carries must be zero
            return std::nullopt;
        out.append(char(group >> 4));
    } else if (padding == 1) {
        if (group & 0x3)
            return std::nullopt;
        out.append(char(group >> 10)).append(char(group >> 2));
    }
    return out;
}

} // namespace

QString decodeGuideText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const auto bytes = strictBase64(text);
    if (!bytes)
        return QString();
    // Keeps a leading byte-order mark as text: the bytes are shown as sent.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                     | QStringDecoder::Flag::ConvertInitialBom);
    // The QString type matters: decode() returns a lazy object, and with auto the error check
    // would run before any decoding.
    QString decoded = decoder.decode(*bytes);
    if (decoder.hasError())
        return QString();
    return decoded;
}

// All or nothing: one entry that is not an object refuses the answer, while an empty list is a
// valid result.
std::optional<QList<EpgModel>> EpgModel::listFromJsonBytes(QByteArray &body, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<QList<EpgModel>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    auto node = json::parse(body, error);
    if (!node)
        return std::nullopt;
    if (!node->isObject())
        return fail(QStringLiteral("the answer is not an object"));
    const json::Node *listings = node->find("epg_listings");
    if (!listings || !listings->isArray())
        return fail(QStringLiteral("\"epg_listings\" is not a list"));
    QList<EpgModel> out;
    out.reserve(qsizetype(listings->items.size()));
    for (const json::Node &item : listings->items) {
        if (!item.isObject())
            return fail(QStringLiteral("a guide entry is not an object"));
        out.append(fromNode(item));
    }
    return out;
}

} // namespace orvane
