#include "core/state/channelsbloc.h"

#include "core/api/iptvapi.h"
#include "core/lineup/lineuplist.h"
#include "core/lineup/lineupstore.h"
#include "core/state/listload.h"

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
    disconnect(m_lineupChanges);
    m_lineup = lineup;
    if (lineup)
        m_lineupChanges = connect(lineup, &LineupStore::rulesChanged, this, &ChannelsBloc::applyLineup);
    applyLineup();
}

template <typename T>
void ChannelsBloc::applyTo(TypeCategory::Value kind, RecordListModel<T> *provider, RecordListModel<T> *shown,
                           const QString &categoryId)
{
    auto list = provider->list();
    if (m_lineup && list) {
        // One category's own list keeps its locked items for the screen to
        // mark; any wider list (all channels) leaves them out until unlocked.
        const LineupScope scope = lineupId(QStringView(categoryId)).isEmpty() ? LineupScope::Everywhere
                                                                              : LineupScope::Category;
        list = lineupList(*m_lineup->rules(), kind, list, scope, m_lineup->unlocked());
    }
    if (list == shown->list())
        return;
    shown->setList(std::move(list));
}

void ChannelsBloc::applyLineup()
{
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
    publish(ChannelsLoading);
    // Each event runs on its own; overlapping loads are not queued.
    switch (type) {
    case TypeCategory::Live:
        loadList<ChannelLive>(this, &m_order, m_api->fetchLiveChannels(categoryId), IpTvApi::channelLabel(categoryId),
                              m_providerLive.get(), [this, categoryId] {
                                  m_categoryOf[0] = categoryId;
                                  applyTo(TypeCategory::Live, m_providerLive.get(), m_live.get(), categoryId);
                                  publish(ChannelsLiveSuccess);
                              });
        break;
    case TypeCategory::Movies:
        loadList<ChannelMovie>(this, &m_order, m_api->fetchMovieChannels(categoryId),
                               IpTvApi::channelLabel(categoryId), m_providerMovies.get(), [this, categoryId] {
                                   m_categoryOf[1] = categoryId;
                                   applyTo(TypeCategory::Movies, m_providerMovies.get(), m_movies.get(), categoryId);
                                   publish(ChannelsMovieSuccess);
                               });
        break;
    case TypeCategory::Series:
        loadList<ChannelSerie>(this, &m_order, m_api->fetchSeriesChannels(categoryId),
                               IpTvApi::seriesLabel(categoryId), m_providerSeries.get(), [this, categoryId] {
                                   m_categoryOf[2] = categoryId;
                                   applyTo(TypeCategory::Series, m_providerSeries.get(), m_series.get(), categoryId);
                                   publish(ChannelsSeriesSuccess);
                               });
        break;
    }
}

} // namespace orvane
