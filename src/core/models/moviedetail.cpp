/*
 * Reads the JSON answer about one movie into plain structs of optional texts. fromJsonBytes parses
 * the bytes and hands the root node to MovieDetail::fromNode, which reads the two sub-objects
 * through DetailReader. The nested fromNode functions report trouble through the ok reference and
 * still return a struct, so the decision to reject the answer is taken once, at the top.
 */
#include "core/models/moviedetail.h"

#include "core/models/detailreader.h"

namespace orvane {

using json::DetailReader;

Tags Tags::fromNode(const json::Node &node, bool &ok)
{
    const DetailReader r(node, ok);
    // Filled by position: the order must follow the member declaration, and since both members
    // have the same type the compiler won't notice a swap.
    return {r.text("language"), r.text("handler_name")};
}

std::optional<QString> Video::value(std::string_view key) const
{
    // values[i] belongs to Keys[i]. A known key without a text gives nullopt too, so a caller
    // can't tell it from an unknown key.
    for (size_t i = 0; i < Keys.size(); ++i) {
        if (Keys[i] == key)
            return values[i];
    }
    return std::nullopt;
}

Video Video::fromNode(const json::Node &node, bool &ok)
{
    const DetailReader r(node, ok);
    Video video;
    // The loop runs over Keys but writes into values, so both arrays must keep the same length.
    for (size_t i = 0; i < Keys.size(); ++i)
        video.values[i] = r.text(Keys[i]);
    video.tags = r.object<Tags>("tags", false);
    return video;
}

Info Info::fromNode(const json::Node &node, bool &ok)
{
    const DetailReader r(node, ok);
    Info info;
    info.movieImage = r.text("movie_image");
    info.tmdbId = r.text("tmdb_id");
    info.backdrop = r.text("backdrop");
    info.youtubeTrailer = r.text("youtube_trailer");
    info.genre = r.text("genre");
    info.plot = r.text("plot");
    info.cast = r.text("cast");
    info.rating = r.text("rating");
    info.director = r.text("director");
    info.releasedate = r.text("releasedate");
    info.backdropPath = r.textList("backdrop_path", false, json::kMaxBackdrops);
    info.durationSecs = r.text("duration_secs");
    info.duration = r.text("duration");
    // Providers send [] for a movie without stream description.
    info.video = r.object<Video>("video", true);
    info.bitrate = r.text("bitrate");
    return info;
}

MovieData MovieData::fromNode(const json::Node &node, bool &ok)
{
    const DetailReader r(node, ok);
    // Positional again: seven members of one type, in declaration order.
    return {r.text("stream_id"), r.text("name"), r.text("added"), r.text("category_id"),
            r.text("container_extension"), r.text("custom_sid"), r.text("direct_source")};
}

std::optional<MovieDetail> MovieDetail::fromNode(const json::Node &node)
{
    if (!node.isObject())
        return std::nullopt;
    bool ok = true;
    const DetailReader r(node, ok);
    MovieDetail detail;
    detail.info = r.object<Info>("info", false);
    detail.movieData = r.object<MovieData>("movie_data", false);
    // Checked only after both reads, because either may have cleared the flag.
    if (!ok)
        return std::nullopt;
    return detail;
}

std::optional<MovieDetail> MovieDetail::fromJsonBytes(QByteArray &body, QString *error)
{
    auto node = json::parse(body, error);
    if (!node)
        return std::nullopt;
    auto detail = fromNode(*node);
    // The root is tested again only to choose the message: a body of [1] parses but is no object.
    // A parse failure returned earlier with the error left to json::parse.
    if (!detail && error)
        *error = node->isObject() ? QStringLiteral("a movie field of the wrong kind")
                                  : QStringLiteral("the answer is not an object");
    return detail;
}

} // namespace orvane
