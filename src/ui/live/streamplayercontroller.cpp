#include "streamplayercontroller.h"

#include "core/api/localeapi.h"
#include "core/util/logging.h"

#include <algorithm>
#include <array>

namespace orvane {

namespace {

// 16:9, 4:3, 2.39:1, 1.85:1, 16:10.
constexpr std::array<double, 5> kAspectRatios{1.7777777777777777, 1.3333333333333333, 2.39, 1.85, 1.6};

StreamPlayerController::Timings g_defaultTimings;

} // namespace

void StreamPlayerController::setDefaultTimings(const Timings &timings)
{
    g_defaultTimings = timings;
}

StreamPlayerController::Timings StreamPlayerController::defaultTimings()
{
    return g_defaultTimings;
}

StreamPlayerController::StreamPlayerController(QObject *parent) : QObject(parent), m_timings(g_defaultTimings)
{
    m_hideTimer.setSingleShot(true);
    m_openTimer.setSingleShot(true);
    m_connectionTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setControlsShown(false); });
    const auto giveUp = [this] {
        if (m_status != Connecting)
            return;
        stopWaiting();
        setStatus(Failed);
    };
    connect(&m_openTimer, &QTimer::timeout, this, giveUp);
    connect(&m_connectionTimer, &QTimer::timeout, this, giveUp);
    connect(&m_videoCheckTimer, &QTimer::timeout, this, [this] {
        if (m_status == Connecting)
            statusCheck();
        else
            m_videoCheckTimer.stop();
    });
}

StreamPlayerController::~StreamPlayerController()
{
    disconnectPlayer();
}

void StreamPlayerController::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    m_player = player;
    Q_EMIT playerChanged();
    reset();
    announceView();
}

void StreamPlayerController::setChannelName(const QString &name)
{
    if (name == m_channelName)
        return;
    m_channelName = name;
    Q_EMIT channelNameChanged();
    reset();
}

void StreamPlayerController::setFailedFlag(bool failed)
{
    if (failed == m_failedFlag)
        return;
    m_failedFlag = failed;
    Q_EMIT failedFlagChanged();
    reset();
    announceView();
}

void StreamPlayerController::setFullScreen(bool fullScreen)
{
    if (fullScreen == m_fullScreen)
        return;
    m_fullScreen = fullScreen;
    Q_EMIT fullScreenChanged();
}

void StreamPlayerController::setHasNext(bool has)
{
    if (has == m_hasNext)
        return;
    m_hasNext = has;
    Q_EMIT actionsChanged();
}

void StreamPlayerController::setHasPrevious(bool has)
{
    if (has == m_hasPrevious)
        return;
    m_hasPrevious = has;
    Q_EMIT actionsChanged();
}

StreamPlayerController::View StreamPlayerController::view() const
{
    if (m_failedFlag || m_status == Failed)
        return FailureView;
    if (m_status == Connecting || !m_player)
        return ConnectingView;
    return PlayerView;
}

double StreamPlayerController::aspectRatio() const
{
    return kAspectRatios.at(size_t(m_aspectPosition));
}

void StreamPlayerController::componentComplete()
{
    start();
}

void StreamPlayerController::start()
{
    if (m_started)
        return;
    m_started = true;
    restartHideTimer();
    begin();
}

void StreamPlayerController::reset()
{
    if (!m_started)
        return;
    disconnectPlayer();
    stopWaiting();
    setStatus(Connecting);
    begin();
}

// The part of the start that a reset repeats: the failed flag, the player's
// events, the waits and the periodic check.
void StreamPlayerController::begin()
{
    if (m_failedFlag) {
        stopWaiting();
        setStatus(Failed);
    }
    if (MpvPlayer *player = m_player) {
        m_listeners << connect(player, &MpvPlayer::playingChanged, this, [this](bool playing) {
            if (playing && m_status == Connecting)
                statusCheck();
        });
        m_listeners << connect(player, &MpvPlayer::errorOccurred, this, [this](const QString &text) {
            if (text.isEmpty())
                return;
            qCDebug(lcUi).noquote() << QStringLiteral("Stream Error: ") + redactForLog(text);
            stopWaiting();
            setStatus(Failed);
        });
        m_listeners << connect(player, &MpvPlayer::bufferingChanged, this, [this](bool buffering) {
            if (!buffering && m_status == Connecting)
                statusCheck();
        });
        m_listeners << connect(player, &MpvPlayer::videoWidthChanged, this, [this](int width) {
            if (width > 0 && m_status == Connecting) {
                stopWaiting();
                setStatus(Playing);
            }
        });
        m_listeners << connect(player, &MpvPlayer::playingChanged, this, [this] {
            // From the first value on, the icon follows the player.
            m_sawPlaying = true;
            updateShowsPause();
        });
        // The wait for the picture counts from the completed open, which has
        // a bound of its own; the screen hands over players already open.
        if (player->isOpened()) {
            startConnectionWait();
        } else {
            m_listeners << connect(player, &MpvPlayer::openFinished, this, [this](bool ok) {
                m_openTimer.stop();
                if (ok) {
                    startConnectionWait();
                } else if (m_status == Connecting) {
                    stopWaiting();
                    setStatus(Failed);
                }
            });
            if (m_status == Connecting)
                m_openTimer.start(m_timings.openTimeoutMs);
        }
    }
    // Without a player the screen's switch is still opening one; it bounds
    // its own open and picture waits and sets the failed flag when they run
    // out, so the page does not fail a slow open on its own.
    m_sawPlaying = false;
    updateShowsPause();
    m_videoCheckTimer.start(m_timings.videoCheckMs);
    // A player handed over with its picture already showing need not wait
    // for the first periodic check.
    statusCheck();
}

void StreamPlayerController::statusCheck()
{
    if (m_player && m_player->videoWidth() > 0 && m_status == Connecting) {
        stopWaiting();
        setStatus(Playing);
    }
}

void StreamPlayerController::setStatus(Status status)
{
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
    announceView();
}

// The view follows the failed flag and the player as well as the status; it
// is compared with what was last announced, not with its value a moment ago,
// so a change made by any of them before the status moved is never missed.
void StreamPlayerController::announceView()
{
    const View now = view();
    if (now == m_announcedView)
        return;
    m_announcedView = now;
    Q_EMIT viewChanged();
}

void StreamPlayerController::startConnectionWait()
{
    if (m_status == Connecting)
        m_connectionTimer.start(m_timings.connectionTimeoutMs);
}

void StreamPlayerController::stopWaiting()
{
    m_openTimer.stop();
    m_connectionTimer.stop();
    m_videoCheckTimer.stop();
}

void StreamPlayerController::disconnectPlayer()
{
    for (const auto &connection : std::as_const(m_listeners))
        disconnect(connection);
    m_listeners.clear();
}

void StreamPlayerController::updateShowsPause()
{
    const bool pause = m_player && (!m_sawPlaying || m_player->isPlaying());
    if (pause == m_showsPause)
        return;
    m_showsPause = pause;
    Q_EMIT showsPauseChanged();
}

bool StreamPlayerController::handleKey(int key)
{
    // The live screen's zapping keys (digits, channel keys, last channel,
    // info) go on to the screen without showing the controls.
    switch (key) {
    case Qt::Key_0: case Qt::Key_1: case Qt::Key_2: case Qt::Key_3: case Qt::Key_4:
    case Qt::Key_5: case Qt::Key_6: case Qt::Key_7: case Qt::Key_8: case Qt::Key_9:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_ChannelUp: case Qt::Key_ChannelDown:
    case Qt::Key_L: case Qt::Key_LastNumberRedial: case Qt::Key_I: case Qt::Key_Info:
        return false;
    default:
        break;
    }
    if (key == Qt::Key_Left && m_fullScreen) {
        previous();
        return true;
    }
    if (key == Qt::Key_Right && m_fullScreen) {
        next();
        return true;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Back || key == Qt::Key_Backspace) {
        // Outside full-screen mode the screen's own back handling must see
        // the key too: there it leaves the screen.
        const bool wasFullScreen = m_fullScreen;
        exit();
        return wasFullScreen;
    }
    if (!m_controlsShown) {
        showControls();
        return false;
    }
    restartHideTimer();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        focusStep(key == Qt::Key_Up ? 1 : -1);
        // The overlay's buttons exist only in full-screen mode; elsewhere the
        // arrows keep moving the focus between the screen's controls.
        return m_fullScreen;
    }
    return false;
}

void StreamPlayerController::showControls()
{
    setControlsShown(true);
    setFocusPosition(0);
    restartHideTimer();
    Q_EMIT focusRequested(0);
}

void StreamPlayerController::togglePlayPause()
{
    if (!m_player)
        return;
    if (m_player->isPlaying())
        m_player->pause();
    else
        m_player->play();
    restartHideTimer();
}

void StreamPlayerController::next()
{
    if (m_hasNext)
        Q_EMIT nextRequested();
    restartHideTimer();
}

void StreamPlayerController::previous()
{
    if (m_hasPrevious)
        Q_EMIT previousRequested();
    restartHideTimer();
}

void StreamPlayerController::exit()
{
    Q_EMIT exitRequested();
}

void StreamPlayerController::changeAspectRatio()
{
    m_aspectPosition = (m_aspectPosition + 1) % int(kAspectRatios.size());
    Q_EMIT aspectChanged();
    restartHideTimer();
    Q_EMIT focusRequested(1);
}

void StreamPlayerController::focusStep(int direction)
{
    if (!m_controlsShown)
        return;
    // "Watch From Start" sits below Play: Down from Play reaches it, Up comes back.
    if (m_hasFromStart && direction < 0 && m_focusPosition == 0)
        setFocusPosition(3);
    else if (m_focusPosition == 3)
        setFocusPosition(direction > 0 ? 0 : 3);
    else
        setFocusPosition(std::clamp(m_focusPosition + (direction > 0 ? 1 : -1), 0, 2));
    Q_EMIT focusRequested(m_focusPosition);
}

void StreamPlayerController::focusTaken(int position)
{
    setFocusPosition(std::clamp(position, 0, m_hasFromStart ? 3 : 2));
}

void StreamPlayerController::restartHideTimer()
{
    m_hideTimer.start(m_timings.hideMs);
}

void StreamPlayerController::setControlsShown(bool shown)
{
    if (shown == m_controlsShown)
        return;
    m_controlsShown = shown;
    Q_EMIT controlsShownChanged();
}

void StreamPlayerController::setFocusPosition(int position)
{
    if (position == m_focusPosition)
        return;
    m_focusPosition = position;
    Q_EMIT focusPositionChanged();
}

} // namespace orvane
