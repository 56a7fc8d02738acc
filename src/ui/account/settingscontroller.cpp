/*
 * Runs one refresh at a time as a coroutine: it looks the provider's name up in the directory,
 * tests a changed address, then either reloads the categories in place or signs in again at the
 * new address. A refresh closes with end(), which clears the running flag and emits finished(); on
 * the sign-in path that happens in a state-change handler, after run() has returned. The
 * controller may be destroyed while a coroutine is suspended, so run() and reloadAndReport() check
 * a QPointer to it before touching members again.
 */
#include "settingscontroller.h"

#include "core/api/authapi.h"
#include "core/api/urltext.h"
#include "core/lineup/lineupstore.h"
#include "core/util/logging.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

#include <memory>

namespace orvane {

SettingsController::SettingsController(QObject *parent)
    : QObject(parent)
{
}

SettingsController::~SettingsController() = default;

void SettingsController::setAuthBloc(AuthBloc *bloc)
{
    if (bloc != m_auth) {
        m_auth = bloc;
        Q_EMIT holdersChanged();
    }
}

void SettingsController::setLiveCategories(LiveCatyBloc *bloc)
{
    if (bloc != m_live) {
        m_live = bloc;
        Q_EMIT holdersChanged();
    }
}

void SettingsController::setMovieCategories(MovieCatyBloc *bloc)
{
    if (bloc != m_movies) {
        m_movies = bloc;
        Q_EMIT holdersChanged();
    }
}

void SettingsController::setSeriesCategories(SeriesCatyBloc *bloc)
{
    if (bloc != m_series) {
        m_series = bloc;
        Q_EMIT holdersChanged();
    }
}

void SettingsController::setReloadPauseMs(int ms)
{
    // The value is read when a pause starts, so a change does not alter one already under way.
    if (ms != m_reloadPauseMs) {
        m_reloadPauseMs = ms;
        Q_EMIT timingsChanged();
    }
}

void SettingsController::setDomainTestLimitMs(int ms)
{
    if (ms != m_domainTestLimitMs) {
        m_domainTestLimitMs = ms;
        Q_EMIT timingsChanged();
    }
}

void SettingsController::refreshData()
{
    if (!m_auth || m_auth->state() != AuthBloc::AuthSuccess || !m_auth->user())
        return;
    // run() executes up to its first suspension before returning here, so m_running is already set
    // when a second press arrives. It stays set through a switch's sign-in as well, until end().
    if (m_running) {
        qCDebug(lcUi) << "Refresh already running";
        return;
    }
    (void)run();
}

void SettingsController::logOut()
{
    if (m_auth)
        m_auth->logOut();
}

QCoro::Task<> SettingsController::run()
{
    QPointer<SettingsController> self(this);
    m_running = true;
    setRefreshing(true);
    // Copied before the first suspension, so the whole refresh works with one set of account
    // values even if the holder's state changes meanwhile.
    const QString serverName = m_auth->serverName();
    const QString username = m_auth->userName();
    const QString password = m_auth->password();
    const QString serverUrl = m_auth->serverUrl();
    AuthApi *api = m_auth->api();

    // Without a server name there is nothing to look up in the directory, so the address stays as
    // it is.
    if (serverName.isEmpty()) {
        qCDebug(lcUi) << "Direct URL - Refreshing Content Only";
        co_await reloadAndReport(ContentRefreshed);
        co_return;
    }

    // The directory lookup logs its own failures ("Server Validation Error: …").
    const std::optional<QString> domain = co_await api->validateServerName(serverName);
    if (!self)
        co_return;
    // No answer from the directory, or the address already in use, falls through to the plain
    // reload at the bottom.
    if (domain) {
        qCDebug(lcUi).noquote() << "DNS Found: " + *domain;
        if (*domain != serverUrl && leavesHttps(serverUrl, *domain)) {
            // Not even the connection test may carry the password over plain
            // http: the directory's word does not outweigh the account's https.
            qCWarning(lcUi) << "New Domain Refused: it would leave https for http. Keeping Old.";
            // The old account stays in use, so its categories are still reloaded, but without the
            // pause that reloadAndReport() makes.
            Q_EMIT reported(UpdateFailed);
            reloadCategories(m_live, m_movies, m_series);
            setRefreshing(false);
            end();
            co_return;
        }
        if (*domain != serverUrl) {
            const bool working = co_await testDomainConnection(*domain, username, password);
            if (!self)
                co_return;
            if (working) {
                qCDebug(lcUi) << "New Domain Working! Updating...";
                // The coroutine ends here with m_running and m_refreshing still true;
                // onSwitchOutcome() clears both once the sign-in is decided.
                switchTo(username, password, *domain, serverName);
                co_return;
            }
            qCDebug(lcUi) << "New Domain Not Working! Keeping Old.";
            // This is not the end of the refresh: the reload below still follows, so the viewer
            // gets two reports, NewServerNotResponding and then ContentRefreshed.
            Q_EMIT reported(NewServerNotResponding);
        }
    }
    co_await reloadAndReport(ContentRefreshed);
}

// The strings are taken by value because a coroutine keeps its parameters across suspension, where
// a reference could outlive the caller's string.
QCoro::Task<bool> SettingsController::testDomainConnection(QString domain, QString username,
                                                          QString password)
{
    qCDebug(lcUi).noquote() << "Testing Domain: " + domain;
    const LoginProbe probe = co_await m_auth->api()->probeLogin(
        domain, username, password, std::chrono::milliseconds(m_domainTestLimitMs));
    switch (probe.outcome) {
    case LoginProbe::Answered:
        qCDebug(lcUi) << "Domain Test Successful!";
        co_return true;
    case LoginProbe::InvalidResponse:
        qCDebug(lcUi) << "Domain Test Failed: Invalid Response";
        co_return false;
    case LoginProbe::Failed:
        break;
    }
    qCDebug(lcUi).noquote() << "Domain Test Failed: " + probe.error;
    co_return false;
}

QCoro::Task<> SettingsController::reloadAndReport(Outcome outcome)
{
    QPointer<SettingsController> self(this);
    // The loads are only started, not awaited: the report comes after a fixed pause (1000 ms by
    // default), whether or not the lists have arrived.
    reloadCategories(m_live, m_movies, m_series);
    // The timer lives in the coroutine's frame, not in the controller, so it still fires after the
    // controller is gone; the check after the wait is what stops the code there.
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(m_reloadPauseMs);
    co_await &pause;
    if (!self)
        co_return;
    setRefreshing(false);
    Q_EMIT reported(outcome);
    end();
}

void SettingsController::switchTo(const QString &username, const QString &password,
                                  const QString &domain, const QString &serverName)
{
    // The outcome is followed on the holder itself, so that a screen closed
    // during the sign-in still ends on a whole account: the new one with its
    // catalogue, or the stored old one read back.
    QPointer<AuthBloc> auth = m_auth;
    QPointer<SettingsController> self(this);
    QPointer<LiveCatyBloc> live = m_live;
    QPointer<MovieCatyBloc> movies = m_movies;
    QPointer<SeriesCatyBloc> series = m_series;
    // The handler needs its own connection handle, which exists only once connect() has returned;
    // the shared pointer lets it read the value assigned afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(auth, &AuthBloc::stateChanged, auth, [=] {
        const AuthBloc::State state = auth->state();
        if (state != AuthBloc::AuthSuccess && state != AuthBloc::AuthFailed)
            return;
        // Disconnected before acting on the result, so states published by a following getUser()
        // are not taken for another outcome of this switch.
        QObject::disconnect(*connection);
        if (self) {
            self->onSwitchOutcome(state == AuthBloc::AuthSuccess);
            return;
        }
        // From here on the controller is gone: the same recovery or reload is done through the
        // captured holders, with nobody left to report to.
        if (state == AuthBloc::AuthFailed) {
            auth->getUser();
            return;
        }
        reloadCategories(live, movies, series);
    });
    // Same user, same ids at the new address: the viewer's lineup moves along.
    LineupStore::instance()->carryToNextAccount();
    // Called last, so that the handler is already connected when the sign-in publishes its first
    // state.
    auth->registerUser(username, password, domain, serverName);
}

void SettingsController::onSwitchOutcome(bool signedIn)
{
    setRefreshing(false);
    if (signedIn) {
        reloadCategories(m_live, m_movies, m_series);
        Q_EMIT reported(AllUpdated);
    } else {
        Q_EMIT reported(UpdateFailed);
        // The failed sign-in stored nothing: read back the account still stored.
        if (m_auth)
            m_auth->getUser();
    }
    end();
}

void SettingsController::reloadCategories(LiveCatyBloc *live, MovieCatyBloc *movies,
                                          SeriesCatyBloc *series)
{
    // A holder that was never set or has been destroyed is skipped, and the others still load.
    if (live)
        live->getLiveCategories();
    if (movies)
        movies->getMovieCategories();
    if (series)
        series->getSeriesCategories();
}

void SettingsController::setRefreshing(bool refreshing)
{
    if (refreshing != m_refreshing) {
        m_refreshing = refreshing;
        Q_EMIT refreshingChanged();
    }
}

void SettingsController::end()
{
    // Cleared before the signal, so a finished() handler may start the next refresh.
    m_running = false;
    Q_EMIT finished();
}

} // namespace orvane
