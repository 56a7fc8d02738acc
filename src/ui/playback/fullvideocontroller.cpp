#include "ui/playback/fullvideocontroller.h"

#include "core/api/localeapi.h"
#include "core/api/urltext.h"
#include "core/util/logging.h"
#include "player/mpvplayer.h"
#include "player/wakelock.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>

#include <array>
#include <cmath>

namespace orvane {

namespace {

constexpr std::array<double, 5> kAspectRatios{16.0 / 9.0, 4.0 / 3.0, 1.85, 2.39, 1.0};

double wholeSeconds(double seconds)
{
    return std::isfinite(seconds) ? std::trunc(seconds) : 0.0;
}

} // namespace

FullVideoController::FullVideoController(QObject *parent)
    : QObject(parent)
    , m_player{new MpvPlayer}
    , m_wakeLock{new WakeLock(this)}
{
    // The player outlives this object by one turn (see the destructor); QML
    // must never collect it.
    QQmlEngine::setObjectOwnership(m_player, QQmlEngine::CppOwnership);
    m_openTimer.setSingleShot(true);
    m_pictureTimer.setSingleShot(true);
    m_stepTimer.setSingleShot(true);
    connect(&m_openTimer, &QTimer::timeout, this, &FullVideoController::onOpenTimeout);
    connect(&m_pictureTimer, &QTimer::timeout, this, &FullVideoController::onPictureTimeout);
    connect(&m_stepTimer, &QTimer::timeout, this, &FullVideoController::onStepTimer);
}

FullVideoController::~FullVideoController()
{
    m_wakeLock->setActive(false);
    disconnect(m_player, nullptr, this, nullptr);
    QPointer<MpvPlayer> player{m_player};
    // The screen's video item may still hold the player in this turn; it lets
    // go when it is destroyed, before the player is freed.
    QTimer::singleShot(0, QCoreApplication::instance(), [player] {
        if (!player)
            return;
        player->stop();
        player->release();
        delete player.data();
    });
}

void FullVideoController::setAddress(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    Q_EMIT addressChanged();
}

void FullVideoController::setReplay(bool replay)
{
    if (replay == m_replay)
        return;
    m_replay = replay;
    Q_EMIT replayChanged();
}

void FullVideoController::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    Q_EMIT liveChanged();
}

void FullVideoController::setStartPosition(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    if (seconds == m_startPosition)
        return;
    m_startPosition = seconds;
    Q_EMIT startPositionChanged();
}

double FullVideoController::aspectRatio() const
{
    return kAspectRatios.at(size_t(m_aspectIndex));
}

void FullVideoController::setOpenTimeoutMs(int ms)
{
    m_openTimeoutMs = std::max(1, ms);
    Q_EMIT timingsChanged();
}

void FullVideoController::setPictureTimeoutMs(int ms)
{
    m_pictureTimeoutMs = std::max(1, ms);
    Q_EMIT timingsChanged();
}

void FullVideoController::setSettleMs(int ms)
{
    m_settleMs = std::max(0, ms);
    Q_EMIT timingsChanged();
}

void FullVideoController::setSeekSettleMs(int ms)
{
    m_seekSettleMs = std::max(0, ms);
    Q_EMIT timingsChanged();
}

QString FullVideoController::decimalText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void FullVideoController::start()
{
    if (m_started || m_closing)
        return;
    m_started = true;
    m_wakeLock->setActive(true);

    connect(m_player, &MpvPlayer::playingChanged, this, [this](bool playing) {
        if (playing && m_status != Playing)
            setStatus(Playing);
    });
    connect(m_player, &MpvPlayer::errorOccurred, this, [this](const QString &text) {
        qCDebug(lcUi).noquote() << "Stream Error: " + text;
        setStatus(Failed);
    });
    connect(m_player, &MpvPlayer::bufferingChanged, this, [this](bool buffering) {
        if (!buffering && m_status == Connecting && m_player->videoWidth() > 0)
            setStatus(Playing);
    });
    connect(m_player, &MpvPlayer::openFinished, this, &FullVideoController::onOpenFinished);
    connect(m_player, &MpvPlayer::videoWidthChanged, this, &FullVideoController::onVideoWidth);

    qCDebug(lcUi).noquote() << "Init Player - Start Position: " + decimalText(m_startPosition);
    m_seekNeeded = wholeSeconds(m_startPosition) > 0;
    m_step = Step::Opening;
    // The picture wait starts once the open has completed; a slow server
    // gets the open's own bound, so a long open is not cut short by the
    // picture wait and one that never completes still fails.
    m_openTimer.start(m_openTimeoutMs);
    m_player->open(m_address, false);
}

void FullVideoController::onOpenFinished(bool ok, const QString &error)
{
    if (m_step != Step::Opening)
        return;
    if (!ok) {
        sequenceFailed(error.isEmpty() ? QStringLiteral("Open Cancelled") : error);
        return;
    }
    m_openTimer.stop();
    m_step = Step::WaitingPicture;
    m_pictureTimer.start(m_pictureTimeoutMs);
    onVideoWidth(m_player->videoWidth());
}

void FullVideoController::onVideoWidth(int width)
{
    if (m_step != Step::WaitingPicture || width < 1)
        return;
    m_pictureTimer.stop();
    m_step = Step::Settling;
    m_stepTimer.start(m_settleMs);
}

void FullVideoController::onStepTimer()
{
    if (m_step == Step::Settling) {
        const double whole = wholeSeconds(m_startPosition);
        if (whole > 0) {
            qCDebug(lcUi).noquote() << "Seeking To Position: " + decimalText(whole) + " Seconds";
            m_player->seek(whole);
            m_step = Step::SeekSettling;
            m_stepTimer.start(m_seekSettleMs);
            return;
        }
        startPlayback();
    } else if (m_step == Step::SeekSettling) {
        qCDebug(lcUi).noquote() << "Seek Complete";
        // Counted only now: until the seek has settled the player may still
        // report the position it had before it.
        m_seekDone = true;
        startPlayback();
    }
}

void FullVideoController::startPlayback()
{
    m_step = Step::Done;
    m_player->play();
    qCDebug(lcUi).noquote() << "Player Started";
}

void FullVideoController::onOpenTimeout()
{
    if (m_step != Step::Opening)
        return;
    sequenceFailed(QStringLiteral("Open Timeout: No Answer In 15 Seconds"));
}

void FullVideoController::onPictureTimeout()
{
    if (m_step != Step::WaitingPicture)
        return;
    m_step = Step::Done;
    qCDebug(lcUi).noquote() << "Video Connection Timeout: No Video Stream In 12 Seconds";
    setStatus(Failed);
}

void FullVideoController::sequenceFailed(const QString &error)
{
    m_step = Step::Done;
    m_openTimer.stop();
    m_pictureTimer.stop();
    qCDebug(lcUi).noquote() << "Init Player Error: " + error;
    setStatus(Failed);
}

void FullVideoController::setStatus(StreamStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (status == Failed && m_replay) {
        // The address carries the password: only its redacted form is written.
        qCWarning(lcUi).noquote() << "Replay Not Available: " + redactForLog(m_address, credentialsInAddress(m_address));
    }
    Q_EMIT statusChanged();
}

// The picture shown is the one the caller asked for: the start seek has run,
// or none was needed. Before that the player's position is the beginning of
// the stream (or nothing), which must not replace a stored position.
bool FullVideoController::startReached() const
{
    return m_status == Playing && (!m_seekNeeded || m_seekDone);
}

void FullVideoController::changeFrame()
{
    m_aspectIndex = (m_aspectIndex + 1) % int(kAspectRatios.size());
    Q_EMIT aspectChanged();
}

bool FullVideoController::setClosing()
{
    if (m_closing)
        return false;
    m_closing = true;
    // Nothing of the open sequence may run on a player that is stopping.
    m_step = Step::Done;
    m_openTimer.stop();
    m_pictureTimer.stop();
    m_stepTimer.stop();
    Q_EMIT closingChanged();
    return true;
}

void FullVideoController::handleClose()
{
    // Judged before the close stops the sequence and the player.
    const bool reached = startReached();
    if (!setClosing())
        return;
    double position = 0;
    double duration = 0;
    if (m_live) {
        qCDebug(lcUi).noquote() << "Close - Live Stream, No Position Saved";
    } else {
        position = wholeSeconds(m_player->position());
        duration = wholeSeconds(m_player->duration());
        qCDebug(lcUi).noquote() << "Close - Position: " + decimalText(position)
                + ", Duration: " + decimalText(duration);
    }
    m_player->stop();
    PlaybackResult result;
    if (!m_live && duration > 0 && !reached) {
        qCDebug(lcUi).noquote() << "Close - Start Position Not Reached, No Position Saved";
    } else if (!m_live && duration > 0) {
        qCDebug(lcUi).noquote() << "Returning Result: [" + decimalText(position) + ", " + decimalText(duration)
                + "]";
        result = PlaybackResult::reached(position, duration);
    }
    Q_EMIT closeRequested(result);
}

void FullVideoController::leave()
{
    if (!setClosing())
        return;
    m_player->stop();
    Q_EMIT closeRequested(PlaybackResult{});
}

} // namespace orvane
