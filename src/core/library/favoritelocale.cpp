/*
 * Binds each favourites list to its key suffix, record type and log label, and leaves the work to
 * library::readList and library::saveList, which look up the account's key anew on each call.
 */
#include "core/library/favoritelocale.h"

namespace orvane {

namespace {
constexpr QStringView kLives = library::kFavLives;
constexpr QStringView kMovies = library::kFavMovies;
constexpr QStringView kSeries = library::kFavSeries;
} // namespace

QList<ChannelLive> FavoriteLocale::getFavLives() const
{
    return library::readList<ChannelLive>(m_store, kLives, "Error Get Fav Lives : ");
}

QList<ChannelMovie> FavoriteLocale::getFavMovies() const
{
    return library::readList<ChannelMovie>(m_store, kMovies, "Error Get Fav Movie : ");
}

QList<ChannelSerie> FavoriteLocale::getFavSeries() const
{
    return library::readList<ChannelSerie>(m_store, kSeries, "Error Get Fav Series : ");
}

bool FavoriteLocale::saveFavoriteLives(const QList<ChannelLive> &channels)
{
    // Every record is encoded before the one write, so a record that fails to encode leaves the
    // stored list as it was.
    return library::saveList(m_store, kLives, channels, "Error Fav Lives : ");
}

bool FavoriteLocale::saveFavoriteMovie(const QList<ChannelMovie> &movies)
{
    return library::saveList(m_store, kMovies, movies, "Error Fav Movie : ");
}

bool FavoriteLocale::saveFavoriteSerie(const QList<ChannelSerie> &series)
{
    return library::saveList(m_store, kSeries, series, "Error Fav Series : ");
}

} // namespace orvane
