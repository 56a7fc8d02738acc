#pragma once

#include "core/models/listrecord.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace orvane {

// One live channel.
class ChannelLive : public ListRecord<ChannelLive, 13>
{
public:
    enum Field {
        Num, Name, StreamType, StreamId, StreamIcon, EpgChannelId, Added, IsAdult, CategoryId,
        CustomSid, TvArchive, DirectSource, TvArchiveDuration
    };
    static constexpr std::array<std::string_view, 13> Keys{
        "num", "name", "stream_type", "stream_id", "stream_icon", "epg_channel_id", "added",
        "is_adult", "category_id", "custom_sid", "tv_archive", "direct_source", "tv_archive_duration"};
    static constexpr std::array<json::Rule, 13> Rules{
        json::Rule::Plain, json::Rule::Plain, json::Rule::Plain, json::Rule::Plain, json::Rule::Plain,
        json::Rule::Raw,   json::Rule::Plain, json::Rule::Plain, json::Rule::Plain, json::Rule::Plain,
        json::Rule::Plain, json::Rule::Plain, json::Rule::Plain};

    [[nodiscard]] QString num() const { return plain(Num); }
    [[nodiscard]] QString name() const { return plain(Name); }
    [[nodiscard]] QString streamType() const { return plain(StreamType); }
    // Id of the live stream address and of the programme guide.
    [[nodiscard]] QString streamId() const { return plain(StreamId); }
    // Channel logo address.
    [[nodiscard]] QString streamIcon() const { return plain(StreamIcon); }
    // Kept exactly as the provider sent it (usually a text or null).
    [[nodiscard]] QJsonValue epgChannelId() const { return toJson().value(QStringLiteral("epg_channel_id")); }
    // Its JSON text as received ("null" when absent).
    [[nodiscard]] QString epgChannelIdJson() const { return plain(EpgChannelId); }
    [[nodiscard]] QString added() const { return plain(Added); }
    [[nodiscard]] QString isAdult() const { return plain(IsAdult); }
    [[nodiscard]] QString categoryId() const { return plain(CategoryId); }
    [[nodiscard]] QString customSid() const { return plain(CustomSid); }
    [[nodiscard]] QString tvArchive() const { return plain(TvArchive); }
    [[nodiscard]] QString directSource() const { return plain(DirectSource); }
    [[nodiscard]] QString tvArchiveDuration() const { return plain(TvArchiveDuration); }

    // Whether the provider keeps past programmes of the channel: "tv_archive"
    // as a number other than 0 (1, "1") or true; null, "", "null" and words are no.
    [[nodiscard]] bool hasTvArchive() const
    {
        const QString text = tvArchive().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok && std::isfinite(value) && value != 0;
    }
    // How many whole days back the archive reaches ("tv_archive_duration" as a
    // number or a numeric text, fractions dropped); 0 when absent or unreadable.
    // Capped at ten years so the window's seconds never overflow.
    [[nodiscard]] int tvArchiveDays() const
    {
        bool ok = false;
        const double value = tvArchiveDuration().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 1)
            return 0;
        return int(std::min(value, 3650.0));
    }
};

} // namespace orvane

Q_DECLARE_TYPEINFO(orvane::ChannelLive, Q_RELOCATABLE_TYPE);
