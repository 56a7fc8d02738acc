#pragma once

#include "core/state/authbloc.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// The splash screen's start-up decision: asks the holder for the stored account,
// then on the first success starts the category loads and names "/welcome",
// on the first failure names the sign-in route of the device's layout; the
// route is handed out after the delay. Destroying the controller (the screen
// going away) cancels the wait.
class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::AuthBloc *authBloc READ authBloc WRITE setAuthBloc NOTIFY authBlocChanged)
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY tvChanged)
    Q_PROPERTY(int delayMs READ delayMs WRITE setDelayMs NOTIFY delayMsChanged)
    Q_PROPERTY(QString target READ target NOTIFY targetChanged)
public:
    explicit SplashController(QObject *parent = nullptr);

    [[nodiscard]] AuthBloc *authBloc() const { return m_bloc; }
    void setAuthBloc(AuthBloc *bloc);
    [[nodiscard]] bool tv() const { return m_tv; }
    void setTv(bool tv);
    [[nodiscard]] int delayMs() const { return m_delayMs; }
    void setDelayMs(int ms);
    // The route chosen, empty until the decision.
    [[nodiscard]] QString target() const { return m_target; }

    // Sends AuthGetUser and starts listening; once per screen.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void authBlocChanged();
    void tvChanged();
    void delayMsChanged();
    void targetChanged();
    // The wait is over: replace the splash by this route.
    void navigate(const QString &route);

private:
    void onState();
    QPointer<AuthBloc> m_bloc;
    QMetaObject::Connection m_connection;
    bool m_tv{true};
    bool m_started{false};
    int m_delayMs{3000};
    QString m_target;
    QTimer m_timer;
};

} // namespace orvane
