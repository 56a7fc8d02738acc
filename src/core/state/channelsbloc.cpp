#include "core/state/channelsbloc.h"

#include "core/api/iptvapi.h"

#include <QPointer>
#include "core/state/decodeasync.h"

#include <QCoro/QCoroFuture>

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
        run<ChannelLive>(m_api->fetchLiveChannels(categoryId), IpTvApi::channelLabel(categoryId), m_live.get(),
                         ChannelsLiveSuccess);
        break;
    case TypeCategory::Movies:
        run<ChannelMovie>(m_api->fetchMovieChannels(categoryId), IpTvApi::channelLabel(categoryId),
                          m_movies.get(), ChannelsMovieSuccess);
        break;
    case TypeCategory::Series:
        run<ChannelSerie>(m_api->fetchSeriesChannels(categoryId), IpTvApi::seriesLabel(categoryId),
                          m_series.get(), ChannelsSeriesSuccess);
        break;
    }
}

template <typename T>
QCoro::Task<> ChannelsBloc::run(QCoro::Task<ApiAnswer> fetching, QString label, RecordListModel<T> *model,
                                State success)
{
    QPointer<ChannelsBloc> self(this);
    ApiAnswer answer = co_await std::move(fetching);
    if (!self)
        co_return;
    const quint64 sequence = answer.sequence;
    const bool logged = answer.logged;
    m_order.arrived(sequence);
    // Decoding and indexing a 200k answer takes far longer than a frame.
    QFuture<DecodedList<T>> decoding = decodeForModelAsync<T>(std::move(answer));
    DecodedList<T> decoded = co_await decoding;
    if (!self)
        co_return;
    ApiAnswer marker;
    marker.logged = logged;
    IpTvApi::logFailure(label, marker, decoded.error);
    m_order.ready(sequence, [this, model, success, list = std::move(decoded.list)]() mutable {
        model->setList(std::move(list));
        publish(success);
    });
}

} // namespace orvane
