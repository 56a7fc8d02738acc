#pragma once

#include "core/json/jsontext.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// One entry of the short programme guide. Every field has a text ("null" when
// the provider sent none); title and description stay base64 as received.
struct EpgModel
{
    QString id, epgId, title, lang, start, end, description, channelId, startTimestamp,
        stopTimestamp;

    static EpgModel fromNode(const json::Node &node);
    // The entries of a "get_short_epg" answer (its "epg_listings"), or nullopt
    // when the answer is not an object holding a list of objects there.
    static std::optional<QList<EpgModel>> listFromJsonBytes(QByteArray &body, QString *error);
    bool operator==(const EpgModel &) const = default;
};

// A guide title or description as shown: the text read as standard Base64
// (RFC 4648: its alphabet only, whole groups of four, padding only at the end,
// unused bits zero) whose bytes are well-formed UTF-8. "" for anything else,
// including the "null" of a missing field, which is valid Base64 but not UTF-8.
[[nodiscard]] QString decodeGuideText(const QString &text);

} // namespace orvane
