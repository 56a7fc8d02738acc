#pragma once

#include "core/library/librarystore.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"

#include <QList>

namespace orvane {

// Favourites of the stored account: complete copies of the catalogue records
// in their written form, under "<account id>-fav-lives", "-fav-movies" and
// "-fav-series" (see LibraryStore). Reads and writes go to the store's memory at once (the file
// follows on a later turn of the event loop), so each call is complete when
// it returns and calls take effect in the order made. Nothing removes the
// keys: favourites outlive signing out.
class FavoriteLocale
{
public:
    FavoriteLocale() = default;
    explicit FavoriteLocale(KeyValueStore *store) : m_store(store) {}

    // Empty when signed out, absent, or unreadable (with one diagnostic line).
    [[nodiscard]] QList<ChannelLive> getFavLives() const;
    [[nodiscard]] QList<ChannelMovie> getFavMovies() const;
    [[nodiscard]] QList<ChannelSerie> getFavSeries() const;

    // Replace the stored list; signed out, nothing is written. False only
    // after a diagnostic line.
    bool saveFavoriteLives(const QList<ChannelLive> &channels);
    bool saveFavoriteMovie(const QList<ChannelMovie> &movies);
    bool saveFavoriteSerie(const QList<ChannelSerie> &series);

private:
    LibraryStore m_store;
};

} // namespace orvane
