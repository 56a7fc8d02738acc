/*
 * Keeps the movie, series and live progress lists in memory and mirrors the first two into list
 * models. Adding an entry builds a new list, saves it through the locale, then hands a whole new
 * state to publish, the one place that replaces the state, refreshes the models and signals.
 * Clearing sets the old state aside for one undo; loading or adding drops that copy first. The
 * lists stay empty until initialData has run.
 */
#include "core/state/watchingcubit.h"

#include "core/state/librarylistmodel.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

QByteArrayList entryFields()
{
    return {"streamId", "image", "title", "sliderValue", "stream", "durationStrm", "progress",
            "categoryId", "isAdult", "seriesId"};
}

QList<QVariantMap> rows(const QList<WatchingModel> &entries)
{
    QList<QVariantMap> out;
    out.reserve(entries.size());
    for (const WatchingModel &entry : entries) {
        QVariantMap row = entry.toJson().toVariantMap();
        // Worked out here from position and duration; insert overwrites a progress value the JSON
        // may already carry.
        row.insert(QStringLiteral("progress"),
                   WatchingCubit::progressPercent(entry.sliderValue, entry.durationStrm));
        out.append(std::move(row));
    }
    return out;
}

// Front of the list, replacing any entry of the same content.
QList<WatchingModel> withFirst(const QList<WatchingModel> &list, const WatchingModel &entry)
{
    // With A, B, C in the list and a newer B coming in, the result is B, A, C: the others keep
    // their order.
    QList<WatchingModel> out;
    out.reserve(list.size() + 1);
    out.append(entry);
    for (const WatchingModel &old : list) {
        if (old.streamId != entry.streamId)
            out.append(old);
    }
    return out;
}

} // namespace

WatchingCubit::WatchingCubit(WatchingLocale *locale, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
    , m_state(WatchingState::defaultData())
    , m_moviesModel(std::make_unique<LibraryListModel>(entryFields()))
    , m_seriesModel(std::make_unique<LibraryListModel>(entryFields()))
{
}

WatchingCubit::~WatchingCubit() = default;

void WatchingCubit::initialData()
{
    forgetClear();
    WatchingState loaded;
    loaded.movies = m_locale->getWatchingMovies();
    loaded.series = m_locale->getWatchingSeries();
    loaded.lives = m_locale->getWatchingLives();
    publish(std::move(loaded));
}

void WatchingCubit::addMovie(const WatchingModel &entry)
{
    forgetClear();
    const QList<WatchingModel> movies = withFirst(m_state.movies, entry);
    // A failed save has its own diagnostic line; memory still shows the change.
    m_locale->saveWatchingMovie(movies);
    // The copy leaves series and lives sharing their data with m_state, which is how publish knows
    // that only the movies model needs new rows.
    WatchingState next = m_state;
    next.movies = movies;
    publish(std::move(next));
}

void WatchingCubit::addSerie(const WatchingModel &entry)
{
    forgetClear();
    const QList<WatchingModel> series = withFirst(m_state.series, entry);
    m_locale->saveWatchSerie(series);
    WatchingState next = m_state;
    next.series = series;
    publish(std::move(next));
}

void WatchingCubit::clearData()
{
    auto removed = m_locale->deleteWatching();
    // A second clear before the first is undone finds nothing left: the
    // first one's lists stay the ones an undo brings back.
    if (!m_cleared)
        setCleared(Cleared{m_state, std::move(removed)});
    publish(WatchingState::defaultData());
}

bool WatchingCubit::undoClear()
{
    if (!m_cleared)
        return false;
    // Moving the contents out leaves m_cleared engaged, so setCleared still sees a change and
    // signals it.
    Cleared cleared = std::move(*m_cleared);
    setCleared(std::nullopt);
    if (cleared.stored)
        m_locale->restoreWatching(*cleared.stored);
    publish(std::move(cleared.state));
    return true;
}

void WatchingCubit::forgetClear()
{
    setCleared(std::nullopt);
}

void WatchingCubit::setCleared(std::optional<Cleared> cleared)
{
    const bool before = m_cleared.has_value();
    m_cleared = std::move(cleared);
    if (m_cleared.has_value() != before)
        Q_EMIT canUndoClearChanged();
}

int WatchingCubit::progressPercent(double sliderValue, double durationStrm)
{
    // The negated test also turns away a NaN duration. At 45 of 120 the share is 0.375, and 37.5
    // rounds to 38.
    if (!(durationStrm > 0) || !std::isfinite(sliderValue))
        return 0;
    const double share = std::clamp(sliderValue / durationStrm, 0.0, 1.0);
    return std::clamp(int(std::round(share * 100)), 0, 100);
}

void WatchingCubit::publish(WatchingState state)
{
    // Compares shared data, not contents, and has to come before the move below. A list rebuilt
    // with equal entries still resets its model.
    const bool moviesChanged = !m_state.movies.isSharedWith(state.movies);
    const bool seriesChanged = !m_state.series.isSharedWith(state.series);
    m_state = std::move(state);
    ++m_revision;
    if (moviesChanged)
        m_moviesModel->setRows(rows(m_state.movies));
    if (seriesChanged)
        m_seriesModel->setRows(rows(m_state.series));
    // Sent last, so listeners find the models and the revision already up to date.
    Q_EMIT stateChanged();
}

} // namespace orvane
