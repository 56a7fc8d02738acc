/*
 * Reads the JSON answer about one series: its seasons, its general info and its episodes grouped
 * by season key. fromJsonBytes parses the bytes and SerieDetails::fromNode walks the tree,
 * checking the containers itself and leaving the fields to the nested fromNode functions. A
 * container of the wrong kind ends the reading at once, while a bad field clears the shared ok
 * flag, which is looked at after everything is read. seasonKeys and episodesOf then serve the
 * grouped list.
 */
#include "core/models/seriedetails.h"

#include "core/models/detailreader.h"

namespace orvane {

using json::DetailReader;

Season Season::fromNode(const json::Node &node, bool &ok)
{
    const DetailReader r(node, ok);
    // Filled by position, so the order must match the declaration of Season; all eight members
    // share one type and a swap would compile.
    return {r.text("air_date"), r.text("episode_count"), r.text("id"), r.text("name"),
            r.text("overview"), r.text("season_number"), r.text("cover"), r.text("cover_big")};
}

InfoSerie InfoSerie::fromNode(const json::Node &node, bool &ok)
{
    const DetailReader r(node, ok);
    InfoSerie info;
    info.name = r.text("name");
    info.cover = r.text("cover");
    info.plot = r.text("plot");
    info.cast = r.text("cast");
    info.director = r.text("director");
    info.genre = r.text("genre");
    // This key is spelled with a capital D, while InfoEpisode reads "releasedate".
    info.releaseDate = r.text("releaseDate");
    info.lastModified = r.text("last_modified");
    info.rating = r.text("rating");
    info.rating5Based = r.text("rating_5based");
    // Series answers often carry a single text here; it means no pictures.
    info.backdropPath = r.textList("backdrop_path", true, json::kMaxBackdrops);
    info.youtubeTrailer = r.text("youtube_trailer");
    info.episodeRunTime = r.text("episode_run_time");
    info.categoryId = r.text("category_id");
    return info;
}

InfoEpisode InfoEpisode::fromNode(const json::Node &node, bool &ok)
{
    const DetailReader r(node, ok);
    // Positional as in Season: keep the order of the member declaration.
    return {r.text("movie_image"), r.text("plot"), r.text("releasedate"), r.text("rating"),
            r.text("name"), r.text("duration_secs"), r.text("duration"), r.text("bitrate")};
}

Episode Episode::fromNode(const json::Node &node, bool &ok)
{
    const DetailReader r(node, ok);
    Episode episode;
    episode.id = r.text("id");
    episode.episodeNum = r.text("episode_num");
    episode.title = r.text("title");
    episode.containerExtension = r.text("container_extension");
    episode.info = r.object<InfoEpisode>("info", true);
    episode.customSid = r.text("custom_sid");
    episode.added = r.text("added");
    episode.season = r.text("season");
    episode.directSource = r.text("direct_source");
    return episode;
}

QStringList SerieDetails::seasonKeys() const
{
    QStringList keys;
    // fromNode stores one entry per key, so its result yields no duplicates here.
    for (const auto &entry : episodes)
        keys.append(entry.first);
    return keys;
}

QList<Episode> SerieDetails::episodesOf(const QString &seasonKey) const
{
    // Keys are compared as exact text: "1" doesn't find "01". An unknown key gives an empty list,
    // the same as a season without episodes.
    for (const auto &entry : episodes) {
        if (entry.first == seasonKey)
            return entry.second;
    }
    return {};
}

std::optional<SerieDetails> SerieDetails::fromNode(const json::Node &node)
{
    if (!node.isObject())
        return std::nullopt;
    bool ok = true;
    const DetailReader r(node, ok);
    SerieDetails details;

    // "season" may be absent or null, which leaves the list empty; any other non-array rejects the
    // answer.
    if (const json::Node *seasons = r.find("season"); seasons && !seasons->isNullOrMissing()) {
        if (!seasons->isArray())
            return std::nullopt;
        for (const json::Node &item : seasons->items) {
            if (!item.isObject())
                return std::nullopt;
            // A cleared ok doesn't stop the loop; the whole result is dropped at the end instead.
            details.season.append(Season::fromNode(item, ok));
        }
    }
    details.info = r.object<InfoSerie>("info", false);

    // Unlike "season", this member is required: absent, null or an array fails. An empty object
    // passes and gives no seasons.
    const json::Node *episodes = r.find("episodes");
    if (!episodes || !episodes->isObject())
        return std::nullopt;
    for (const auto &[key, list] : episodes->members) {
        if (!list.isArray())
            return std::nullopt;
        QList<Episode> items;
        for (const json::Node &item : list.items) {
            if (!item.isObject())
                return std::nullopt;
            items.append(Episode::fromNode(item, ok));
        }
        const QString seasonKey = QString::fromStdString(key);
        // A repeated key replaces the earlier list but keeps its place.
        auto it = std::find_if(details.episodes.begin(), details.episodes.end(),
                               [&](const auto &entry) { return entry.first == seasonKey; });
        // With the keys "1", "2", "1" the result holds "1" then "2", and "1" has the episodes of
        // its last list.
        if (it != details.episodes.end())
            it->second = std::move(items);
        else
            details.episodes.append({seasonKey, std::move(items)});
    }
    // The flag covers the seasons, the info and the episodes alike, so it can't be tested earlier.
    if (!ok)
        return std::nullopt;
    return details;
}

std::optional<SerieDetails> SerieDetails::fromJsonBytes(QByteArray &body, QString *error)
{
    auto node = json::parse(body, error);
    if (!node)
        return std::nullopt;
    auto details = fromNode(*node);
    // An object that lacks "episodes" also gets the first message, since fromNode gives no reason
    // for its nullopt.
    if (!details && error)
        *error = node->isObject() ? QStringLiteral("a series field of the wrong kind")
                                  : QStringLiteral("the answer is not an object");
    return details;
}

} // namespace orvane
