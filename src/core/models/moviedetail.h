#pragma once

#include "core/json/jsontext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

struct Tags
{
    std::optional<QString> language, handlerName;
    static Tags fromNode(const json::Node &node, bool &ok);
    bool operator==(const Tags &) const = default;
};

// The movie's video stream description: 35 texts, read by key.
struct Video
{
    static constexpr std::array<std::string_view, 35> Keys{
        "index", "codec_name", "codec_long_name", "profile", "codec_type", "codec_time_base",
        "codec_tag_string", "codec_tag", "width", "height", "coded_width", "coded_height",
        "has_b_frames", "sample_aspect_ratio", "display_aspect_ratio", "pix_fmt", "level",
        "color_range", "color_space", "color_transfer", "color_primaries", "chroma_location", "refs",
        "is_avc", "nal_length_size", "r_frame_rate", "avg_frame_rate", "time_base", "start_pts",
        "start_time", "duration_ts", "duration", "bit_rate", "bits_per_raw_sample", "nb_frames"};
    std::array<std::optional<QString>, 35> values;
    std::optional<Tags> tags;

    // The value of one of Keys; none for an unknown key.
    [[nodiscard]] std::optional<QString> value(std::string_view key) const;
    static Video fromNode(const json::Node &node, bool &ok);
    bool operator==(const Video &) const = default;
};

struct Info
{
    std::optional<QString> movieImage, tmdbId, backdrop, youtubeTrailer, genre, plot, cast, rating,
        director, releasedate;
    QStringList backdropPath;
    std::optional<QString> durationSecs, duration;
    std::optional<Video> video;
    std::optional<QString> bitrate;
    static Info fromNode(const json::Node &node, bool &ok);
};

struct MovieData
{
    // stream_id and container_extension form the movie's stream address.
    std::optional<QString> streamId, name, added, categoryId, containerExtension, customSid,
        directSource;
    static MovieData fromNode(const json::Node &node, bool &ok);
};

// The answer of "get_vod_info".
struct MovieDetail
{
    std::optional<Info> info;
    std::optional<MovieData> movieData;

    // Fails as a whole (nullopt) on a value of the wrong kind anywhere.
    static std::optional<MovieDetail> fromNode(const json::Node &node);
    // Parses and reads a whole answer body (which gains padding room).
    static std::optional<MovieDetail> fromJsonBytes(QByteArray &body, QString *error);
};

} // namespace orvane
