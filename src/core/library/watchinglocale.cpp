/*
 * Reads, replaces, deletes and restores the stored account's watch lists. Reading and saving go
 * through the library templates, while deleting and restoring move the raw stored values, so a
 * list whose text no longer decodes can still be removed and put back. deleteWatching() fills a
 * Removed value and restoreWatching() replays it.
 */
#include "core/library/watchinglocale.h"

namespace orvane {

namespace {
constexpr QStringView kMovies = library::kWatchMovies;
constexpr QStringView kSeries = library::kWatchSeries;
constexpr QStringView kLives = library::kWatchLives;
} // namespace

QList<WatchingModel> WatchingLocale::getWatchingMovies() const
{
    return library::readList<WatchingModel>(m_store, kMovies, "Error Get Watch Movie : ");
}

QList<WatchingModel> WatchingLocale::getWatchingSeries() const
{
    return library::readList<WatchingModel>(m_store, kSeries, "Error Get Watch Series : ");
}

QList<WatchingModel> WatchingLocale::getWatchingLives() const
{
    return library::readList<WatchingModel>(m_store, kLives, "Error Get Watch Live : ");
}

bool WatchingLocale::saveWatchingMovie(const QList<WatchingModel> &entries)
{
    return library::saveList(m_store, kMovies, entries, "Error Watch Movie : ");
}

bool WatchingLocale::saveWatchSerie(const QList<WatchingModel> &entries)
{
    return library::saveList(m_store, kSeries, entries, "Error Watch Series : ");
}

std::optional<WatchingLocale::Removed> WatchingLocale::deleteWatching()
{
    // One account read for the three keys, so they all belong to the same account.
    const auto account = m_store.account();
    if (!account)
        return std::nullopt;
    // The "-migrated" marker is not among these keys, so the next account lookup does not copy old
    // lists again.
    QStringList keys;
    for (QStringView suffix : {kLives, kSeries, kMovies}) {
        keys.append(account->key(suffix));
        if (const auto former = account->formerKey(suffix))
            keys.append(*former);
    }
    Removed removed;
    QString error;
    for (const QString &key : std::as_const(keys)) {
        QJsonValue value;
        if (!m_store.readValue(key, value, &error) || !m_store.remove(key, &error)) {
            library::logFailure("Error Delete Watch : ", error);
            // The keys removed so far are still returned, so a deletion that stopped halfway can
            // be undone.
            break;
        }
        removed.values.append({key, value});
    }
    return removed;
}

bool WatchingLocale::restoreWatching(const Removed &removed)
{
    QString error;
    // Writes to the recorded keys, whatever account is stored now. A key that was absent holds
    // undefined, so writeValue() removes anything saved there since.
    for (const auto &[key, value] : removed.values) {
        if (!m_store.writeValue(key, value, &error)) {
            library::logFailure("Error Restore Watch : ", error);
            return false;
        }
    }
    return true;
}

} // namespace orvane
