#pragma once

#include "ui/playback/playbackrequest.h"

#include "core/state/authbloc.h"
#include "core/state/watchingcubit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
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

// The Catch Up screen's replay: the address and title the player gets, the
// diagnostic lines and the new position handed to the watch-progress holder
// when the player closes; and the broom, which clears at once and offers to
// undo it for a few seconds.
class CatchUpController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::WatchingCubit *watching READ watching WRITE setWatching NOTIFY watchingChanged)
    Q_PROPERTY(orvane::AuthBloc *authBloc READ authBloc WRITE setAuthBloc NOTIFY authBlocChanged)
    // Whether "Undo" is offered: from the broom until the window ends, undo
    // runs, or the lists change otherwise.
    Q_PROPERTY(bool undoOffered READ undoOffered NOTIFY undoOfferedChanged)
    Q_PROPERTY(int undoWindowMs READ undoWindowMs WRITE setUndoWindowMs NOTIFY undoWindowMsChanged)
public:
    // How long "Undo" stays offered after the broom.
    static constexpr int kUndoWindowMs = 8000;

    explicit CatchUpController(QObject *parent = nullptr);
    ~CatchUpController() override;

    [[nodiscard]] WatchingCubit *watching() const { return m_watching; }
    void setWatching(WatchingCubit *cubit);
    [[nodiscard]] AuthBloc *authBloc() const { return m_auth; }
    void setAuthBloc(AuthBloc *bloc);
    [[nodiscard]] bool undoOffered() const { return m_undoOffered; }
    [[nodiscard]] int undoWindowMs() const { return m_undoWindowMs; }
    void setUndoWindowMs(int ms);
    // What new instances start with (tests of whole screens shorten it).
    static void setDefaultUndoWindowMs(int ms);

    // The broom: clears the watch progress at once and offers "Undo".
    Q_INVOKABLE void clearHistory();
    // Puts the cleared lists back while "Undo" is offered; true when it did.
    Q_INVOKABLE bool undoClear();

    // The address that plays a stored entry: its own, unless the signed-in
    // account has moved to another server (scheme, host or port) since it was
    // stored; then the same content's address on the current server.
    Q_INVOKABLE QString playAddress(bool series, const QVariantMap &entry) const;
    // The same for a given account: stored is the entry's "stream", streamId
    // its "streamId". The stored address comes back unchanged when it is on
    // the account's server or does not have the form of its kind.
    [[nodiscard]] static QString addressFor(const UserModel &account, bool series, const QString &stored,
                                            const QString &streamId);

    // A movie plays under its own title; an episode as "Episode N: title",
    // N being the card's place in the Catch Up list counting from 1.
    Q_INVOKABLE static QString playerTitle(bool series, int index, const QVariant &title);
    // What plays the entry at index (a row of the holder's list) from its
    // position. A position reached stores the entry again at the front of its
    // list at that position, its duration unchanged; a row that does not read
    // as an entry plays but is not stored again.
    Q_INVOKABLE orvane::PlaybackRequest playbackRequest(bool series, int index, const QVariantMap &entry) const;

Q_SIGNALS:
    void watchingChanged();
    void authBlocChanged();
    void undoOfferedChanged();
    void undoWindowMsChanged();

private:
    void endUndoOffer();

    QPointer<WatchingCubit> m_watching;
    QPointer<AuthBloc> m_auth;
    QMetaObject::Connection m_undoConnection;
    int m_undoWindowMs;
    bool m_undoOffered{false};
    QTimer m_undoTimer;
};

} // namespace orvane
