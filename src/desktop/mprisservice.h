// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/nowplaying.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <QWindow>

namespace orvane {

class MprisService;

// org.mpris.MediaPlayer2: who we are.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisService *service);

    [[nodiscard]] bool canQuit() const { return true; }
    [[nodiscard]] bool canRaise() const;
    [[nodiscard]] bool hasTrackList() const { return false; }
    [[nodiscard]] QString identity() const;
    [[nodiscard]] QString desktopEntry() const;
    // Nothing is opened from outside: only the provider's addresses play.
    [[nodiscard]] QStringList supportedUriSchemes() const { return {}; }
    [[nodiscard]] QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisService *m_service;
};

// org.mpris.MediaPlayer2.Player: the current NowPlaying and its player.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPlay)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(MprisService *service);

    [[nodiscard]] QString playbackStatus() const;
    [[nodiscard]] double rate() const { return 1.0; }
    // The rate is the player's own business (its controls); a request is ignored.
    void setRate(double) {}
    [[nodiscard]] QVariantMap metadata() const;
    [[nodiscard]] double volume() const;
    void setVolume(double volume);
    [[nodiscard]] qlonglong position() const;
    [[nodiscard]] bool canGoNext() const;
    [[nodiscard]] bool canGoPrevious() const { return canGoNext(); }
    [[nodiscard]] bool canPlay() const;
    [[nodiscard]] bool canSeek() const;
    [[nodiscard]] bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    void OpenUri(const QString &uri);

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    [[nodiscard]] NowPlaying *now() const;
    [[nodiscard]] MpvPlayer *player() const;
    [[nodiscard]] bool seekable() const;

    MprisService *m_service;
};

// The program on the session bus as org.mpris.MediaPlayer2.orvaneplayer, so
// media keys, the desktop's media controls and remote apps drive the player
// that is showing. A missing bus is logged; the program runs on without it.
class MprisService : public QObject
{
    Q_OBJECT
public:
    static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.orvaneplayer");
    static inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

    explicit MprisService(QObject *parent = nullptr);
    ~MprisService() override;

    // Claims the name (with an ".instance<pid>" suffix when another run holds
    // it) and publishes the object; false when there is no session bus.
    bool start();
    [[nodiscard]] QString serviceName() const { return m_serviceName; }

    // The window Raise brings forward.
    void setWindow(QWindow *window) { m_window = window; }
    [[nodiscard]] QWindow *window() const { return m_window; }

    [[nodiscard]] NowPlaying *now() const { return m_now; }
    // The object path naming what plays now (mpris:trackid).
    [[nodiscard]] QDBusObjectPath trackId() const;

private:
    void follow();
    void scheduleChange();
    void sendChanges();
    [[nodiscard]] QVariantMap playerProperties() const;

    MprisRootAdaptor *m_root;
    MprisPlayerAdaptor *m_player;
    QPointer<NowPlaying> m_now;
    QPointer<MpvPlayer> m_followed;
    QList<QMetaObject::Connection> m_connections;
    QPointer<QWindow> m_window;
    QString m_serviceName;
    bool m_registered{false};
    QVariantMap m_sent;
    QTimer m_changeTimer;
};

} // namespace orvane
