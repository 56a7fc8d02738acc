#pragma once

#include "core/state/authbloc.h"
#include "core/state/watchingcubit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// What the favourites screen needs beyond its grids: the address that plays a
// favourite live channel with the signed-in account.
class FavouriteController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::AuthBloc *authBloc READ authBloc WRITE setAuthBloc NOTIFY authBlocChanged)
public:
    using QObject::QObject;

    [[nodiscard]] AuthBloc *authBloc() const { return m_auth; }
    void setAuthBloc(AuthBloc *bloc);

    // server/user/password/stream_id of the signed-in account; empty when
    // signed out or without a stream id.
    Q_INVOKABLE QString liveAddress(const QVariant &streamId) const;

Q_SIGNALS:
    void authBlocChanged();

private:
    QPointer<AuthBloc> m_auth;
};

// The Catch Up screen's replay: the player's title, the diagnostic lines and
// the new position handed to the watch-progress holder when the player closes.
class CatchUpController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::WatchingCubit *watching READ watching WRITE setWatching NOTIFY watchingChanged)
public:
    using QObject::QObject;

    [[nodiscard]] WatchingCubit *watching() const { return m_watching; }
    void setWatching(WatchingCubit *cubit);

    // A movie plays under its own title; an episode as "Episode N: title",
    // N being the card's place in the Catch Up list counting from 1.
    Q_INVOKABLE static QString playerTitle(bool series, int index, const QVariant &title);
    // Called as the player opens with the entry (a row of the holder's list).
    Q_INVOKABLE void opening(bool series, const QVariantMap &entry) const;
    // The player closed with result (the pair position, duration, or nothing).
    // With a position, the entry is stored again at the front of its list at
    // that position, its duration unchanged; true when it was.
    Q_INVOKABLE bool closed(bool series, QVariantMap entry, const QVariant &result);

Q_SIGNALS:
    void watchingChanged();

private:
    QPointer<WatchingCubit> m_watching;
};

} // namespace orvane
