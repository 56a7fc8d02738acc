/*
 * Maps one series record onto the shared list reader through its key and rule tables, with
 * accessors that pick the stored texts by index. They return bare strings: a field without value
 * is a null QString, which isEmpty() does not tell from an empty text.
 */
#pragma once

#include "core/models/listrecord.h"

namespace orvane {

// One series of a category.
class ChannelSerie : public ListRecord<ChannelSerie, 8>
{
public:
    // CategoryId is 7 here but 9 for a movie, so an index fits only its own record type.
    enum Field { Num, Name, SeriesId, Cover, Plot, Rating, Rating5Based, CategoryId };
    static constexpr std::array<std::string_view, 8> Keys{
        "num", "name", "series_id", "cover", "plot", "rating", "rating_5based", "category_id"};
    static constexpr std::array<json::Rule, 8> Rules{
        json::Rule::Plain, json::Rule::Plain, json::Rule::Plain, json::Rule::Plain,
        json::Rule::Plain, json::Rule::Plain, json::Rule::Plain, json::Rule::Plain};

    [[nodiscard]] QString num() const { return plain(Num); }
    [[nodiscard]] QString name() const { return plain(Name); }
    // Sent as "series_id" for the series' details.
    [[nodiscard]] QString seriesId() const { return plain(SeriesId); }
    // Poster address.
    [[nodiscard]] QString cover() const { return plain(Cover); }
    [[nodiscard]] QString plot() const { return plain(Plot); }
    [[nodiscard]] QString rating() const { return plain(Rating); }
    [[nodiscard]] QString rating5Based() const { return plain(Rating5Based); }
    [[nodiscard]] QString categoryId() const { return plain(CategoryId); }
};

} // namespace orvane

Q_DECLARE_TYPEINFO(orvane::ChannelSerie, Q_RELOCATABLE_TYPE);
