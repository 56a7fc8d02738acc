/*
 * Keeps the favourite lists in memory, saves changes to them and mirrors them into list models for
 * QML. Adding or removing copies the current state, replaces one list in the copy, saves that list
 * and hands the copy to publish(). There, lists still sharing storage with the old state are
 * recognised as untouched, so only the models of replaced lists are refilled. A change must
 * therefore start from a copy of m_state; rebuilding the other lists would reset their models as
 * well.
 */
#include "core/state/favoritescubit.h"

#include "core/state/cataloguelistmodel.h"
#include "core/state/librarylistmodel.h"

#include <algorithm>

namespace orvane {

namespace {

// Supplies both the models' role tables and the keys of the row maps, so the names a model looks
// up are the names the rows were stored under.
template <typename Record>
QByteArrayList rolesOf()
{
    QByteArrayList roles;
    for (std::string_view key : Record::Keys)
        roles.append(camelCaseKey(key));
    return roles;
}

// The same values the catalogue lists give: the field's text, no value for a
// field without one, and a live channel's guide id as the provider sent it.
template <typename Record>
QList<QVariantMap> rows(const QList<Record> &records)
{
    // Built once per record type. Position i serves as role index and as field number, so
    // Record::Keys must follow the field numbering and cover FieldCount entries.
    static const QByteArrayList roles = rolesOf<Record>();
    QList<QVariantMap> out;
    out.reserve(records.size());
    for (const Record &record : records) {
        QVariantMap row;
        for (int i = 0; i < Record::FieldCount; ++i) {
            const QString role = QString::fromLatin1(roles.at(i));
            if constexpr (std::is_same_v<Record, ChannelLive>) {
                // Leaves the loop early because the general path below would turn the guide id
                // into text and lose its original type.
                if (i == ChannelLive::EpgChannelId) {
                    row.insert(role, record.epgChannelId().toVariant());
                    continue;
                }
            }
            const auto value = record.value(i);
            row.insert(role, value ? QVariant(*value) : QVariant());
        }
        out.append(std::move(row));
    }
    return out;
}

// Identities compare as texts, exactly; a movie without a stream_id matches
// only another without one.
QString identity(const ChannelLive &channel) { return channel.streamId(); }
std::optional<QString> identity(const ChannelMovie &movie) { return movie.streamId(); }
QString identity(const ChannelSerie &serie) { return serie.seriesId(); }

// Builds a new list and leaves the given one alone, which lets publish() tell the two apart.
// Removal drops duplicates too: taking A out of [A, B, A] gives [B].
template <typename Record>
QList<Record> changed(const QList<Record> &list, const Record &item, bool add)
{
    QList<Record> out;
    if (add) {
        out.reserve(list.size() + 1);
        out.append(item);
        out.append(list);
        return out;
    }
    const auto id = identity(item);
    for (const Record &record : list) {
        if (identity(record) != id)
            out.append(record);
    }
    return out;
}

// A movie without a stream_id counts as having empty text here, so an empty id finds it, whereas
// changed() keeps a missing id distinct from an empty one.
template <typename Record>
bool holds(const QList<Record> &list, const QString &id)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const Record &record) {
        if constexpr (std::is_same_v<Record, ChannelMovie>)
            return record.streamId().value_or(QString()) == id;
        else
            return identity(record) == id;
    });
}

} // namespace

// The models get their roles here but no rows; the lists stay empty until initialData() runs. The
// locale is kept as a plain pointer and not deleted here, so it must outlive the calls that load
// or save.
FavoritesCubit::FavoritesCubit(FavoriteLocale *locale, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
    , m_state(FavoritesState::defaultData())
    , m_livesModel(std::make_unique<LibraryListModel>(rolesOf<ChannelLive>()))
    , m_moviesModel(std::make_unique<LibraryListModel>(rolesOf<ChannelMovie>()))
    , m_seriesModel(std::make_unique<LibraryListModel>(rolesOf<ChannelSerie>()))
{
}

FavoritesCubit::~FavoritesCubit() = default;

void FavoritesCubit::initialData()
{
    // Starts from an empty state instead of a copy, since all three lists are replaced by the
    // stored ones.
    FavoritesState loaded;
    loaded.series = m_locale->getFavSeries();
    loaded.movies = m_locale->getFavMovies();
    loaded.lives = m_locale->getFavLives();
    publish(std::move(loaded));
}

// A failed save has its own diagnostic line; memory still shows the change.
void FavoritesCubit::addLive(const ChannelLive &channel, bool add)
{
    FavoritesState next = m_state;
    next.lives = changed(m_state.lives, channel, add);
    m_locale->saveFavoriteLives(next.lives);
    publish(std::move(next));
}

void FavoritesCubit::addMovie(const ChannelMovie &movie, bool add)
{
    FavoritesState next = m_state;
    next.movies = changed(m_state.movies, movie, add);
    m_locale->saveFavoriteMovie(next.movies);
    publish(std::move(next));
}

void FavoritesCubit::addSerie(const ChannelSerie &serie, bool add)
{
    FavoritesState next = m_state;
    next.series = changed(m_state.series, serie, add);
    m_locale->saveFavoriteSerie(next.series);
    publish(std::move(next));
}

bool FavoritesCubit::isFavoriteLive(const QString &streamId) const { return holds(m_state.lives, streamId); }
bool FavoritesCubit::isFavoriteMovie(const QString &streamId) const { return holds(m_state.movies, streamId); }
bool FavoritesCubit::isFavoriteSerie(const QString &seriesId) const { return holds(m_state.series, seriesId); }

void FavoritesCubit::publish(FavoritesState state)
{
    // Compared before the move below, which overwrites the old lists. This tests storage, not
    // content: removing an item that isn't in a non-empty list still yields a new list and resets
    // its model.
    const bool livesChanged = !m_state.lives.isSharedWith(state.lives);
    const bool moviesChanged = !m_state.movies.isSharedWith(state.movies);
    const bool seriesChanged = !m_state.series.isSharedWith(state.series);
    m_state = std::move(state);
    ++m_revision;
    if (livesChanged)
        m_livesModel->setRows(rows(m_state.lives));
    if (moviesChanged)
        m_moviesModel->setRows(rows(m_state.movies));
    if (seriesChanged)
        m_seriesModel->setRows(rows(m_state.series));
    // Emitted last, so handlers find the state, the revision and all three models already up to
    // date.
    Q_EMIT stateChanged();
}

} // namespace orvane
