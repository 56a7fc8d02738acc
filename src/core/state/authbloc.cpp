#include "core/state/authbloc.h"

#include "core/api/authapi.h"
#include "core/util/dateformat.h"
#include "core/util/logging.h"

#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTimer> // co_await on a QTimer

namespace orvane {

namespace {
// How long after the first landscape request the platform is asked again: some
// window managers ignore a request made while the previous screen is leaving.
constexpr std::chrono::milliseconds kOrientationRepeat{500};
} // namespace

AuthBloc::AuthBloc(AuthApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_orientation([](const QList<Orientation> &) {})
{
}

AuthBloc::~AuthBloc() = default;

void AuthBloc::registerUser(const QString &username, const QString &password,
                            const QString &serverUrl, const QString &serverName)
{
    // Events start on the next turn of the event loop, like a queued event: a
    // sender that connects after sending still sees every state.
    QMetaObject::invokeMethod(
        this, [this, username, password, serverUrl, serverName] {
            (void)runRegister(username, password, serverUrl, serverName);
        },
        Qt::QueuedConnection);
}

void AuthBloc::getUser()
{
    QMetaObject::invokeMethod(this, &AuthBloc::runGetUser, Qt::QueuedConnection);
}

void AuthBloc::logOut()
{
    QMetaObject::invokeMethod(this, &AuthBloc::runLogOut, Qt::QueuedConnection);
}

QCoro::Task<> AuthBloc::runRegister(QString username, QString password, QString serverUrl,
                                    QString serverName)
{
    QPointer<AuthBloc> self(this);
    publish(AuthLoading);
    const auto user = co_await m_api->registerUser(username, password, serverUrl, serverName);
    if (!self)
        co_return;
    if (!user) {
        publish(AuthFailed, kCouldNotLogin);
        co_return;
    }
    changeDeviceOrient();
    // A precise timer: a coarse one may fire up to 5% early, and the full pause
    // is part of the sign-in's observable timing.
    QTimer pause;
    pause.setTimerType(Qt::PreciseTimer);
    pause.setSingleShot(true);
    pause.start(m_successDelay);
    co_await &pause;
    if (!self)
        co_return;
    publish(AuthSuccess, {}, user);
}

void AuthBloc::runGetUser()
{
    publish(AuthLoading);
    auto user = m_api->getUser();
    if (!user) {
        publish(AuthFailed, kCouldNotLogin);
        return;
    }
    changeDeviceOrient();
    publish(AuthSuccess, {}, std::move(user));
}

void AuthBloc::runLogOut()
{
    // A failed removal still ends signed out: the viewer asked to leave.
    m_api->logOut();
    changeDeviceOrientBack();
    publish(AuthFailed, kLogOut);
}

void AuthBloc::publish(State state, const QString &message, std::optional<UserModel> user)
{
    m_state = state;
    m_message = message;
    m_user = std::move(user);
    Q_EMIT stateChanged();
}

void AuthBloc::setOrientationRequest(OrientationRequest request)
{
    m_orientation = request ? std::move(request) : [](const QList<Orientation> &) {};
}

void AuthBloc::changeDeviceOrient()
{
    const QList<Orientation> landscape{Orientation::LandscapeLeft, Orientation::LandscapeRight};
    m_orientation(landscape);
    QTimer::singleShot(kOrientationRepeat, Qt::PreciseTimer, this, [this, landscape] { m_orientation(landscape); });
}

void AuthBloc::changeDeviceOrientBack()
{
    m_orientation({Orientation::PortraitDown, Orientation::PortraitUp});
}

QString AuthBloc::userName() const
{
    return m_user && m_user->userInfo ? m_user->userInfo->username.value_or(QString()) : QString();
}

QString AuthBloc::password() const
{
    return m_user && m_user->userInfo ? m_user->userInfo->password.value_or(QString()) : QString();
}

QString AuthBloc::maskedPassword() const
{
    return QString(password().size(), QChar(0x2022));
}

QString AuthBloc::serverUrl() const
{
    return m_user && m_user->serverInfo ? m_user->serverInfo->serverUrl.value_or(QString())
                                        : QString();
}

QString AuthBloc::serverName() const
{
    return m_user && m_user->serverInfo ? m_user->serverInfo->serverName.value_or(QString())
                                        : QString();
}

bool AuthBloc::hasServerName() const
{
    return !serverName().isEmpty();
}

bool AuthBloc::hasExpiry() const
{
    return m_user && m_user->userInfo && m_user->userInfo->expDate.has_value();
}

QString AuthBloc::expiryText() const
{
    return hasExpiry() ? expirationDate(m_user->userInfo->expDate) : QString();
}

} // namespace orvane
