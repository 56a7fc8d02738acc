/*
 * Moves a cursor over a grid of channels and time and says what pressing it would do. The cursor
 * is a row plus a moment, m_time; focusAt turns them into a block, either a programme or an empty
 * slot, and keepInView scrolls the window to it. Filling the rows ends in setRowCount, which puts
 * the cursor back at the present. Blocks are half-open: the start belongs to them, the stop to the
 * next one. All times are seconds since 1970, and the present comes from nowSecs so that a
 * replaced clock applies throughout.
 */
#include "ui/live/guidegridcontroller.h"

#include "core/lineup/lineuplist.h"
#include "core/lineup/lineupstore.h"
#include "core/replay/replaywindow.h"
#include "core/state/listload.h"
#include "ui/shell/holdertypes.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr qint64 kDaySecs = 24 * 3600;

qint64 floorSlot(qint64 t)
{
    const qint64 slot = GuideGridController::kSlotSecs;
    // The second modulo keeps times before 1970 rounding down too. With half-hour slots 5000
    // becomes 3600, and -100 becomes -1800 instead of 0.
    return t - (((t % slot) + slot) % slot);
}

qint64 secsOf(const QDateTime &time)
{
    return time.toSecsSinceEpoch();
}

} // namespace

GuideGridController::GuideGridController(QObject *parent)
    : QObject(parent)
    , m_channels(std::make_unique<ChannelLiveListModel>())
{
    m_clockTimer.setInterval(30 * 1000);
    // The tick only announces that the present moved on; cursor and window stay where the user
    // left them.
    connect(&m_clockTimer, &QTimer::timeout, this, &GuideGridController::nowChanged);
    m_clockTimer.start();
    m_time = nowSecs();
    m_viewStart = floorSlot(m_time);
}

GuideGridController::~GuideGridController() = default;

void GuideGridController::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
    Q_EMIT nowChanged();
}

qint64 GuideGridController::nowSecs() const
{
    // An empty function falls back to the system clock.
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

void GuideGridController::setGuide(GuideBloc *guide)
{
    if (guide == m_guide)
        return;
    // The old guide's signals must stop first, or it would keep moving the cursor of the new one.
    for (QMetaObject::Connection &c : m_guideConnections)
        disconnect(c);
    m_guide = guide;
    if (guide) {
        // A new guide or a channel's short guide may put programmes where the
        // cursor stood on an empty slot.
        const auto refocus = [this] {
            bump();
            if (m_channelsState == ChannelsReady)
                focusAt(m_time);
        };
        m_guideConnections[0] = connect(guide, &GuideBloc::guideChanged, this, refocus);
        m_guideConnections[1] = connect(guide, &GuideBloc::shortGuideChanged, this, refocus);
        m_guideConnections[2] = connect(guide, &GuideBloc::stateChanged, this, &GuideGridController::bump);
    }
    Q_EMIT guideChanged();
    bump();
}

void GuideGridController::setSpanMinutes(int minutes)
{
    // At least half an hour: 10 minutes becomes 1800 s.
    const qint64 secs = qint64(std::max(30, minutes)) * 60;
    if (secs == m_spanSecs)
        return;
    m_spanSecs = secs;
    Q_EMIT viewChanged();
    bump();
}

void GuideGridController::bump()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

// Both showChannels and loadCategory pass their list through here, so the same channels are left
// out whichever way the grid is filled.
std::shared_ptr<const CatalogueList<ChannelLive>>
GuideGridController::guideRows(const std::shared_ptr<const CatalogueList<ChannelLive>> &list)
{
    // The guide's rows are a view across channels: locked ones stay out
    // until the PIN unlocked the session, whichever category was open.
    const LineupStore *lineup = LineupStore::instance();
    return lineupList(*lineup->rules(), TypeCategory::Live, list, LineupScope::Everywhere, lineup->unlocked());
}

void GuideGridController::showChannels(ChannelsBloc *bloc, const QString &streamId)
{
    m_startStreamId = streamId;
    if (!bloc || bloc->state() != ChannelsBloc::ChannelsLiveSuccess) {
        m_channels->setList({});
        setRowCount(0, 0);
        return;
    }
    m_channels->setList(guideRows(bloc->liveList()));
    // Row 0 stays the choice when the channel is not in the list, for example because guideRows
    // left it out.
    int row = 0;
    const QList<ChannelLive> &records = m_channels->records();
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).streamId() == streamId) {
            row = i;
            break;
        }
    }
    setRowCount(int(records.size()), row);
}

void GuideGridController::loadCategory(const QString &categoryId)
{
    m_channelsState = ChannelsLoading;
    Q_EMIT channelsChanged();
    IpTvApi *api = m_api;
    if (!api)
        return;
    loadList<ChannelLive>(this, &m_order, api->fetchLiveChannels(categoryId), IpTvApi::channelLabel(categoryId),
                          m_channels.get(), [this] {
                              // The loaded list is read back from the model and replaced by its
                              // filtered form before the rows are counted.
                              m_channels->setList(guideRows(m_channels->list()));
                              setRowCount(m_channels->count(), 0);
                          });
}

void GuideGridController::setRowCount(int rows, int row)
{
    m_channelsState = rows > 0 ? ChannelsReady : ChannelsEmpty;
    // The inner max keeps the upper bound at 0 for an empty list, since clamp needs bounds in
    // order. Row 0 then has no record, and streamIdAt answers it with an empty id.
    m_row = std::clamp(row, 0, std::max(0, rows - 1));
    m_time = nowSecs();
    m_viewStart = floorSlot(m_time);
    Q_EMIT channelsChanged();
    Q_EMIT viewChanged();
    bump();
    // Comes last because it reads the row, the window and the channel list set before.
    focusAt(m_time);
}

QString GuideGridController::streamIdAt(int row) const
{
    const QList<ChannelLive> &records = m_channels->records();
    return row >= 0 && row < records.size() ? records.at(row).streamId() : QString();
}

QString GuideGridController::channelNameAt(int row) const
{
    const QList<ChannelLive> &records = m_channels->records();
    return row >= 0 && row < records.size() ? searchName(records.at(row)) : QString();
}

qint64 GuideGridController::firstReachable() const
{
    // The earlier of now and the guide's first programme, taken back to local midnight. A guide
    // that begins yesterday at 21:30 opens the grid from yesterday 00:00; one that begins tomorrow
    // still leaves today from 00:00.
    const qint64 now = nowSecs();
    qint64 first = now;
    if (m_guide && m_guide->guide() && m_guide->guide()->programmeCount() > 0)
        first = std::min(first, m_guide->guide()->firstStart());
    // From the start of that day.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(first);
    return local.date().startOfDay().toSecsSinceEpoch();
}

qint64 GuideGridController::lastReachable() const
{
    const qint64 now = nowSecs();
    // An excluded end, at least 24 hours ahead even without a guide.
    qint64 last = now + kDaySecs;
    if (m_guide && m_guide->guide() && m_guide->guide()->programmeCount() > 0)
        last = std::max(last, m_guide->guide()->lastStop());
    return last;
}

void GuideGridController::focusAt(qint64 t)
{
    // The bounds are always in order, because now lies between them. m_time is not touched here:
    // callers decide whether the remembered moment follows the block.
    t = std::clamp(t, firstReachable(), lastReachable() - 1);
    const QString id = streamIdAt(m_row);
    GuideNowNext at;
    if (m_guide && !id.isEmpty())
        at = m_guide->nowAndNextAt(id, t);
    if (at.now.isOnAt(t)) {
        m_focused = at.now;
        m_blockStart = secsOf(at.now.start);
        m_blockStop = secsOf(at.now.stop);
    } else {
        // An empty half-hour slot, cut where programmes begin or end in it.
        m_focused = GuideProgramme();
        m_blockStart = floorSlot(t);
        m_blockStop = m_blockStart + kSlotSecs;
        if (m_guide && !id.isEmpty()) {
            // Asking up to t + 1 takes in the second t itself. With t at 10:10, a programme ending
            // at 10:05 and the next starting at 10:20, the slot 10:00 to 10:30 is cut to 10:05 to
            // 10:20.
            const QList<GuideProgramme> before = m_guide->programmesBetween(id, m_blockStart, t + 1);
            for (const GuideProgramme &p : before)
                m_blockStart = std::max(m_blockStart, secsOf(p.stop));
        }
        if (at.next.isValid())
            m_blockStop = std::min(m_blockStop, secsOf(at.next.start));
        // Whatever the guide's data, the block must contain t and last at least a second, or
        // stepping from its edges could stand still.
        m_blockStart = std::min(m_blockStart, t);
        m_blockStop = std::max(m_blockStop, t + 1);
    }
    keepInView();
    Q_EMIT cursorChanged();
}

void GuideGridController::keepInView()
{
    const qint64 before = m_viewStart;
    // A block that ended before the window brings the window back to its slot. One starting in the
    // last quarter hour or later moves it on, with one slot left in front: in a two-hour window
    // from 10:00, a block at 11:45 gives a window from 11:00. A block that merely began earlier
    // and reaches into the window moves nothing.
    if (m_blockStop <= m_viewStart)
        m_viewStart = floorSlot(m_blockStart);
    else if (m_blockStart >= m_viewStart + m_spanSecs - kSlotSecs / 2)
        m_viewStart = floorSlot(m_blockStart) - kSlotSecs;
    m_viewStart = std::max(m_viewStart, floorSlot(firstReachable()));
    if (m_viewStart != before) {
        Q_EMIT viewChanged();
        bump();
    }
}

bool GuideGridController::focusOnNow() const
{
    const qint64 now = nowSecs();
    return m_channelsState == ChannelsReady && m_blockStart <= now && now < m_blockStop;
}

bool GuideGridController::moveRight()
{
    if (m_channelsState != ChannelsReady || m_blockStop >= lastReachable())
        return false;
    // The stop is excluded, so it is already the first second of the next block.
    focusAt(m_blockStop);
    // After focusAt, which may have moved both values. A block from 09:00 in a window from 10:00
    // sets 10:00, so moving up or down next looks at a time that is on screen.
    m_time = std::max(m_blockStart, m_viewStart);
    return true;
}

bool GuideGridController::moveLeft()
{
    if (m_channelsState != ChannelsReady || m_blockStart <= firstReachable())
        return false;
    // One second before the start falls in the block to the left, whatever its length.
    focusAt(m_blockStart - 1);
    m_time = std::max(m_blockStart, m_viewStart);
    return true;
}

bool GuideGridController::moveUp()
{
    return page(-1);
}

bool GuideGridController::moveDown()
{
    return page(1);
}

bool GuideGridController::page(int rows)
{
    if (m_channelsState != ChannelsReady)
        return false;
    // ChannelsReady means at least one row, so the upper bound is never negative. A jump past the
    // end lands on the last row: from row 95 of 100, ten down gives 99.
    const int row = std::clamp(m_row + rows, 0, m_channels->count() - 1);
    if (row == m_row)
        return false;
    m_row = row;
    // m_time stays as it was, so passing a long programme in one row does not pull the cursor
    // sideways in the next.
    focusAt(m_time);
    return true;
}

void GuideGridController::goNow()
{
    m_time = nowSecs();
    const qint64 view = floorSlot(m_time);
    if (view != m_viewStart) {
        m_viewStart = view;
        Q_EMIT viewChanged();
        bump();
    }
    focusAt(m_time);
}

bool GuideGridController::goDay(int days)
{
    // A target out of reach is refused rather than clamped, and the cursor stays put. Without a
    // guide, one day on from this very second is already the excluded end.
    const qint64 t = m_time + qint64(days) * kDaySecs;
    if (days == 0 || t < firstReachable() || t >= lastReachable())
        return false;
    m_time = t;
    m_viewStart = floorSlot(t);
    Q_EMIT viewChanged();
    bump();
    focusAt(t);
    return true;
}

GuideGridController::Action GuideGridController::activate() const
{
    if (m_channelsState != ChannelsReady)
        return NoAction;
    // Tested first, and true for an empty slot too, so a channel without guide data can still be
    // played.
    if (focusOnNow())
        return PlayChannel;
    if (replayable(m_row, m_focused))
        return Replay;
    // Left here are programmes to come and past ones that cannot be replayed; an empty slot does
    // nothing.
    return m_focused.isValid() ? ShowDetails : NoAction;
}

bool GuideGridController::replayable(int row, const GuideProgramme &programme) const
{
    const QList<ChannelLive> &records = m_channels->records();
    if (row < 0 || row >= records.size() || !programme.isValid())
        return false;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSecs());
    // A programme that stops this very second counts as over, matching focusOnNow, which no longer
    // includes it.
    return programme.stop <= now && canReplay(records.at(row), programme.start, programme.stop, now);
}

ReplayRequest GuideGridController::replayRequest() const
{
    // Also what makes the record lookup below valid, since replayable rejects a row outside the
    // list.
    if (!replayable(m_row, m_focused))
        return {};
    return replayRequestFor(m_focused, m_channels->records().at(m_row), QDateTime::fromSecsSinceEpoch(nowSecs()));
}

} // namespace orvane
