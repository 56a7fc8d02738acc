/*
 * Drives the path from launch to the home or sign-in screen by following an authentication holder
 * through Qt's meta-object system. Both controllers connect onState() to the holder's
 * stateChanged() and read the state afresh on each signal. SplashController asks for the stored
 * account, settles on one route and emits it after a delay; SignInController reports loading,
 * failures and a single success. On success both call loadAllCategories(), which runs the one
 * loader shared by the whole process, so setCategoryLoader() has to come earlier for any load to
 * start.
 */
#include "startflow.h"

#include "core/util/logging.h"

#include <QMetaEnum>
#include <QMetaProperty>

namespace orvane {

namespace {
CategoryLoader &categoryLoader()
{
    // Built on first use, so a call during static initialisation also finds it constructed. It
    // stays empty until setCategoryLoader() fills it.
    static CategoryLoader loader;
    return loader;
}

// Connects to the holder's stateChanged (whatever its parameters) and returns
// the connection, or an invalid one for an object without it.
QMetaObject::Connection followState(QObject *bloc, QObject *receiver, const char *slot)
{
    if (!bloc)
        return {};
    const QMetaObject *meta = bloc->metaObject();
    // Both lookups compare the full signature text and give -1 without a match. The receiver's
    // method must be declared as a slot, or moc does not list it as one.
    const int signalIndex = meta->indexOfSignal("stateChanged()");
    const int slotIndex = receiver->metaObject()->indexOfSlot(slot);
    if (signalIndex < 0 || slotIndex < 0) {
        qCWarning(lcUi) << "state holder without stateChanged():" << meta->className();
        return {};
    }
    return QMetaObject::connect(bloc, signalIndex, receiver, slotIndex);
}
} // namespace

void setCategoryLoader(CategoryLoader loader)
{
    categoryLoader() = std::move(loader);
}

void loadAllCategories()
{
    // Calling an empty std::function throws, hence the test first.
    if (categoryLoader())
        categoryLoader()();
    else
        qCDebug(lcUi) << "category loads: no loader installed";
}

void StartTimings::setSplashDelayMs(int ms)
{
    // Setting the same value again emits nothing. The timings share changed(), so one real change
    // makes bindings on the others re-evaluate too.
    if (ms != m_splashDelayMs) {
        m_splashDelayMs = ms;
        Q_EMIT changed();
    }
}

void StartTimings::setFocusFirstMs(int ms)
{
    if (ms != m_focusFirstMs) {
        m_focusFirstMs = ms;
        Q_EMIT changed();
    }
}

void StartTimings::setFocusSecondMs(int ms)
{
    if (ms != m_focusSecondMs) {
        m_focusSecondMs = ms;
        Q_EMIT changed();
    }
}

void StartTimings::setStripPauseMs(int ms)
{
    if (ms != m_stripPauseMs) {
        m_stripPauseMs = ms;
        Q_EMIT changed();
    }
}

void StartTimings::setStripSweepMs(int ms)
{
    if (ms != m_stripSweepMs) {
        m_stripSweepMs = ms;
        Q_EMIT changed();
    }
}

AuthStateReader::Auth AuthStateReader::read(const QObject *bloc)
{
    if (!bloc)
        return Auth::Unknown;
    const QMetaObject *meta = bloc->metaObject();
    const int index = meta->indexOfProperty("state");
    if (index < 0)
        return Auth::Unknown;
    const QMetaProperty property = meta->property(index);
    const int value = property.read(bloc).toInt();
    QByteArray key;
    // The key stays empty for a property that is not an enum and for a value the enum lacks; both
    // end as Unknown. Comparing key names keeps the result independent of how the holder numbers
    // its states.
    if (property.isEnumType())
        key = property.enumerator().valueToKey(value);
    if (key == "AuthInitial")
        return Auth::Initial;
    if (key == "AuthLoading")
        return Auth::Loading;
    if (key == "AuthSuccess")
        return Auth::Success;
    if (key == "AuthFailed")
        return Auth::Failed;
    return Auth::Unknown;
}

QString AuthStateReader::message(const QObject *bloc)
{
    return bloc ? bloc->property("message").toString() : QString();
}

SplashController::SplashController(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        qCDebug(lcUi) << "splash: going to" << m_target;
        Q_EMIT navigate(m_target);
    });
}

void SplashController::setAuthBloc(QObject *bloc)
{
    if (bloc == m_bloc)
        return;
    QObject::disconnect(m_connection);
    m_bloc = bloc;
    // Before start() the holder is only stored, and start() makes the connection. After it, a new
    // holder is followed at once.
    if (m_started)
        m_connection = followState(m_bloc, this, "onState()");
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
    // Connected before getUser is invoked, because a holder that answers within that call would
    // otherwise be missed.
    m_connection = followState(m_bloc, this, "onState()");
    qCDebug(lcUi) << "splash: reading the stored account";
    QMetaObject::invokeMethod(m_bloc, "getUser");
}

void SplashController::onState()
{
    if (!m_target.isEmpty())
        return; // the first decision stands; the wait is already running
    switch (AuthStateReader::read(m_bloc)) {
    case AuthStateReader::Auth::Success:
        // The lists load while the splash is still up.
        loadAllCategories();
        m_target = QStringLiteral("/welcome");
        break;
    case AuthStateReader::Auth::Failed:
        m_target = m_tv ? QStringLiteral("/register-tv") : QStringLiteral("/intro");
        break;
    // Initial, loading and unknown states decide nothing, so the target stays empty and the next
    // signal is examined again.
    default:
        return;
    }
    Q_EMIT targetChanged();
    // The delay is read here, so a later setDelayMs() does not alter a wait already running. A
    // negative delay counts as 0.
    m_timer.start(qMax(0, m_delayMs));
}

SignInController::SignInController(QObject *parent)
    : QObject(parent)
{
    m_focusTimer.setSingleShot(true);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] {
        // One timer serves both waits, and m_focusStep tells which has ended: 1 is the first, 2
        // the second, 0 idle. With the defaults the first timeout comes at 300 ms, the second 500
        // ms later, so the focus moves about 800 ms after startFocusTimer().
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

void SignInController::setAuthBloc(QObject *bloc)
{
    if (bloc == m_bloc)
        return;
    QObject::disconnect(m_connection);
    m_bloc = bloc;
    // Only what the holder publishes from now on counts as an answer.
    m_connection = followState(m_bloc, this, "onState()");
    // The state already present only sets the loading flag; a success or failure found here emits
    // no signal.
    setLoading(AuthStateReader::read(m_bloc) == AuthStateReader::Auth::Loading);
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
    // A call during a wait begins again at the first step, since starting a running QTimer
    // restarts it.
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
    const auto state = AuthStateReader::read(m_bloc);
    // Updated ahead of the m_done check, so the loading flag keeps following the holder after a
    // success.
    setLoading(state == AuthStateReader::Auth::Loading);
    if (m_done)
        return;
    if (state == AuthStateReader::Auth::Success) {
        // Set before the loads and the signal, so a success published again meanwhile is ignored.
        // A failure leaves it false, and a further attempt can still succeed or fail.
        m_done = true;
        loadAllCategories();
        Q_EMIT signedIn();
    } else if (state == AuthStateReader::Auth::Failed) {
        Q_EMIT failed(AuthStateReader::message(m_bloc));
    }
}

} // namespace orvane
