#pragma once

#include "core/library/librarystore.h"
#include "core/models/watchingmodel.h"

#include <QList>

namespace orvane {

// Watch progress of the stored account: the movie, series and live lists under
// "<user name>-watch-movies", "-watch-series" and "-watch-live". Reads and
// writes go to the store's memory at once (the file follows on a later turn
// of the event loop), so each call is complete when it returns and calls
// take effect in the order made.
class WatchingLocale
{
public:
    WatchingLocale() = default;
    explicit WatchingLocale(KeyValueStore *store) : m_store(store) {}

    // Empty when signed out, absent, or unreadable (with one diagnostic line).
    [[nodiscard]] QList<WatchingModel> getWatchingMovies() const;
    [[nodiscard]] QList<WatchingModel> getWatchingSeries() const;
    [[nodiscard]] QList<WatchingModel> getWatchingLives() const;

    // Replace the stored list; signed out, nothing is written. False only
    // after a diagnostic line.
    bool saveWatchingMovie(const QList<WatchingModel> &entries);
    bool saveWatchSerie(const QList<WatchingModel> &entries);

    // Removes the account's three lists; other accounts' lists stay.
    void deleteWatching();

private:
    LibraryStore m_store;
};

} // namespace orvane
