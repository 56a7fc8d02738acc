/*
 * Keeps the overlay's texts, seek bar, track counts and speed in step with a player, and turns the
 * viewer's actions into calls on that player. A player has to be set before start(), which makes
 * the connections; from then on its signals run through onPosition, onDuration and refreshCounts
 * into stored values that are announced by signal. Seeks go the other way, and the bar follows
 * when the player reports its new position. During a drag reported positions are ignored, so the
 * two directions do not fight over the bar.
 */
#include "ui/playback/moviecontrolscontroller.h"

#include "core/util/logging.h"
#include "player/mpvplayer.h"


#include <array>
#include <cmath>

namespace orvane {

namespace {

// cycleSpeed() walks this list in order. The header starts m_speedIndex at 2, so that place has to
// stay 1.0, normal speed.
constexpr std::array<double, 6> kSpeeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
constexpr double kHour = 3600;
constexpr double kStep = 10;

// Cuts towards zero, so 59.9 gives 59. NaN and infinity become 0, which keeps them out of the
// integer conversion in timeText().
double whole(double seconds)
{
    return std::isfinite(seconds) ? std::trunc(seconds) : 0.0;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QVariantList rowsFor(const QList<MpvTrack> &tracks)
{
    // The two leading entries ("auto", "no") are always there; a list with
    // nothing else has no track of the stream to choose.
    if (tracks.size() <= 2)
        return {};
    QVariantList rows;
    for (const MpvTrack &track : tracks) {
        // The label falls back from title to language to id: a track with id 3 and neither of the
        // others reads "Track 3".
        const QString label = !track.title.isEmpty() ? track.title
            : !track.language.isEmpty()              ? track.language
                                                     : QStringLiteral("Track ") + track.id;
        rows.append(QVariantMap{{QStringLiteral("label"), label},
                                {QStringLiteral("id"), track.id},
                                {QStringLiteral("disable"), false}});
    }
    rows.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("Disable")},
                            {QStringLiteral("id"), QStringLiteral("no")},
                            {QStringLiteral("disable"), true}});
    return rows;
}

} // namespace

MovieControlsController::MovieControlsController(QObject *parent) : QObject(parent)
{
    m_hideTicker.setInterval(5000);
    connect(&m_hideTicker, &QTimer::timeout, this, &MovieControlsController::onHideTick);
}

MovieControlsController::~MovieControlsController()
{
    qCDebug(lcUi).noquote() << "Dispose Controller Page";
}

void MovieControlsController::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    // Removes the connections start() made, so the old player can no longer move the bar. With
    // m_started cleared, start() has to be called again before the new player is heard.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    m_started = false;
    Q_EMIT playerChanged();
}

void MovieControlsController::setControlsShown(bool shown)
{
    if (shown == m_controlsShown)
        return;
    m_controlsShown = shown;
    Q_EMIT controlsShownChanged();
}

double MovieControlsController::sliderMaximum() const
{
    // A disabled bar still gets a range of 0 to 1 rather than an empty one.
    if (!m_sliderEnabled || !m_player)
        return 1;
    return whole(duration());
}

double MovieControlsController::duration() const
{
    if (m_programmeLength > 0)
        return m_programmeLength;
    return m_player ? m_player->duration() : 0;
}

void MovieControlsController::setProgrammeLength(double seconds)
{
    // Negative and non-finite lengths count as 0, which hands the duration back to the stream.
    seconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    if (seconds == m_programmeLength)
        return;
    m_programmeLength = seconds;
    Q_EMIT programmeLengthChanged();
    if (m_started)
        onDuration(duration());
}

QString MovieControlsController::speedLabel() const
{
    // Whole speeds keep one decimal and the others print in their shortest form: 2.0 gives "2.0X",
    // 0.75 gives "0.75X".
    const double speed = kSpeeds.at(size_t(m_speedIndex));
    const QString number = speed == std::trunc(speed) ? QString::number(speed, 'f', 1)
                                                      : QString::number(speed, 'g', QLocale::FloatingPointShortest);
    return number + QLatin1Char('X');
}

void MovieControlsController::setHideIntervalMs(int ms)
{
    // A zero interval would make the timer fire on every pass of the event loop, hence the floor
    // of 1 ms.
    ms = std::max(1, ms);
    if (ms == m_hideTicker.interval())
        return;
    m_hideTicker.setInterval(ms);
    Q_EMIT hideIntervalMsChanged();
}

QString MovieControlsController::timeText(double seconds, bool longForm)
{
    // For 5025 seconds: 1 hour, 83 minutes reduced to 23, and 45 seconds, so "1:23:45" long and
    // "23:45" short. Negative times count as 0.
    const qint64 total = qint64(std::max(0.0, whole(seconds)));
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 secs = total % 60;
    const QString tail = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    return longForm ? QString::number(hours) + QLatin1Char(':') + tail : tail;
}

void MovieControlsController::start()
{
    if (m_started || !m_player)
        return;
    m_started = true;
    connect(m_player, &MpvPlayer::positionChanged, this, &MovieControlsController::onPosition);
    connect(m_player, &MpvPlayer::durationChanged, this, &MovieControlsController::onDuration);
    connect(m_player, &MpvPlayer::audioTracksChanged, this, &MovieControlsController::refreshCounts);
    connect(m_player, &MpvPlayer::subtitleTracksChanged, this, &MovieControlsController::refreshCounts);
    connect(m_player, &MpvPlayer::errorOccurred, this,
            [](const QString &text) { qCDebug(lcUi).noquote() << "Player Error: " + text; });
    m_hideTicker.start();

    refreshCounts();
    // The player may have reported its position and length before the connections above existed,
    // so the first values are read here. A position under one second leaves the slider value as it
    // was.
    const double position = whole(m_player->position());
    setSlider(duration() >= 1, position > 0 ? position : m_sliderValue);
}

void MovieControlsController::onPosition(double position)
{
    if (m_dragging || !m_player)
        return;
    const double duration = this->duration();
    // The duration picks the form for both texts, so they match: 65 seconds into a 5400 second
    // film reads "0:01:05".
    const bool longForm = duration >= kHour;
    setTimes(timeText(position, longForm), timeText(duration, longForm));
    // A position past the known length, such as 12 with a length of 0, disables the bar and puts
    // it back to 0.
    const bool enabled = duration >= position;
    setSlider(enabled, enabled ? whole(position) : 0);
}

void MovieControlsController::onDuration(double streamDuration)
{
    const double duration = m_programmeLength > 0 ? m_programmeLength : streamDuration;
    setTimes(m_positionText, timeText(duration, duration >= kHour));
    // The bar counts whole seconds, so a length under 1 leaves nothing to seek in. The value
    // stays, since only the length is new.
    setSlider(duration >= 1, m_sliderValue);
}

void MovieControlsController::refreshCounts()
{
    if (!m_player)
        return;
    const int subtitles = int(m_player->subtitleTrackList().size());
    const int audio = int(m_player->audioTrackList().size());
    // These are plain list sizes with the two leading entries included, so 2 means the stream has
    // no track of that kind.
    if (subtitles == m_subtitleCount && audio == m_audioCount)
        return;
    m_subtitleCount = subtitles;
    m_audioCount = audio;
    Q_EMIT countsChanged();
}

void MovieControlsController::setSlider(bool enabled, double value)
{
    m_sliderEnabled = enabled;
    m_sliderValue = value;
    // Sent even when both fields are unchanged, because sliderMaximum shares this signal and may
    // have moved with the duration.
    Q_EMIT sliderChanged();
}

void MovieControlsController::setTimes(const QString &position, const QString &duration)
{
    if (position == m_positionText && duration == m_durationText)
        return;
    m_positionText = position;
    m_durationText = duration;
    Q_EMIT timesChanged();
}

// Hides the controls only during playback, so they stay up while paused.
void MovieControlsController::onHideTick()
{
    // Not restarted by activity: controls shown just before a tick go at it.
    if (m_controlsShown && m_player && m_player->isPlaying())
        setControlsShown(false);
}

void MovieControlsController::togglePlayPause()
{
    if (!m_player || m_player->isReleased()) {
        qCDebug(lcUi).noquote() << "TOGGLE ISSUE : no player";
        return;
    }
    if (m_player->isPlaying())
        m_player->pause();
    else
        m_player->play();
}

void MovieControlsController::stepBack()
{
    if (m_player)
        m_player->seek(m_player->position() - kStep);
}

void MovieControlsController::stepForward()
{
    if (m_player)
        m_player->seek(m_player->position() + kStep);
}

void MovieControlsController::restart()
{
    if (m_player)
        m_player->seek(0);
}

void MovieControlsController::cycleSpeed()
{
    // Wraps from the last speed to the first: (5 + 1) % 6 is 0, so 2.0 is followed by 0.5.
    m_speedIndex = (m_speedIndex + 1) % int(kSpeeds.size());
    if (m_player)
        m_player->setRate(kSpeeds.at(size_t(m_speedIndex)));
    Q_EMIT speedChanged();
}

void MovieControlsController::beginDrag()
{
    if (!m_sliderEnabled || m_dragging)
        return;
    // From here until endDrag(), onPosition() returns early and leaves the bar and the time to
    // dragTo().
    m_dragging = true;
    Q_EMIT sliderChanged();
}

// Previews the target in the text and the bar only; the one seek is made by endDrag().
void MovieControlsController::dragTo(double seconds)
{
    if (!m_sliderEnabled)
        return;
    const double value = std::floor(std::isfinite(seconds) ? seconds : 0.0);
    setTimes(timeText(value, value >= kHour), m_durationText);
    setSlider(m_sliderEnabled, value);
}

void MovieControlsController::endDrag(double seconds)
{
    if (!m_dragging)
        return;
    // Cleared before the seek so that the position it leads to is let through by onPosition(). The
    // test above is on m_dragging, so a drag still ends if the bar was disabled meanwhile.
    m_dragging = false;
    Q_EMIT sliderChanged();
    if (m_player)
        m_player->seek(whole(seconds));
}

bool MovieControlsController::keyReceived(int key)
{
    if (isEnter(key))
        qCDebug(lcUi).noquote() << "OK Key Pressed";
    // With the controls up, only Return, Enter and Select bring the focus back to play/pause. With
    // them hidden, any key shows them and returns true.
    if (m_controlsShown && !isEnter(key) && key != Qt::Key_Select)
        return false;
    setControlsShown(true);
    return true;
}

QVariantList MovieControlsController::audioRows() const
{
    return m_player ? rowsFor(m_player->audioTrackList()) : QVariantList{};
}

QVariantList MovieControlsController::subtitleRows() const
{
    return m_player ? rowsFor(m_player->subtitleTrackList()) : QVariantList{};
}

void MovieControlsController::chooseAudio(const QString &id)
{
    if (m_player)
        m_player->setAudioTrack(id);
    refreshCounts();
}

void MovieControlsController::chooseSubtitle(const QString &id)
{
    if (m_player)
        m_player->setSubtitleTrack(id);
    refreshCounts();
}

} // namespace orvane
