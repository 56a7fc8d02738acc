#pragma once

#include "core/api/iptvapi.h"
#include "core/guide/guidebloc.h"
#include "core/guide/guideprogramme.h"
#include "core/replay/replayrequest.h"
#include "core/state/arrivalorder.h"
#include "core/state/cataloguelistmodel.h"
#include "core/state/channelsbloc.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane {

// The guide screen's state: the channels of one category as rows, the
// programme the cursor is on, and the time window on view. The cursor keeps
// its time when it moves between channels (a remote's Up and Down stay in the
// same evening), and moves programme by programme along a channel; where a
// channel has no programme, it moves by half-hour slots so that every part of
// the grid can be reached.
class GuideGridController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::GuideBloc *guide READ guide WRITE setGuide NOTIFY guideChanged)
    // Where a category's channels are asked for when no list is handed in.
    Q_PROPERTY(orvane::IpTvApi *api READ api WRITE setApi NOTIFY guideChanged)
    Q_PROPERTY(orvane::CatalogueListModel *channels READ channels CONSTANT)
    Q_PROPERTY(ChannelsState channelsState READ channelsState NOTIFY channelsChanged)
    Q_PROPERTY(int row READ row NOTIFY cursorChanged)
    // The programme under the cursor; an invalid one stands for an empty slot.
    Q_PROPERTY(orvane::GuideProgramme focused READ focused NOTIFY cursorChanged)
    // The start and end of the cursor's block (the programme's, or the slot's).
    Q_PROPERTY(QDateTime focusStart READ focusStart NOTIFY cursorChanged)
    Q_PROPERTY(QDateTime focusStop READ focusStop NOTIFY cursorChanged)
    Q_PROPERTY(QDateTime viewStart READ viewStart NOTIFY viewChanged)
    Q_PROPERTY(QDateTime viewEnd READ viewEnd NOTIFY viewChanged)
    Q_PROPERTY(int spanMinutes READ spanMinutes WRITE setSpanMinutes NOTIFY viewChanged)
    // The clock, moved on every half minute (the line at the current time).
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // Whether the cursor is on what is on now (Enter plays the channel).
    Q_PROPERTY(bool focusOnNow READ focusOnNow NOTIFY cursorChanged)
    // Changes whenever the programmes of the rows may have changed.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // No programme: what a grid block holds while it is not in use.
    Q_PROPERTY(orvane::GuideProgramme noProgramme READ noProgramme CONSTANT)
public:
    enum ChannelsState { ChannelsLoading, ChannelsReady, ChannelsEmpty };
    Q_ENUM(ChannelsState)
    // What Enter on the cursor asks for.
    enum Action { NoAction, PlayChannel, ShowDetails, Replay };
    Q_ENUM(Action)

    static constexpr qint64 kSlotSecs = 30 * 60;

    explicit GuideGridController(QObject *parent = nullptr);
    ~GuideGridController() override;

    [[nodiscard]] GuideBloc *guide() const { return m_guide; }
    void setGuide(GuideBloc *guide);
    [[nodiscard]] IpTvApi *api() const { return m_api; }
    void setApi(IpTvApi *api)
    {
        if (api == m_api)
            return;
        m_api = api;
        Q_EMIT guideChanged();
    }
    [[nodiscard]] CatalogueListModel *channels() const { return m_channels.get(); }
    [[nodiscard]] ChannelsState channelsState() const { return m_channelsState; }
    [[nodiscard]] int row() const { return m_row; }
    [[nodiscard]] GuideProgramme focused() const { return m_focused; }
    [[nodiscard]] static GuideProgramme noProgramme() { return {}; }
    [[nodiscard]] QDateTime focusStart() const { return toTime(m_blockStart); }
    [[nodiscard]] QDateTime focusStop() const { return toTime(m_blockStop); }
    [[nodiscard]] QDateTime viewStart() const { return toTime(m_viewStart); }
    [[nodiscard]] QDateTime viewEnd() const { return toTime(m_viewStart + m_spanSecs); }
    [[nodiscard]] int spanMinutes() const { return int(m_spanSecs / 60); }
    void setSpanMinutes(int minutes);
    [[nodiscard]] QDateTime now() const { return toTime(nowSecs()); }
    [[nodiscard]] bool focusOnNow() const;
    [[nodiscard]] int revision() const { return m_revision; }

    // The rows: the channels the live channels screen holds (no new request)...
    Q_INVOKABLE void showChannels(orvane::ChannelsBloc *bloc, const QString &streamId);
    // ...or the channels of a category, fetched for this screen.
    Q_INVOKABLE void loadCategory(const QString &categoryId);

    [[nodiscard]] Q_INVOKABLE QString streamIdAt(int row) const;
    [[nodiscard]] Q_INVOKABLE QString channelNameAt(int row) const;

    // The remote's keys. Each returns false when the cursor cannot go that way
    // (Up on the first row: the focus leaves for the top bar).
    Q_INVOKABLE bool moveLeft();
    Q_INVOKABLE bool moveRight();
    Q_INVOKABLE bool moveUp();
    Q_INVOKABLE bool moveDown();
    Q_INVOKABLE bool page(int rows);
    // Back to the current time, on the same channel.
    Q_INVOKABLE void goNow();
    // A day earlier or later at the same time of day, within the guide.
    Q_INVOKABLE bool goDay(int days);
    Q_INVOKABLE orvane::GuideGridController::Action activate() const;
    // Whether a programme of a row has ended and lies in its channel's
    // archive window (the grid marks it; Enter replays it).
    [[nodiscard]] Q_INVOKABLE bool replayable(int row, const orvane::GuideProgramme &programme) const;
    // What the player opens for the programme under the cursor (invalid when
    // it cannot be replayed).
    [[nodiscard]] Q_INVOKABLE orvane::ReplayRequest replayRequest() const;

    // Tests set the clock.
    void setClock(std::function<qint64()> clock);

Q_SIGNALS:
    void guideChanged();
    void channelsChanged();
    void cursorChanged();
    void viewChanged();
    void nowChanged();
    void revisionChanged();

private:
    static QDateTime toTime(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs); }
    [[nodiscard]] qint64 nowSecs() const;
    // The earliest and latest times the cursor may reach.
    [[nodiscard]] qint64 firstReachable() const;
    [[nodiscard]] qint64 lastReachable() const;
    void setRowCount(int rows, int row);
    // Puts the cursor on the block of the current row at time t.
    void focusAt(qint64 t);
    void keepInView();
    void bump();

    QPointer<GuideBloc> m_guide;
    QPointer<IpTvApi> m_api;
    QMetaObject::Connection m_guideConnections[3];
    [[nodiscard]] static std::shared_ptr<const CatalogueList<ChannelLive>>
    guideRows(const std::shared_ptr<const CatalogueList<ChannelLive>> &list);
    std::unique_ptr<ChannelLiveListModel> m_channels;
    ArrivalOrder m_order;
    ChannelsState m_channelsState{ChannelsLoading};
    QString m_startStreamId;
    int m_row{0};
    GuideProgramme m_focused;
    qint64 m_blockStart{0};
    qint64 m_blockStop{0};
    qint64 m_time{0}; // the time the cursor keeps across channels
    qint64 m_viewStart{0};
    qint64 m_spanSecs{2 * 3600};
    int m_revision{0};
    QTimer m_clockTimer;
    std::function<qint64()> m_clock;
};

} // namespace orvane
