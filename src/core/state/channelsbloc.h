#pragma once

#include "core/state/arrivalorder.h"
#include "core/state/cataloguelistmodel.h"
#include "core/state/typecategory.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

namespace orvane {

class IpTvApi;
class LineupStore;

// The content list of one category, shared by the live channels screen and
// the movie and series grids. Each event emits ChannelsLoading, then the
// success state of its kind with the list (empty when the load failed).
class ChannelsBloc : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // The list of the last success of each kind as the viewer's lineup shows
    // it (hidden items left out; locked ones too when the list is not one
    // category's); a screen shows content only from the success state of its
    // own kind.
    Q_PROPERTY(orvane::CatalogueListModel *liveChannels READ liveChannelsModel CONSTANT)
    Q_PROPERTY(orvane::CatalogueListModel *movieChannels READ movieChannelsModel CONSTANT)
    Q_PROPERTY(orvane::CatalogueListModel *seriesChannels READ seriesChannelsModel CONSTANT)
public:
    enum State { ChannelsLoading, ChannelsLiveSuccess, ChannelsMovieSuccess, ChannelsSeriesSuccess };
    Q_ENUM(State)

    explicit ChannelsBloc(IpTvApi *api, QObject *parent = nullptr);
    ~ChannelsBloc() override;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] CatalogueListModel *liveChannelsModel() const { return m_live.get(); }
    [[nodiscard]] CatalogueListModel *movieChannelsModel() const { return m_movies.get(); }
    [[nodiscard]] CatalogueListModel *seriesChannelsModel() const { return m_series.get(); }
    [[nodiscard]] const QList<ChannelLive> &liveChannels() const { return m_live->records(); }
    // The live list itself, for a screen that shows the same channels without a copy.
    [[nodiscard]] std::shared_ptr<const CatalogueList<ChannelLive>> liveList() const { return m_live->list(); }
    [[nodiscard]] const QList<ChannelMovie> &movieChannels() const { return m_movies->records(); }
    [[nodiscard]] const QList<ChannelSerie> &seriesChannels() const { return m_series->records(); }

    // The GetLiveChannelsEvent: the category id and the kind of content.
    Q_INVOKABLE void getLiveChannels(const QString &categoryId, orvane::TypeCategory::Value type);

    // The lineup applied (the program's own unless a test gives another).
    void setLineup(LineupStore *lineup);

Q_SIGNALS:
    // Emitted on every publish, also when the new state equals the old one.
    void stateChanged();

private:
    void publish(State state);
    void applyLineup();
    template <typename T>
    void applyTo(TypeCategory::Value kind, RecordListModel<T> *provider, RecordListModel<T> *shown,
                 const QString &categoryId, std::function<void()> done = {});

    IpTvApi *m_api;
    std::unique_ptr<ChannelLiveListModel> m_live;
    std::unique_ptr<ChannelMovieListModel> m_movies;
    std::unique_ptr<ChannelSerieListModel> m_series;
    // The provider's lists, before the lineup, and the category each is of.
    std::unique_ptr<ChannelLiveListModel> m_providerLive;
    std::unique_ptr<ChannelMovieListModel> m_providerMovies;
    std::unique_ptr<ChannelSerieListModel> m_providerSeries;
    std::array<QString, 3> m_categoryOf;
    QPointer<LineupStore> m_lineup;
    QMetaObject::Connection m_lineupChanges;
    // The latest pass of each kind; an earlier one that ends later is dropped.
    std::array<quint64, 3> m_passes{};
    // Lists longer than this are passed through the lineup on a worker.
    static constexpr qsizetype kInlineRecords = 2000;
    ArrivalOrder m_order;
    State m_state{ChannelsLoading};
};

} // namespace orvane
