#include "core/models/epg.h"

#include "core/models/detailreader.h"

namespace orvane {

EpgModel EpgModel::fromNode(const json::Node &node)
{
    bool ok = true;
    const json::DetailReader r(node, ok);
    return {r.plain("id"), r.plain("epg_id"), r.plain("title"), r.plain("lang"), r.plain("start"),
            r.plain("end"), r.plain("description"), r.plain("channel_id"),
            r.plain("start_timestamp"), r.plain("stop_timestamp")};
}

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
