#include "ui/account/splashcontroller.h"

#include "core/util/logging.h"
#include "ui/shell/holdertypes.h"

namespace orvane {

SplashController::SplashController(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the splash's wait is a promise
    // to the viewer (and to the start screens' timings), so it never ends early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        qCDebug(lcUi) << "splash: going to" << m_target;
        Q_EMIT navigate(m_target);
    });
}

void SplashController::setAuthBloc(AuthBloc *bloc)
{
    if (bloc == m_bloc)
        return;
    QObject::disconnect(m_connection);
    m_bloc = bloc;
    if (m_started)
        m_connection = (m_bloc ? connect(m_bloc, &AuthBloc::stateChanged, this, &SplashController::onState) : QMetaObject::Connection());
    Q_EMIT authBlocChanged();
}

void SplashController::setTv(bool tv)
{
    if (tv != m_tv) {
        m_tv = tv;
        Q_EMIT tvChanged();
    }
}

void SplashController::setDelayMs(int ms)
{
    if (ms != m_delayMs) {
        m_delayMs = ms;
        Q_EMIT delayMsChanged();
    }
}

void SplashController::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_bloc) {
        qCWarning(lcUi) << "splash: no authentication holder";
        return;
    }
    m_connection = (m_bloc ? connect(m_bloc, &AuthBloc::stateChanged, this, &SplashController::onState) : QMetaObject::Connection());
    qCDebug(lcUi) << "splash: reading the stored account";
    m_bloc->getUser();
}

void SplashController::onState()
{
    if (!m_target.isEmpty())
        return; // the first decision stands; the wait is already running
    switch ((m_bloc ? m_bloc->state() : AuthBloc::AuthInitial)) {
    case AuthBloc::AuthSuccess:
        // The lists load while the splash is still up.
        loadAllCategories();
        m_target = QStringLiteral("/welcome");
        break;
    case AuthBloc::AuthFailed:
        m_target = m_tv ? QStringLiteral("/register-tv") : QStringLiteral("/intro");
        break;
    default:
        return;
    }
    Q_EMIT targetChanged();
    m_timer.start(qMax(0, m_delayMs));
}

} // namespace orvane
