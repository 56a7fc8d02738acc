#pragma once

#include "core/models/usermodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace orvane {

class AuthApi;

// Whether a viewer is signed in, and with which account. Takes three events
// (registerUser, getUser, logOut), each handled in its own run as soon as the
// event loop turns, and publishes a state; `stateChanged` is emitted on every
// publish, also when the new state equals the old one.
class AuthBloc : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
    // The account of AuthSuccess (empty texts in the other states). The clear
    // password and the whole account stay in C++: no screen needs them, and
    // every QML file could otherwise read them.
    Q_PROPERTY(QString userName READ userName NOTIFY stateChanged)
    Q_PROPERTY(QString maskedPassword READ maskedPassword NOTIFY stateChanged)
    Q_PROPERTY(QString serverUrl READ serverUrl NOTIFY stateChanged)
    Q_PROPERTY(QString serverName READ serverName NOTIFY stateChanged)
    Q_PROPERTY(bool hasServerName READ hasServerName NOTIFY stateChanged)
    Q_PROPERTY(bool hasExpiry READ hasExpiry NOTIFY stateChanged)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY stateChanged)

public:
    enum State { AuthInitial, AuthLoading, AuthSuccess, AuthFailed };
    Q_ENUM(State)

    enum class Orientation { LandscapeLeft, LandscapeRight, PortraitDown, PortraitUp };
    // Asks the platform for the preferred orientations; the desktop has none to
    // set, so the default does nothing, but the requests are made in order.
    using OrientationRequest = std::function<void(const QList<Orientation> &)>;

    static inline const QString kCouldNotLogin = QStringLiteral("Could Not Login !!!");
    static inline const QString kLogOut = QStringLiteral("Log Out");

    explicit AuthBloc(AuthApi *api, QObject *parent = nullptr);
    ~AuthBloc() override;

    // AuthRegister: sign in with these fields (serverName empty for a direct address).
    Q_INVOKABLE void registerUser(const QString &username, const QString &password,
                                  const QString &serverUrl, const QString &serverName);
    // AuthGetUser: publish the stored account, or AuthFailed without one.
    Q_INVOKABLE void getUser();
    // AuthLogOut: remove the stored account.
    Q_INVOKABLE void logOut();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool signedIn() const { return m_state == AuthSuccess; }
    [[nodiscard]] const std::optional<UserModel> &user() const { return m_user; }
    [[nodiscard]] QString userName() const;
    [[nodiscard]] QString password() const;
    [[nodiscard]] QString maskedPassword() const;
    [[nodiscard]] QString serverUrl() const;
    [[nodiscard]] QString serverName() const;
    [[nodiscard]] bool hasServerName() const;
    [[nodiscard]] bool hasExpiry() const;
    [[nodiscard]] QString expiryText() const;

    [[nodiscard]] AuthApi *api() const { return m_api; }

    void setOrientationRequest(OrientationRequest request);
    // The pause between a successful sign-in and AuthSuccess (750 ms).
    void setSuccessDelay(std::chrono::milliseconds delay) { m_successDelay = delay; }

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<> runRegister(QString username, QString password, QString serverUrl,
                              QString serverName);
    void runGetUser();
    void runLogOut();
    void publish(State state, const QString &message = {},
                 std::optional<UserModel> user = std::nullopt);
    void changeDeviceOrient();
    void changeDeviceOrientBack();

    AuthApi *m_api{nullptr};
    State m_state{AuthInitial};
    QString m_message;
    std::optional<UserModel> m_user;
    OrientationRequest m_orientation;
    std::chrono::milliseconds m_successDelay{750};
};

} // namespace orvane
