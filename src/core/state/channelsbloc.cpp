#include "core/state/channelsbloc.h"

#include "core/api/iptvapi.h"
#include "core/state/listload.h"

namespace orvane {

ChannelsBloc::ChannelsBloc(IpTvApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_live(std::make_unique<ChannelLiveListModel>())
    , m_movies(std::make_unique<ChannelMovieListModel>())
    , m_series(std::make_unique<ChannelSerieListModel>())
{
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
                              m_live.get(), [this] { publish(ChannelsLiveSuccess); });
        break;
    case TypeCategory::Movies:
        loadList<ChannelMovie>(this, &m_order, m_api->fetchMovieChannels(categoryId),
                               IpTvApi::channelLabel(categoryId), m_movies.get(),
                               [this] { publish(ChannelsMovieSuccess); });
        break;
    case TypeCategory::Series:
        loadList<ChannelSerie>(this, &m_order, m_api->fetchSeriesChannels(categoryId),
                               IpTvApi::seriesLabel(categoryId), m_series.get(),
                               [this] { publish(ChannelsSeriesSuccess); });
        break;
    }
}

} // namespace orvane
