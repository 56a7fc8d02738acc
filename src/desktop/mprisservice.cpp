// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/mprisservice.h"

#include "core/util/logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QWindow>

#include <cmath>

namespace orvane {

namespace {

// Shows the current NowPlaying on the session bus: two adaptors answer calls and property reads,
// and the service announces changes. Signals from the notifier and from the followed player start
// a zero-length timer, which then compares a fresh set of properties with the last one sent and
// broadcasts the differences. The adaptors reach the player through the service's m_now, which
// follow() keeps up to date. Nothing is announced until start() has claimed a bus name.
constexpr double kMicro = 1e6;

// The bus counts time in whole microseconds, the player in seconds: 1.5 becomes 1500000. Rounds to
// the nearest, as a plain cast would drop a product just below a whole number by one.
qlonglong micro(double seconds)
{
    return qlonglong(std::llround(seconds * kMicro));
}

} // namespace

// ---- org.mpris.MediaPlayer2 ----

MprisRootAdaptor::MprisRootAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
}

// The window is held by a QPointer, so this turns false by itself once the window is destroyed.
bool MprisRootAdaptor::canRaise() const
{
    return m_service->window() != nullptr;
}

QString MprisRootAdaptor::identity() const
{
    return QCoreApplication::applicationName();
}

QString MprisRootAdaptor::desktopEntry() const
{
    return QGuiApplication::desktopFileName();
}

void MprisRootAdaptor::Raise()
{
    // Shown first, because a hidden window cannot be raised or given the focus.
    if (QWindow *window = m_service->window()) {
        window->show();
        window->raise();
        window->requestActivate();
    }
}

void MprisRootAdaptor::Quit()
{
    // After the reply has gone out.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---- org.mpris.MediaPlayer2.Player ----

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
    // The property list of an adaptor is only sent on request; changes are
    // announced by the service with PropertiesChanged.
    setAutoRelaySignals(false);
}

NowPlaying *MprisPlayerAdaptor::now() const
{
    return m_service->now();
}

// Null when there is no current NowPlaying, when it has no player, or when that player is
// released, so callers need a single check.
MpvPlayer *MprisPlayerAdaptor::player() const
{
    NowPlaying *current = now();
    MpvPlayer *p = current ? current->player() : nullptr;
    return p && !p->isReleased() ? p : nullptr;
}

// Either the screen's flag or the player itself can mark a stream as live. A non-null player()
// implies a non-null now(), which is why now()->live() needs no check of its own.
bool MprisPlayerAdaptor::seekable() const
{
    MpvPlayer *p = player();
    return p && !now()->live() && !p->isLive() && p->isOpened() && p->duration() > 0;
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    MpvPlayer *p = player();
    if (!p || !p->isOpened())
        return QStringLiteral("Stopped");
    // Buffering counts as playing, so a stall does not show up as a pause in the desktop's
    // controls.
    return p->isPlaying() || p->isBuffering() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    NowPlaying *current = now();
    // NoTrack is the path the MPRIS standard reserves for having no current track.
    if (!current)
        return {{QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(m_service->trackId())}};
    if (!current->title().isEmpty())
        map.insert(QStringLiteral("xesam:title"), current->title());
    if (!current->album().isEmpty()) {
        map.insert(QStringLiteral("xesam:album"), current->album());
        // The series name also stands in as the artist, in a list because xesam:artist holds
        // several names.
        map.insert(QStringLiteral("xesam:artist"), QStringList{current->album()});
    }
    if (current->artUrl().isValid())
        map.insert(QStringLiteral("mpris:artUrl"), current->artUrl().toString(QUrl::FullyEncoded));
    // Left out for live streams and while the duration is still 0, by the same test that decides
    // CanSeek.
    if (seekable())
        map.insert(QStringLiteral("mpris:length"), micro(player()->duration()));
    return map;
}

double MprisPlayerAdaptor::volume() const
{
    MpvPlayer *p = player();
    return p ? p->volume() : 1.0;
}

void MprisPlayerAdaptor::setVolume(double level)
{
    // Levels outside 0 to 1 are clamped: 1.5 sets 1.0 and -0.2 sets 0.
    if (MpvPlayer *p = player())
        p->setVolume(qBound(0.0, level, 1.0));
}

qlonglong MprisPlayerAdaptor::position() const
{
    // A live stream has no position to tell.
    return seekable() ? micro(player()->position()) : 0;
}

// Next and previous switch channels, so they exist for live streams only; canGoPrevious() returns
// this same answer.
bool MprisPlayerAdaptor::canGoNext() const
{
    NowPlaying *current = now();
    return current && current->live() && player();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return player() != nullptr;
}

bool MprisPlayerAdaptor::canSeek() const
{
    return seekable();
}

void MprisPlayerAdaptor::Next()
{
    // Checked again here, since a bus client can call Next without having read CanGoNext.
    if (canGoNext())
        Q_EMIT now()->nextRequested();
}

void MprisPlayerAdaptor::Previous()
{
    if (canGoPrevious())
        Q_EMIT now()->previousRequested();
}

void MprisPlayerAdaptor::Pause()
{
    if (MpvPlayer *p = player())
        p->pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    if (MpvPlayer *p = player())
        p->isPlaying() ? p->pause() : p->play();
}

void MprisPlayerAdaptor::Stop()
{
    if (NowPlaying *current = now(); current && player())
        Q_EMIT current->stopRequested();
}

void MprisPlayerAdaptor::Play()
{
    if (MpvPlayer *p = player())
        p->play();
}

// The offset is relative, in microseconds, and may be negative: at 5 s, an offset of -10000000
// gives a target of -5 s, which is bounded to 0.
void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    if (!seekable())
        return;
    MpvPlayer *p = player();
    // Past the end is the end; before the start is the start.
    const double target = qBound(0.0, p->position() + double(offset) / kMicro, p->duration());
    p->seek(target);
    // Position is not part of the announced properties, so this signal is how clients learn of the
    // jump. It carries the bounded target, not the requested offset.
    Q_EMIT Seeked(micro(target));
}

// The position is absolute. The track id changes with each change of what is shown, so a request
// made for the previous item no longer matches and cannot move the new one.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    // Requests for another track, or outside this one, are ignored.
    if (!seekable() || trackId != m_service->trackId() || position < 0
        || double(position) > player()->duration() * kMicro)
        return;
    player()->seek(double(position) / kMicro);
    Q_EMIT Seeked(position);
}

void MprisPlayerAdaptor::OpenUri(const QString &)
{
    // Nothing is opened from outside (SupportedUriSchemes is empty).
}

// ---- the service ----

MprisService::MprisService(QObject *parent)
    : QObject(parent)
    , m_root(new MprisRootAdaptor(this))
    , m_player(new MprisPlayerAdaptor(this))
{
    // Bursts of changes (a screen setting its properties one by one, a
    // player opening) go out as one signal.
    m_changeTimer.setSingleShot(true);
    // Zero fires as soon as control is back in the event loop, after the whole burst has run.
    m_changeTimer.setInterval(0);
    connect(&m_changeTimer, &QTimer::timeout, this, &MprisService::sendChanges);
    connect(NowPlayingNotifier::instance(), &NowPlayingNotifier::currentChanged, this, &MprisService::follow);
    // Picks up a NowPlaying made before this service, for which no signal will come.
    follow();
}

MprisService::~MprisService()
{
    if (m_registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(kObjectPath);
        bus.unregisterService(m_serviceName);
    }
}

bool MprisService::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcApp) << "media controls: no session bus";
        return false;
    }
    // The object goes out before the name is claimed, so a client that sees the name appear
    // already finds something to talk to.
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcApp) << "media controls: object not published";
        return false;
    }
    // A second run (another data folder) takes a name of its own, as the
    // media-control convention asks.
    m_serviceName = kServiceName;
    if (!bus.registerService(m_serviceName)) {
        // For process 4242 the name ends in ".instance4242".
        m_serviceName = kServiceName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        if (!bus.registerService(m_serviceName)) {
            qCWarning(lcApp) << "media controls: name not available";
            // Takes back the first step, so a failed start leaves nothing published; the
            // destructor skips its cleanup while m_registered is false.
            bus.unregisterObject(kObjectPath);
            return false;
        }
    }
    m_registered = true;
    // The baseline for sendChanges(): the first signal carries only what differs from the state at
    // this moment.
    m_sent = playerProperties();
    qCDebug(lcApp).noquote() << "media controls on the session bus as" << m_serviceName;
    return true;
}

QDBusObjectPath MprisService::trackId() const
{
    // Serials start at 1, so a path ending in 0 stands for no NowPlaying.
    return QDBusObjectPath(QStringLiteral("/com/orvaneplayer/OrvanePlayer/track/")
                           + QString::number(m_now ? m_now->serial() : 0));
}

void MprisService::follow()
{
    NowPlaying *current = NowPlaying::current();
    MpvPlayer *player = current ? current->player() : nullptr;
    // Connections are rebuilt only when the NowPlaying or its player is another one; otherwise a
    // repeated call would connect the same signals twice.
    if (current != m_now || player != m_followed) {
        for (const auto &connection : std::as_const(m_connections))
            disconnect(connection);
        m_connections.clear();
        m_now = current;
        m_followed = player;
        if (player) {
            for (const auto signal : {&MpvPlayer::playingChanged, &MpvPlayer::bufferingChanged,
                                      &MpvPlayer::openedChanged, &MpvPlayer::isLiveChanged})
                m_connections << connect(player, signal, this, &MprisService::scheduleChange);
            m_connections << connect(player, &MpvPlayer::durationChanged, this, &MprisService::scheduleChange);
            m_connections << connect(player, &MpvPlayer::volumeChanged, this, &MprisService::scheduleChange);
            // Goes to follow() rather than scheduleChange(), so the current player is looked up
            // again on release.
            m_connections << connect(player, &MpvPlayer::releasedChanged, this, &MprisService::follow);
        }
    }
    // Outside the branch above, because a new title or picture arrives here with the same
    // NowPlaying and player.
    scheduleChange();
}

void MprisService::scheduleChange()
{
    // Starting a timer that is already waiting only restarts it, so several calls in a row lead to
    // one sendChanges().
    if (m_registered)
        m_changeTimer.start();
}

QVariantMap MprisService::playerProperties() const
{
    // Position is read on request only, as the convention says.
    return {
        {QStringLiteral("PlaybackStatus"), m_player->playbackStatus()},
        {QStringLiteral("Metadata"), m_player->metadata()},
        {QStringLiteral("Volume"), m_player->volume()},
        {QStringLiteral("CanGoNext"), m_player->canGoNext()},
        {QStringLiteral("CanGoPrevious"), m_player->canGoPrevious()},
        {QStringLiteral("CanPlay"), m_player->canPlay()},
        {QStringLiteral("CanPause"), m_player->canPlay()},
        {QStringLiteral("CanSeek"), m_player->canSeek()},
    };
}

void MprisService::sendChanges()
{
    if (!m_registered)
        return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // If only the volume moved from 0.5 to 0.6, the signal holds Volume alone.
        if (m_sent.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_sent = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments follow the standard signal: interface, new values, and names of properties
    // invalidated without a value. That last list stays empty because values are sent along.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace orvane
