/*
 * Runs the live channels screen: it turns a card, a number, the last-channel key or next and
 * previous into one player switch. These paths meet in selectChannel, which records the choice and
 * starts a single timer; m_step says what the timer's end or a player's signal means. A player
 * moves from m_pending to m_player when it starts to play, or is disposed of when the switch
 * fails. A pick by number that cannot run yet waits in m_pendingPick, and pickPending takes it up
 * when the channel list changes state or the switch ends.
 */
#include "livechannelscontroller.h"

#include "core/lineup/lineuprules.h"
#include "core/lineup/lineupstore.h"
#include "core/replay/replaywindow.h"

#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/util/logging.h"

#include <algorithm>
#include <utility>

namespace orvane {

namespace {
LiveChannelsController::Timings g_defaultTimings;
}

// Only controllers built afterwards see the change, because the constructor copies these values
// into m_timings.
void LiveChannelsController::setDefaultTimings(const Timings &timings)
{
    g_defaultTimings = timings;
}

LiveChannelsController::Timings LiveChannelsController::defaultTimings()
{
    return g_defaultTimings;
}

LiveChannelsController::LiveChannelsController(QObject *parent)
    : QObject(parent)
    , m_shown(new BrowseFilterModel(this))
    , m_timings(g_defaultTimings)
    , m_factory([](QObject *owner) { return new MpvPlayer(owner); })
{
    // Without single shot a wait would fire again and again; each step that needs another wait
    // starts the timer itself.
    m_timer.setSingleShot(true);
    // A coarse timer may fire 5% late: 7 ms on the settle, 15 ms on the start.
    m_timer.setTimerType(Qt::PreciseTimer);
    // One timer serves all the waits, so starting the next wait cancels the one before. The step
    // must therefore be set along with each start, or the timeout would run the wrong handler. A
    // timeout in Idle does nothing.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        switch (m_step) {
        case Step::Settling:
            onSettled();
            break;
        case Step::Opening:
            onOpenTimeout();
            break;
        case Step::WaitingPicture:
            onPictureTimeout();
            break;
        case Step::Starting:
            onStart();
            break;
        default:
            break;
        }
    });
}

LiveChannelsController::~LiveChannelsController()
{
    close();
}

void LiveChannelsController::setChannels(ChannelsBloc *channels)
{
    if (channels == m_channels)
        return;
    // The old holder must be let go first, or its state changes would still trigger pickPending
    // against the new holder's list.
    if (m_channels)
        disconnect(m_channels, &ChannelsBloc::stateChanged, this, &LiveChannelsController::pickPending);
    m_channels = channels;
    if (channels)
        connect(channels, &ChannelsBloc::stateChanged, this, &LiveChannelsController::pickPending);
    // The filter model reads the holder's own live model, so a row it maps back to is an index
    // into liveChannels(). The other methods rely on this when they turn a position into a record.
    m_shown->setSourceModel(channels ? channels->liveChannelsModel() : nullptr);
    Q_EMIT holdersChanged();
}

void LiveChannelsController::setAuth(AuthBloc *auth)
{
    if (auth == m_auth)
        return;
    // Nothing is connected here: the account is read afresh at each pick, in selectChannel.
    m_auth = auth;
    Q_EMIT holdersChanged();
}

void LiveChannelsController::setSearch(SearchBloc *search)
{
    if (search == m_search)
        return;
    // The slot is a lambda, which cannot be named in a disconnect, so the connection handle is
    // kept for this. On the first call the handle is empty and the disconnect has no effect.
    disconnect(m_searchConnection);
    m_search = search;
    if (search)
        m_searchConnection = connect(search, &SearchBloc::liveListChanged, this, [this] {
            ++m_numbersRevision;
            Q_EMIT numbersChanged();
        });
    // The numbers come from the search holder's list, so replacing the holder, even with null,
    // makes the rows read theirs again.
    ++m_numbersRevision;
    Q_EMIT numbersChanged();
    Q_EMIT holdersChanged();
}

void LiveChannelsController::setGuide(GuideBloc *guide)
{
    if (guide == m_guide)
        return;
    disconnect(m_guideConnection);
    m_guide = guide;
    // A new guide, a short guide arriving, each new minute.
    if (guide)
        m_guideConnection = connect(guide, &GuideBloc::revisionChanged, this, &LiveChannelsController::updateFromStart);
    Q_EMIT holdersChanged();
    // Evaluated at once, since the new guide may already hold programmes and its next revision
    // could be some time away.
    updateFromStart();
}

void LiveChannelsController::setFavorites(FavoritesCubit *favorites)
{
    if (favorites == m_favorites)
        return;
    disconnect(m_favoritesConnection);
    m_favorites = favorites;
    if (favorites)
        m_favoritesConnection =
            connect(favorites, &FavoritesCubit::stateChanged, this, &LiveChannelsController::updateFavorite);
    updateFavorite();
    Q_EMIT holdersChanged();
}

namespace {

// A field's plain text form: the record holds "null" for a missing value.
QString held(const QString &text)
{
    // Only a null string is replaced; an empty one that was really sent stays empty.
    return text.isNull() ? QStringLiteral("null") : text;
}

} // namespace

QString LiveChannelsController::selectedName() const
{
    // A channel without a name gives the text "null", while no channel at all gives an empty
    // string.
    return m_channel ? held(m_channel->name()) : QString();
}

QString LiveChannelsController::selectedStreamId() const
{
    return m_channel ? held(m_channel->streamId()) : QString();
}

void LiveChannelsController::load(const QString &categoryId)
{
    // A null and an empty QString compare equal, so the isNull test lets a first load with an
    // empty id be announced too. Storing a null id as a non-null empty string then keeps a repeat
    // of it from being announced again.
    if (categoryId != m_categoryId || m_categoryId.isNull()) {
        m_categoryId = categoryId.isNull() ? QStringLiteral("") : categoryId;
        Q_EMIT categoryIdChanged();
    }
    // Asked for even when the category is unchanged, so calling load again refreshes the list.
    if (m_channels)
        m_channels->getLiveChannels(categoryId, TypeCategory::Live);
}

int LiveChannelsController::numberOf(const QString &streamId) const
{
    const auto corpus = m_search ? m_search->liveCorpus() : nullptr;
    return corpus ? corpus->numbers.numberOf(streamId) : 0;
}

int LiveChannelsController::rowOfStream(const QString &streamId) const
{
    // While another list is loading or after a failure there are no rows to trust, so the answer
    // is the same as for an unknown channel.
    if (!m_channels || m_channels->state() != ChannelsBloc::ChannelsLiveSuccess)
        return -1;
    const auto &records = m_channels->liveChannels();
    for (int row = 0; row < records.size(); ++row) {
        if (records.at(row).streamId() == streamId)
            return row;
    }
    return -1;
}

LiveChannelsController::ZapOutcome LiveChannelsController::zapToNumber(int number)
{
    const auto corpus = m_search ? m_search->liveCorpus() : nullptr;
    const int row = corpus ? corpus->numbers.rowOf(number) : -1;
    // The row test comes first: without a corpus the row is -1, and the null pointer is not read.
    if (row < 0 || row >= corpus->records.size())
        return ZapMissing;
    return zapTo(corpus->records.at(row));
}

LiveChannelsController::ZapOutcome LiveChannelsController::goToLastChannel()
{
    if (!m_last)
        return ZapMissing;
    // A copy, because a pick started inside zapTo assigns m_last anew while the argument is still
    // in scope.
    const ChannelLive last = *m_last;
    return zapTo(last);
}

LiveChannelsController::ZapOutcome LiveChannelsController::zapTo(const ChannelLive &channel)
{
    if (m_closed || !m_channels)
        return ZapMissing;
    const QString id = channel.streamId();
    // Hidden is tested before locked, so a channel that is both reports as missing and never
    // brings up the PIN prompt.
    const LineupStore *lineup = LineupStore::instance();
    if (lineup->rules()->channelHidden(TypeCategory::Live, lineupId(QStringView(id)),
                                       lineupId(QStringView(channel.categoryId()))))
        return ZapMissing;
    if (lineup->channelNeedsPin(TypeCategory::Live, id, channel.categoryId(), channel.isAdult()))
        return ZapNeedsPin;
    // Already on the list shown (whatever category the provider files it
    // under): picked there. Otherwise its own category is loaded first.
    if (const int row = rowOfStream(id); row >= 0) {
        // A row counts in the holder's whole list, a position in the filtered one. If the search
        // leaves rows 2, 5 and 7, row 5 is position 1, and row 3 has a negative position until the
        // search is cleared.
        int position = m_shown->positionOf(row);
        if (position < 0) {
            search(QString());
            position = m_shown->positionOf(row);
        }
        if (position < 0)
            return ZapMissing;
        // A number is typed on purpose: during a switch it waits for the
        // switch to end rather than being dropped like a held arrow.
        if (m_busy) {
            // There is one slot, so a second number typed during the same switch replaces the
            // first.
            m_pendingPick = id;
            return ZapStarted;
        }
        // The channel on now stays as it is (its list position may be
        // another category's).
        if (!m_channel || m_channel->streamId() != id || !m_player) {
            selectChannel(m_channels->liveChannels().at(row), position);
        } else if (position != m_position) {
            // Already playing: only the position is corrected, so that next and previous count
            // from the right place, and the picture is not interrupted.
            m_position = position;
            publish();
        }
        return ZapStarted;
    }
    // Noted before the load, so that a state change raised during it already finds the pick. The
    // search is cleared as well, since a filter could leave the channel without a position when
    // its list arrives.
    m_pendingPick = id;
    search(QString());
    load(channel.categoryId());
    return ZapStarted;
}

void LiveChannelsController::pickPending()
{
    // These cases leave the pick waiting: the next state change of the holder, or the end of the
    // switch, calls this again.
    if (m_pendingPick.isEmpty() || !m_channels || m_channels->state() == ChannelsBloc::ChannelsLoading || m_busy
        || m_closed)
        return;
    // Taken out before it is tried, so a pick gets one attempt. If the list failed to load or does
    // not hold the channel, the row is -1 and the pick is dropped.
    const QString id = std::exchange(m_pendingPick, QString());
    const int row = rowOfStream(id);
    const int position = row >= 0 ? m_shown->positionOf(row) : -1;
    if (position >= 0 && (!m_channel || m_channel->streamId() != id || !m_player))
        selectChannel(m_channels->liveChannels().at(row), position);
}

void LiveChannelsController::playFullScreen(const QString &streamId)
{
    if (!m_channels || m_channels->state() != ChannelsBloc::ChannelsLiveSuccess)
        return;
    const auto &records = m_channels->liveChannels();
    const int row = rowOfStream(streamId);
    if (row < 0)
        return;
    int position = m_shown->positionOf(row);
    if (position < 0) {
        search(QString());
        position = m_shown->positionOf(row);
    }
    if (position < 0)
        return;
    // After suspend there is neither a player nor a running switch, so the same position is picked
    // afresh. While a switch to it is still running, only full-screen mode is entered.
    if (position != m_position || !m_channel || (!m_player && !m_busy))
        selectChannel(records.at(row), position);
    setFullScreen(true);
}

ReplayRequest LiveChannelsController::fromStartRequest() const
{
    GuideBloc *guide = m_guide;
    if (!m_channel || !guide)
        return {};
    // The clock is read once, so the guide lookup, the on-air test and the archive test agree even
    // when a programme ends between the calls.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const GuideProgramme onNow = guide->nowAndNextAt(held(m_channel->streamId()), now.toSecsSinceEpoch()).now;
    if (!onNow.isOnAt(now.toSecsSinceEpoch()) || !canReplay(*m_channel, onNow.start, onNow.stop, now))
        return {};
    ReplayRequest request = replayRequestFor(onNow, *m_channel, now);
    request.fromStart = true;
    return request;
}

bool LiveChannelsController::replayable(double startSecs, double stopSecs) const
{
    // The times arrive as doubles, the number type of QML. A missing start (0) or an empty span,
    // such as 7200 to 7200, is refused before any date is built.
    if (!m_channel || startSecs <= 0 || stopSecs <= startSecs)
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime stop = QDateTime::fromSecsSinceEpoch(qint64(stopSecs), Qt::UTC);
    // A programme that stops exactly now counts as ended; one still on is left to
    // fromStartRequest.
    return stop <= now && canReplay(*m_channel, QDateTime::fromSecsSinceEpoch(qint64(startSecs), Qt::UTC), stop, now);
}

void LiveChannelsController::updateFromStart()
{
    GuideBloc *guide = m_guide;
    bool can = false;
    if (m_channel && guide) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const GuideProgramme onNow = guide->nowAndNextAt(held(m_channel->streamId()), now.toSecsSinceEpoch()).now;
        can = onNow.isOnAt(now.toSecsSinceEpoch()) && canReplay(*m_channel, onNow.start, onNow.stop, now);
    }
    // Runs on every publish and every guide revision, so the signal is sent only when the answer
    // flips.
    if (can == m_canWatchFromStart)
        return;
    m_canWatchFromStart = can;
    Q_EMIT canWatchFromStartChanged();
}

void LiveChannelsController::suspend()
{
    // The timer and step go first, so no wait can carry on with a player that is about to be
    // released. Busy must end up false, or selectChannel would refuse the pick that returns to
    // live. Unlike close, m_closed stays false and switchFinished is not sent.
    m_timer.stop();
    m_step = Step::Idle;
    disposePending();
    disposePlayer(m_player);
    setBusy(false);
    publish();
}

void LiveChannelsController::activate(int position)
{
    // During a switch m_player is null, so choosing the same card again falls through to
    // selectChannel, which drops it as busy.
    if (position == m_position && m_player) {
        setFullScreen(true);
        return;
    }
    if (!m_channels || m_channels->state() != ChannelsBloc::ChannelsLiveSuccess)
        return;
    const int row = m_shown->sourceRow(position);
    const auto &records = m_channels->liveChannels();
    if (row < 0 || row >= records.size())
        return;
    selectChannel(records.at(row), position);
}

std::optional<int> LiveChannelsController::shownPosition(int step) const
{
    if (m_closed || m_busy || !m_channels || m_channels->state() != ChannelsBloc::ChannelsLiveSuccess
        || !m_channel)
        return std::nullopt;
    // The position is the one from the time of the pick and may lie past the end of a list
    // filtered since. With position 9 and 3 channels left, next gives 10 % 3 = 1, and previous
    // gives min(8, 2) = 2.
    const int count = m_shown->count();
    if (count == 0)
        return std::nullopt;
    // A later search may have shortened the list below the selection: the
    // channel before it is then the last one shown.
    int position = step > 0 ? (m_position + 1) % count
                            : (m_position <= 0 ? count - 1 : std::min(m_position - 1, count - 1));
    // Zapping walks past locked channels: only choosing one asks the PIN.
    const LineupStore *lineup = LineupStore::instance();
    const auto &records = m_channels->liveChannels();
    // At most one full round, so a list of locked channels ends with no answer instead of looping.
    // From position 1 of 4 going forward, it tries 2, 3, 0 and then 1, the starting place itself.
    for (int tried = 0; tried < count; ++tried) {
        const int row = m_shown->sourceRow(position);
        if (row < 0 || row >= records.size())
            return std::nullopt;
        const ChannelLive &channel = records.at(row);
        if (!lineup->channelNeedsPin(TypeCategory::Live, channel.streamId(), channel.categoryId(), channel.isAdult()))
            return position;
        position = step > 0 ? (position + 1) % count : (position <= 0 ? count - 1 : position - 1);
    }
    return std::nullopt;
}

void LiveChannelsController::goToNextChannel()
{
    if (const auto p = shownPosition(+1))
        selectChannel(m_channels->liveChannels().at(m_shown->sourceRow(*p)), *p);
}

void LiveChannelsController::goToPreviousChannel()
{
    if (const auto p = shownPosition(-1))
        selectChannel(m_channels->liveChannels().at(m_shown->sourceRow(*p)), *p);
}

void LiveChannelsController::search(const QString &text)
{
    const QString lower = text.toLower();
    // Lower-cased before the comparison, so going from "News" to "NEWS" announces nothing. The
    // selection is not touched: m_position keeps its value from the pick, which shownPosition
    // allows for.
    m_shown->setQuery(lower);
    if (lower == m_searchText)
        return;
    m_searchText = lower;
    Q_EMIT searchTextChanged();
}

void LiveChannelsController::toggleFavorite()
{
    if (!m_channel || !m_favorites)
        return;
    // The second argument is the state wanted, not a toggle. The flag is then read back from the
    // holder rather than flipped here.
    m_favorites->addLive(*m_channel, !m_favorite);
    updateFavorite();
}

bool LiveChannelsController::back()
{
    if (m_fullScreen) {
        setFullScreen(false);
        return true;
    }
    // After this the controller is finished for good: false tells the caller to leave the screen,
    // not to try again.
    close();
    return false;
}

void LiveChannelsController::close()
{
    if (m_closed)
        return;
    // Set before the disposals, so that setPending sends no signal to a view on its way out, or
    // from the destructor; m_busy is written directly for the same reason. Nothing sets the flag
    // back, so later picks are refused. The early return makes back followed by destruction
    // harmless.
    m_closed = true;
    m_timer.stop();
    m_step = Step::Idle;
    disposePending();
    disposePlayer(m_player);
    m_busy = false;
}

// The switch: settle, open paused, wait for the first picture, wait a moment,
// play, hand over. Each step runs from the one timer or the player's signals,
// so closing the screen cancels whichever is pending.
void LiveChannelsController::selectChannel(const ChannelLive &channel, int position)
{
    // A pick during a switch ends here. Callers that must not lose theirs, like zapTo, put it in
    // m_pendingPick beforehand.
    if (m_closed || m_busy)
        return;
    setBusy(true);
    // Checked before anything is given up: without a signed-in user the old player goes on and the
    // selection stays.
    if (!m_auth || m_auth->state() != AuthBloc::AuthSuccess || !m_auth->user()) {
        setBusy(false);
        return;
    }
    m_address = IpTvApi::liveStreamUrl(*m_auth->user(), held(channel.streamId()));
    // The old player is released before the settle wait and the new one is created after it, so
    // the two never overlap.
    disposePlayer(m_player);
    m_failed = false;
    m_position = position;
    // On A, picking B makes A the last channel; going back to A makes it B. Picking B again after
    // a failure leaves A in place, because the ids match. This has to come before m_channel is
    // overwritten.
    if (m_channel && m_channel->streamId() != channel.streamId())
        m_last = m_channel;
    m_channel = channel;
    updateFavorite();
    publish();
    m_step = Step::Settling;
    m_timer.start(m_timings.settleMs);
}

void LiveChannelsController::onSettled()
{
    // The controller is the parent, but disposePlayer is what ends a player's life; the count
    // raised here is lowered there.
    MpvPlayer *player = m_factory(this);
    ++m_livePlayers;
    // The 6 s for the picture start when the open has completed; the open has
    // a bound of its own, or a server that accepts the connection and then
    // sends nothing would hold the switch (and drop every pick) for good.
    m_step = Step::Opening;
    m_timer.start(m_timings.openTimeoutMs);
    connect(player, &MpvPlayer::openFinished, this, &LiveChannelsController::onOpened);
    connect(player, &MpvPlayer::videoWidthChanged, this, &LiveChannelsController::onPictureCheck);
    // The view's picture claims the player now; the open then waits for its
    // render context.
    setPending(player);
    // Tested again because announcing the player runs outside handlers, and one that closes or
    // suspends the screen leaves m_pending null.
    if (m_pending)
        m_pending->open(m_address, false);
}

void LiveChannelsController::onOpened(bool ok, const QString &error)
{
    // An answer that comes after the switch was cancelled or has moved on is ignored.
    if (m_step != Step::Opening || !m_pending)
        return;
    if (ok) {
        m_step = Step::WaitingPicture;
        m_timer.start(m_timings.pictureTimeoutMs);
        // The width may have become known before the open finished, when onPictureCheck was still
        // ignoring it. Without this call no further change might come, and a working stream would
        // run into the picture timeout.
        onPictureCheck();
        return;
    }
    qCDebug(lcUi).noquote() << QStringLiteral("Channel Selection Error: ")
            + redactForLog(error.isEmpty() ? QStringLiteral("Open Failed") : error);
    failSwitch();
}

void LiveChannelsController::onPictureCheck()
{
    if (m_step != Step::WaitingPicture || !m_pending || m_pending->videoWidth() < 1)
        return;
    // From here the switch depends on the timer alone; later size changes of the stream no longer
    // reach this object.
    disconnect(m_pending, nullptr, this, nullptr);
    Q_EMIT pictureArrived();
    m_step = Step::Starting;
    m_timer.start(m_timings.startDelayMs);
}

void LiveChannelsController::onOpenTimeout()
{
    qCDebug(lcUi).noquote() << "Channel Selection Error: Open Timeout: No Answer In 15 Seconds";
    failSwitch();
}

void LiveChannelsController::onPictureTimeout()
{
    qCDebug(lcUi).noquote() << "Channel Connection Timeout: No Video Stream In 6 Seconds";
    failSwitch();
}

void LiveChannelsController::onStart()
{
    m_pending->play();
    // Ownership moves without a new player, so the live count stays the same. The player is
    // published before m_pending is cleared, so the view has it under one property or the other
    // throughout and can keep its picture.
    m_player = m_pending;
    m_failed = false;
    publish();
    setPending(nullptr);
    endSwitch(true);
}

void LiveChannelsController::failSwitch()
{
    // A refused open arrives while the open timeout is still running; left alone, that timeout
    // would fail the switch a second time.
    m_timer.stop();
    disposePending();
    // The channel stays selected with no player, so choosing the same card again retries it.
    m_failed = true;
    publish();
    endSwitch(false);
}

void LiveChannelsController::endSwitch(bool ok)
{
    // Idle and not busy before the signal goes out, so a handler of switchFinished can start the
    // next pick straight away.
    m_step = Step::Idle;
    setBusy(false);
    Q_EMIT switchFinished(ok);
    // A number typed during the switch goes next.
    if (!m_pendingPick.isEmpty())
        QMetaObject::invokeMethod(this, &LiveChannelsController::pickPending, Qt::QueuedConnection);
}

void LiveChannelsController::disposePending()
{
    if (!m_pending)
        return;
    // Disposal works on a copy because it nulls the pointer it is given. If m_pending itself were
    // passed, setPending would see no change and the view would not be told that the player is
    // gone.
    MpvPlayer *gone = m_pending;
    disposePlayer(gone);
    setPending(nullptr);
}

void LiveChannelsController::setPending(MpvPlayer *player)
{
    if (player == m_pending)
        return;
    m_pending = player;
    if (!m_closed)
        Q_EMIT openingPlayerChanged();
}

void LiveChannelsController::disposePlayer(MpvPlayer *&player)
{
    if (!player)
        return;
    // The caller's pointer is cleared and the signals are cut before the stop, so nothing that
    // stopping raises can reach the switch's handlers or find a half-released player.
    MpvPlayer *gone = std::exchange(player, nullptr);
    disconnect(gone, nullptr, this, nullptr);
    // Both are synchronous and cannot fail: libmpv is told to stop and its
    // handle is freed (the picture item lets go of its own reference).
    gone->stop();
    gone->release();
    --m_livePlayers;
    // Not deleted on the spot: the item drawing it may still be reading it
    // in this turn of the event loop.
    gone->deleteLater();
}

void LiveChannelsController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void LiveChannelsController::publish()
{
    if (m_closed)
        return;
    ++m_revision;
    // Brought up to date before changed goes out, so bindings that read canWatchFromStart along
    // with the selection see both for the same channel.
    updateFromStart();
    Q_EMIT changed();
}

QVariant LiveChannelsController::channelAt(int position) const
{
    if (!m_channels || m_channels->state() != ChannelsBloc::ChannelsLiveSuccess)
        return {};
    // The position comes from the view and may be out of date after a filter change, so the mapped
    // row is checked against the list before use.
    const int row = m_shown->sourceRow(position);
    const auto &records = m_channels->liveChannels();
    if (row < 0 || row >= records.size())
        return {};
    const ChannelLive &channel = records.at(row);
    return QVariantMap{{QStringLiteral("streamId"), held(channel.streamId())},
                       {QStringLiteral("name"), held(channel.name())},
                       {QStringLiteral("categoryId"), held(channel.categoryId())},
                       {QStringLiteral("isAdult"), held(channel.isAdult())},
                       {QStringLiteral("favorite"),
                        m_favorites && m_favorites->isFavoriteLive(held(channel.streamId()))}};
}

void LiveChannelsController::setFavoriteAt(int position, bool favorite)
{
    if (!m_favorites || !m_channels || m_channels->state() != ChannelsBloc::ChannelsLiveSuccess)
        return;
    const int row = m_shown->sourceRow(position);
    const auto &records = m_channels->liveChannels();
    if (row < 0 || row >= records.size())
        return;
    m_favorites->addLive(records.at(row), favorite);
    // The card may be the selected channel, whose own favorite flag would otherwise keep its old
    // value until the holder reports a change.
    updateFavorite();
}

void LiveChannelsController::updateFavorite()
{
    // With no channel or no holder the flag is false, so it also clears itself when either goes
    // away and this runs again.
    const bool favorite = m_channel && m_favorites && m_favorites->isFavoriteLive(held(m_channel->streamId()));
    if (favorite == m_favorite)
        return;
    m_favorite = favorite;
    Q_EMIT favoriteChanged();
}

} // namespace orvane
