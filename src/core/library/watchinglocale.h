#pragma once

#include "core/library/librarystore.h"
#include "core/models/watchingmodel.h"

#include <QJsonValue>
#include <QList>

#include <optional>
#include <utility>

namespace orvane {

// Watch progress of the stored account: the movie, series and live lists under
// "<account id>-watch-movies", "-watch-series" and "-watch-live" (see
// LibraryStore). Reads and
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

    // What deleteWatching removed: each key of the account with its value
    // exactly as stored (undefined for a key that was absent).
    struct Removed
    {
        QList<std::pair<QString, QJsonValue>> values;
    };

    // Removes the account's three lists, with the copies an earlier build
    // keeps under the user name when those were this account's (the viewer
    // asked for the history to go, not for a copy to stay behind); other
    // accounts' lists stay. Returns what it removed; nothing when no account
    // is stored.
    std::optional<Removed> deleteWatching();
    // Puts back what deleteWatching removed, under the keys it had then.
    bool restoreWatching(const Removed &removed);

private:
    LibraryStore m_store;
};

} // namespace orvane
