// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/mpvplayer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace orvane {

// What a playing screen shows, for the desktop's media controls: the screen
// places one beside its player. The one made last that is still there is the
// current one, so a full-screen player opened over the live channels takes
// the controls and hands them back when it closes.
class NowPlaying;

// Tells about every change of the current NowPlaying and of what it shows.
class NowPlayingNotifier : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static NowPlayingNotifier *instance();
Q_SIGNALS:
    void currentChanged();
};

class NowPlaying : public QObject
{
    Q_OBJECT
    Q_PROPERTY(orvane::MpvPlayer *player READ player WRITE setPlayer NOTIFY changed)
    // The movie, episode or channel name.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    // The series of an episode; empty for movies and channels.
    Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY changed)
    // The poster or logo; only web addresses are passed on.
    Q_PROPERTY(QUrl artUrl READ artUrl WRITE setArtUrl NOTIFY changed)
    // A live stream: no position, no seeking; next and previous switch channels.
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY changed)

public:
    explicit NowPlaying(QObject *parent = nullptr);
    ~NowPlaying() override;

    // The current one, if any.
    [[nodiscard]] static NowPlaying *current();

    [[nodiscard]] MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString album() const { return m_album; }
    void setAlbum(const QString &album);
    [[nodiscard]] QUrl artUrl() const { return m_artUrl; }
    void setArtUrl(const QUrl &url);
    [[nodiscard]] bool live() const { return m_live; }
    void setLive(bool live);
    // A new value each time what is shown changes (the track id).
    [[nodiscard]] quint64 serial() const { return m_serial; }

Q_SIGNALS:
    void changed();
    // From the media controls: the screen decides what they mean.
    void nextRequested();
    void previousRequested();
    void stopRequested();

private:
    void touch();

    QPointer<MpvPlayer> m_player;
    QString m_title;
    QString m_album;
    QUrl m_artUrl;
    bool m_live{false};
    quint64 m_serial{0};
};

} // namespace orvane
