/*
 * Resolves a trailer reference to a web address and opens it on the player. start() launches the
 * resolver, whose signals lead to open() or fail(); open() then awaits the player and clears the
 * loading state. close() is final, and the steps that can arrive late check m_closed before they
 * change state.
 */
#include "ui/details/trailercontroller.h"

#include "player/trailerresolver.h"

#include "core/util/logging.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace orvane {

namespace {
QCoro::Task<> openOn(QPointer<MpvPlayer> player, QString url, QPointer<TrailerController> self,
                     std::function<void(bool)> done)
{
    const bool ok = co_await player->openAsync(url, true);
    if (self)
        done(ok);
}
} // namespace

TrailerController::TrailerController(QObject *parent)
    : QObject(parent)
{
}

TrailerController::~TrailerController()
{
    close();
}

void TrailerController::setPlayer(MpvPlayer *player)
{
    if (m_player == player)
        return;
    m_player = player;
    Q_EMIT playerChanged();
}

void TrailerController::setReference(const QString &reference)
{
    if (m_reference == reference)
        return;
    m_reference = reference;
    Q_EMIT referenceChanged();
}

qint64 TrailerController::resolverProcessId() const
{
    return m_resolver ? m_resolver->processId() : 0;
}

void TrailerController::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    // Both signals are connected before resolve(), so an early result is not missed. The
    // controller is the parent and deletes the resolver with itself.
    m_resolver = new TrailerResolver({}, this);
    connect(m_resolver, &TrailerResolver::resolved, this, &TrailerController::open);
    connect(m_resolver, &TrailerResolver::failed, this, &TrailerController::fail);
    m_resolver->resolve(m_reference);
}

void TrailerController::open(const QString &url)
{
    if (m_closed)
        return;
    if (!TrailerResolver::isWebAddress(url)) {
        fail(QStringLiteral("the resolver gave an address that is not a web address"));
        return;
    }
    if (!m_player) {
        fail(QStringLiteral("no player"));
        return;
    }
    openOn(m_player, url, this, [this](bool ok) {
        // The dialog may close while the player is opening, so the flag is checked again here.
        if (m_closed)
            return;
        if (!ok) {
            fail(m_player ? m_player->errorText() : QStringLiteral("the player went away"));
            return;
        }
        m_loading = false;
        Q_EMIT stateChanged();
    });
}

void TrailerController::fail(const QString &reason)
{
    // The reason goes to the log even after closing; the viewer gets the fixed text in kFailed.
    qCWarning(lcUi).noquote() << QStringLiteral("YouTube Load Error: ") + reason;
    if (m_closed)
        return;
    m_loading = false;
    m_error = kFailed;
    Q_EMIT stateChanged();
}

void TrailerController::togglePlay()
{
    if (m_closed || !m_player)
        return;
    if (m_player->isPlaying())
        m_player->pause();
    else
        m_player->play();
}

void TrailerController::close()
{
    if (m_closed)
        return;
    // Set before the teardown, so a callback set off by ending the resolver or player finds the
    // controller closed and a repeated call returns early.
    m_closed = true;
    if (m_resolver)
        m_resolver->close();
    if (m_player) {
        m_player->stop();
        m_player->release();
    }
    Q_EMIT stateChanged();
}

} // namespace orvane
