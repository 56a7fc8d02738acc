/*
 * Turns a wanted on/off state into a session-bus inhibition. The wish, the request in flight and
 * the granted cookie are tracked separately, because the answer to Inhibit arrives later through
 * the event loop and the wish may have changed by then. Switching on sends a request whose reply
 * stores the cookie; switching off hands that cookie back.
 */
#include "player/wakelock.h"

#include "core/util/logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace orvane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

WakeLock::WakeLock(QObject *parent) : QObject(parent) {}

WakeLock::~WakeLock()
{
    if (m_cookie != 0)
        uninhibit();
}

void WakeLock::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Switching off without a cookie needs no call: either nothing was granted, or the pending
    // reply finds m_active false and releases the grant itself.
    if (active)
        inhibit();
    else if (m_cookie != 0)
        uninhibit();
    Q_EMIT activeChanged();
}

void WakeLock::inhibit()
{
    // On, off and on again during one request sends a single Inhibit, and its reply serves the
    // latest wish. A second cookie would overwrite the first, which could then no longer be
    // released.
    if (m_requestPending || m_cookie != 0)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcPlayer).noquote() << "Wakelock Error:" << bus.lastError().message();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("Playing video");
    // Asynchronous: a missing service must not hold up the screen opening.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    m_requestPending = true;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_requestPending = false;
        QDBusPendingReply<uint> reply = *w;
        // m_active stays true after an error, so another attempt takes setActive(false) and then
        // setActive(true).
        if (reply.isError()) {
            qCDebug(lcPlayer).noquote() << "Wakelock Error:" << reply.error().message();
            return;
        }
        m_cookie = reply.value();
        if (!m_active) {
            // Deactivated while the request was in flight.
            uninhibit();
            return;
        }
        Q_EMIT heldChanged();
    });
}

void WakeLock::uninhibit()
{
    const uint cookie = m_cookie;
    // Cleared before the signal, so listeners already see isHeld() as false.
    m_cookie = 0;
    Q_EMIT heldChanged();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcPlayer).noquote() << "Wakelock Disable Error:" << bus.lastError().message();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // Fire and forget: the service drops our inhibition anyway when we exit.
    if (!bus.send(call))
        qCDebug(lcPlayer).noquote() << "Wakelock Disable Error:" << bus.lastError().message();
}

} // namespace orvane
