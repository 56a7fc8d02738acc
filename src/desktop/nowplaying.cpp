// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/nowplaying.h"

#include "core/api/urltext.h"

#include <QList>

namespace orvane {

namespace {

// Keeps the existing NowPlaying objects in a list in order of creation, the last being the current
// one. Setters that really change a value go through touch(), which renews the serial, emits
// changed(), and tells the notifier only if the object is current.
NowPlayingNotifier *theNotifier()
{
    return NowPlayingNotifier::instance();
}

QList<NowPlaying *> &all()
{
    static QList<NowPlaying *> list;
    return list;
}

quint64 nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

} // namespace

NowPlaying::NowPlaying(QObject *parent)
    : QObject(parent)
    , m_serial(nextSerial())
{
    all().append(this);
    Q_EMIT theNotifier()->currentChanged();
}

NowPlaying::~NowPlaying()
{
    // Asked before the removal, since afterwards this object can no longer be found as current.
    const bool wasCurrent = current() == this;
    all().removeAll(this);
    if (wasCurrent)
        Q_EMIT theNotifier()->currentChanged();
}

NowPlaying *NowPlaying::current()
{
    return all().isEmpty() ? nullptr : all().constLast();
}

NowPlayingNotifier *NowPlayingNotifier::instance()
{
    // Never deleted, so a NowPlaying destroyed late in shutdown can still signal through it.
    static auto *one = new NowPlayingNotifier;
    return one;
}

void NowPlaying::touch()
{
    // Renewed before the signals, so listeners already read the new track id.
    m_serial = nextSerial();
    Q_EMIT changed();
    if (current() == this)
        Q_EMIT theNotifier()->currentChanged();
}

void NowPlaying::setPlayer(MpvPlayer *player)
{
    if (m_player != player) {
        m_player = player;
        touch();
    }
}

void NowPlaying::setTitle(const QString &title)
{
    if (m_title != title) {
        m_title = title;
        touch();
    }
}

void NowPlaying::setAlbum(const QString &album)
{
    if (m_album != album) {
        m_album = album;
        touch();
    }
}

void NowPlaying::setArtUrl(const QUrl &url)
{
    const QUrl usable = isWebAddress(url) ? url : QUrl();
    if (m_artUrl != usable) {
        m_artUrl = usable;
        touch();
    }
}

void NowPlaying::setLive(bool live)
{
    if (m_live != live) {
        m_live = live;
        touch();
    }
}

} // namespace orvane
