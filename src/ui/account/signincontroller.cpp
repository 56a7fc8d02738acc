/*
 * Follows the authentication holder for a sign-in screen and times the hand-over of focus. State
 * changes arrive in onState(), which mirrors loading, reports failures and, on the first success,
 * starts the category loads before announcing it. Focus runs separately on one timer used twice,
 * with m_focusStep telling which wait has just ended.
 */
#include "ui/account/signincontroller.h"

#include "core/util/logging.h"
#include "ui/shell/holdertypes.h"

namespace orvane {

SignInController::SignInController(QObject *parent)
    : QObject(parent)
{
    m_focusTimer.setSingleShot(true);
    // Both waits are there for the screen to settle first: a coarse timer could
    // end each up to 5% early.
    m_focusTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] {
        // With the defaults, step 1 ends after 300 ms and starts the 500 ms wait; step 2 ends that
        // one, so focus moves about 800 ms after the start.
        if (m_focusStep == 1) {
            m_focusStep = 2;
            m_focusTimer.start(qMax(0, m_focusSecondMs));
        } else {
            m_focusStep = 0;
            qCDebug(lcUi) << "sign-in: focus to the first box";
            Q_EMIT focusFirstBox();
        }
    });
}

void SignInController::setAuthBloc(AuthBloc *bloc)
{
    if (bloc == m_bloc)
        return;
    // Without this, the previous holder's states would still reach onState().
    QObject::disconnect(m_connection);
    m_bloc = bloc;
    // Only what the holder publishes from now on counts as an answer.
    m_connection = (m_bloc ? connect(m_bloc, &AuthBloc::stateChanged, this, &SignInController::onState) : QMetaObject::Connection());
    // An earlier success or failure is ignored, but a sign-in already in progress must show as
    // loading at once.
    setLoading((m_bloc ? m_bloc->state() : AuthBloc::AuthInitial) == AuthBloc::AuthLoading);
    Q_EMIT authBlocChanged();
}

void SignInController::setFocusFirstMs(int ms)
{
    if (ms != m_focusFirstMs) {
        m_focusFirstMs = ms;
        Q_EMIT timingsChanged();
    }
}

void SignInController::setFocusSecondMs(int ms)
{
    if (ms != m_focusSecondMs) {
        m_focusSecondMs = ms;
        Q_EMIT timingsChanged();
    }
}

void SignInController::startFocusTimer()
{
    // Calling this again during either wait restarts the sequence from the first one.
    m_focusStep = 1;
    m_focusTimer.start(qMax(0, m_focusFirstMs));
}

void SignInController::setLoading(bool loading)
{
    if (loading != m_loading) {
        m_loading = loading;
        Q_EMIT loadingChanged();
    }
}

void SignInController::onState()
{
    const auto state = (m_bloc ? m_bloc->state() : AuthBloc::AuthInitial);
    setLoading(state == AuthBloc::AuthLoading);
    // After a success only the loading flag is still followed; m_done is never reset, so
    // signedIn() is emitted at most once.
    if (m_done)
        return;
    if (state == AuthBloc::AuthSuccess) {
        m_done = true;
        loadAllCategories();
        Q_EMIT signedIn();
    } else if (state == AuthBloc::AuthFailed) {
        // m_bloc is set here, since a null holder reads as AuthInitial above.
        Q_EMIT failed(m_bloc->message());
    }
}

} // namespace orvane
