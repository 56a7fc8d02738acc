#pragma once

#include "core/json/jsontext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvane {

struct Season
{
    std::optional<QString> airDate, episodeCount, id, name, overview, seasonNumber, cover, coverBig;
    static Season fromNode(const json::Node &node, bool &ok);
};

struct InfoSerie
{
    std::optional<QString> name, cover, plot, cast, director, genre, releaseDate, lastModified,
        rating, rating5Based;
    QStringList backdropPath;
    std::optional<QString> youtubeTrailer, episodeRunTime, categoryId;
    static InfoSerie fromNode(const json::Node &node, bool &ok);
};

struct InfoEpisode
{
    std::optional<QString> movieImage, plot, releasedate, rating, name, durationSecs, duration,
        bitrate;
    static InfoEpisode fromNode(const json::Node &node, bool &ok);
};

struct Episode
{
    std::optional<QString> id; // the id in the episode's stream address
    std::optional<QString> episodeNum, title;
    std::optional<QString> containerExtension; // the extension in the stream address
    std::optional<InfoEpisode> info;
    std::optional<QString> customSid, added, season, directSource;
    static Episode fromNode(const json::Node &node, bool &ok);
};

// The answer of "get_series_info".
struct SerieDetails
{
    QList<Season> season;
    std::optional<InfoSerie> info;
    // Season key (as the provider gives it) → its episodes, in the answer's order.
    QList<std::pair<QString, QList<Episode>>> episodes;

    // The seasons offered: the keys of "episodes", in order.
    [[nodiscard]] QStringList seasonKeys() const;
    [[nodiscard]] QList<Episode> episodesOf(const QString &seasonKey) const;

    static std::optional<SerieDetails> fromNode(const json::Node &node);
    static std::optional<SerieDetails> fromJsonBytes(QByteArray &body, QString *error);
};

} // namespace orvane
