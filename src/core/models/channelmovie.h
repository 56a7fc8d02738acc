/*
 * Maps one movie record onto the shared list reader and gives its fields names. The class has no
 * storage of its own: the base fills packed texts from a provider's list or a stored object,
 * guided by the key and rule tables, and each accessor picks one text by its enumerator. The
 * accessors return an optional, so a field without value stays apart from an empty text.
 */
#pragma once

#include "core/models/listrecord.h"

namespace orvane {

// One movie of a category; every field may be without value.
class ChannelMovie : public ListRecord<ChannelMovie, 13>
{
public:
    // Each enumerator indexes Keys, Rules and the packed texts, so all must keep one order: Rating
    // is 5 and Keys[5] is "rating".
    enum Field {
        Num, Name, StreamType, StreamId, StreamIcon, Rating, Rating5Based, Added, IsAdult,
        CategoryId, ContainerExtension, CustomSid, DirectSource
    };
    // A key left out here would still compile and leave an empty key at the end.
    static constexpr std::array<std::string_view, 13> Keys{
        "num", "name", "stream_type", "stream_id", "stream_icon", "rating", "rating_5based", "added",
        "is_adult", "category_id", "container_extension", "custom_sid", "direct_source"};
    static constexpr std::array<json::Rule, 13> Rules{
        json::Rule::Account, json::Rule::Account, json::Rule::Account, json::Rule::Account,
        json::Rule::Account, json::Rule::Account, json::Rule::Account, json::Rule::Account,
        json::Rule::Account, json::Rule::Account, json::Rule::Account, json::Rule::Account,
        json::Rule::Account};

    [[nodiscard]] std::optional<QString> num() const { return optional(Num); }
    [[nodiscard]] std::optional<QString> name() const { return optional(Name); }
    [[nodiscard]] std::optional<QString> streamType() const { return optional(StreamType); }
    // Sent as "vod_id" for the movie's details.
    [[nodiscard]] std::optional<QString> streamId() const { return optional(StreamId); }
    // Poster address.
    [[nodiscard]] std::optional<QString> streamIcon() const { return optional(StreamIcon); }
    [[nodiscard]] std::optional<QString> rating() const { return optional(Rating); }
    [[nodiscard]] std::optional<QString> rating5Based() const { return optional(Rating5Based); }
    [[nodiscard]] std::optional<QString> added() const { return optional(Added); }
    [[nodiscard]] std::optional<QString> isAdult() const { return optional(IsAdult); }
    [[nodiscard]] std::optional<QString> categoryId() const { return optional(CategoryId); }
    [[nodiscard]] std::optional<QString> containerExtension() const { return optional(ContainerExtension); }
    [[nodiscard]] std::optional<QString> customSid() const { return optional(CustomSid); }
    [[nodiscard]] std::optional<QString> directSource() const { return optional(DirectSource); }
};

} // namespace orvane

// Lets QList move records as raw bytes, so no member may point into its own record.
Q_DECLARE_TYPEINFO(orvane::ChannelMovie, Q_RELOCATABLE_TYPE);
