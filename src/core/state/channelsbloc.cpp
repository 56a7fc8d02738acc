/*
 * Loads the channels, movies or series of a category and shows them through the viewer's lineup.
 * Each kind has a provider model with the list as loaded and a shown model with what the lineup
 * leaves of it. getLiveChannels() fills the provider model, then applyTo() derives the shown one
 * and publishes the kind's success state through its callback. A change of rules runs applyTo()
 * for all three kinds without a new request or state. Long lists are filtered on a worker, and a
 * pass number per kind tells a current result from an outdated one.
 */
#include "core/state/channelsbloc.h"

#include "core/api/iptvapi.h"
#include "core/lineup/lineuplist.h"
#include "core/lineup/lineupstore.h"
#include "core/state/listload.h"
#include "core/util/background.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace orvane {

ChannelsBloc::ChannelsBloc(IpTvApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_live(std::make_unique<ChannelLiveListModel>())
    , m_movies(std::make_unique<ChannelMovieListModel>())
    , m_series(std::make_unique<ChannelSerieListModel>())
    , m_providerLive(std::make_unique<ChannelLiveListModel>())
    , m_providerMovies(std::make_unique<ChannelMovieListModel>())
    , m_providerSeries(std::make_unique<ChannelSerieListModel>())
{
    setLineup(LineupStore::instance());
}

void ChannelsBloc::setLineup(LineupStore *lineup)
{
    // Otherwise changes in the previous lineup would still trigger applyLineup(). On the first
    // call the connection is empty and this does nothing.
    disconnect(m_lineupChanges);
    m_lineup = lineup;
    if (lineup)
        m_lineupChanges = connect(lineup, &LineupStore::rulesChanged, this, &ChannelsBloc::applyLineup);
    applyLineup();
}

template <typename T>
void ChannelsBloc::applyTo(TypeCategory::Value kind, RecordListModel<T> *provider, RecordListModel<T> *shown,
                           const QString &categoryId, std::function<void()> done)
{
    // Keeps the index inside the three slots of m_passes.
    const size_t index = size_t(std::clamp(int(kind), 0, 2));
    // Inline passes take a number too, so a short new list also outdates a long one still on a
    // worker. If pass 4 is filtering when pass 5 starts, the counter holds 5 and the result of
    // pass 4 is not shown.
    const quint64 pass = ++m_passes[index];
    const auto show = [shown, done](std::shared_ptr<const CatalogueList<T>> list) {
        // Setting the same list again would reset the model and every view on it for nothing; the
        // callback runs either way.
        if (list != shown->list())
            shown->setList(std::move(list));
        if (done)
            done();
    };
    auto list = provider->list();
    if (!m_lineup || !list) {
        show(std::move(list));
        return;
    }
    // One category's own list keeps its locked items for the screen to
    // mark; any wider list (all channels) leaves them out until unlocked.
    const LineupScope scope = lineupId(QStringView(categoryId)).isEmpty() ? LineupScope::Everywhere
                                                                          : LineupScope::Category;
    // Rules and lock state are read here, on the calling thread, and the worker gets these values
    // instead of reaching into the store.
    std::shared_ptr<const LineupRules> rules = m_lineup->rules();
    const bool unlocked = m_lineup->unlocked();
    if (list->records.size() <= kInlineRecords) {
        show(lineupList(*rules, kind, list, scope, unlocked));
        return;
    }
    // A long list (200k movies) is passed and copied on a worker: the
    // interface thread only swaps the result in.
    auto *watcher = new QFutureWatcher<std::shared_ptr<const CatalogueList<T>>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, index, pass, show] {
        // Deferred because this runs inside the watcher's own signal; the result can still be read
        // below.
        watcher->deleteLater();
        if (pass == m_passes[index])
            show(watcher->result());
    });
    // Captures shared pointers and plain values but not this, so the worker's data stays valid
    // even if the bloc is destroyed meanwhile.
    watcher->setFuture(QtConcurrent::run([rules, list, kind, scope, unlocked] {
        lowerThisThreadPriority();
        return lineupList(*rules, kind, list, scope, unlocked);
    }));
}

void ChannelsBloc::applyLineup()
{
    // Each list is filtered with the category it was loaded for, because that decides whether
    // locked items stay in it.
    applyTo(TypeCategory::Live, m_providerLive.get(), m_live.get(), m_categoryOf[0]);
    applyTo(TypeCategory::Movies, m_providerMovies.get(), m_movies.get(), m_categoryOf[1]);
    applyTo(TypeCategory::Series, m_providerSeries.get(), m_series.get(), m_categoryOf[2]);
}

ChannelsBloc::~ChannelsBloc() = default;

void ChannelsBloc::publish(State state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void ChannelsBloc::getLiveChannels(const QString &categoryId, TypeCategory::Value type)
{
    // Loading is published before the request is made, so it comes ahead of the success state.
    publish(ChannelsLoading);
    // Each event runs on its own; overlapping loads are not queued.
    switch (type) {
    case TypeCategory::Live:
        loadList<ChannelLive>(this, &m_order, m_api->fetchLiveChannels(categoryId), IpTvApi::channelLabel(categoryId),
                              m_providerLive.get(), [this, categoryId] {
                                  // Recorded on completion, not on request: until then the
                                  // provider model holds the previous category's list, and a
                                  // change of rules must filter that list with its own category.
                                  m_categoryOf[0] = categoryId;
                                  applyTo(TypeCategory::Live, m_providerLive.get(), m_live.get(), categoryId,
                                          [this] { publish(ChannelsLiveSuccess); });
                              });
        break;
    case TypeCategory::Movies:
        loadList<ChannelMovie>(this, &m_order, m_api->fetchMovieChannels(categoryId),
                               IpTvApi::channelLabel(categoryId), m_providerMovies.get(), [this, categoryId] {
                                   m_categoryOf[1] = categoryId;
                                   applyTo(TypeCategory::Movies, m_providerMovies.get(), m_movies.get(), categoryId,
                                           [this] { publish(ChannelsMovieSuccess); });
                               });
        break;
    case TypeCategory::Series:
        loadList<ChannelSerie>(this, &m_order, m_api->fetchSeriesChannels(categoryId),
                               IpTvApi::seriesLabel(categoryId), m_providerSeries.get(), [this, categoryId] {
                                   m_categoryOf[2] = categoryId;
                                   applyTo(TypeCategory::Series, m_providerSeries.get(), m_series.get(), categoryId,
                                           [this] { publish(ChannelsSeriesSuccess); });
                               });
        break;
    }
}

} // namespace orvane
