#pragma once

#include "core/api/localeapi.h"
#include "core/api/urltext.h"
#include "core/models/usermodel.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace orvane {

// How a provider answered a login request that is only a check: Answered
// means status 200 with a "user_info" (even one that refuses the password).
struct LoginProbe
{
    enum Outcome { Answered, InvalidResponse, Failed } outcome{Failed};
    QString error; // why it failed; never holds the address or the password
};

// Turns what the viewer typed into a stored account: the provider's login
// request and the vendor's server-name directory. Every failure ends in no
// value and one debug line; no line holds a password or a request address.
class AuthApi
{
public:
    explicit AuthApi(LocaleApi locale = LocaleApi());

    // GET {serverUrl}/player_api.php?username=…&password=… (the address used
    // unchanged). On success stores and returns the account; a failed save
    // still returns it. A provider answering "auth" 0 has refused the sign-in.
    QCoro::Task<std::optional<UserModel>> registerUser(QString username, QString password,
                                                       QString serverUrl, QString serverName);

    // Asks the vendor's directory for the address behind a short server name.
    QCoro::Task<std::optional<QString>> validateServerName(QString serverName);

    // The login request of registerUser, bounded by limit, that stores
    // nothing: whether the address answers like a provider at all.
    QCoro::Task<LoginProbe> probeLogin(QString serverUrl, QString username, QString password,
                                       std::chrono::milliseconds limit);

    // The stored account, read anew on every call.
    [[nodiscard]] std::optional<UserModel> getUser() const { return m_locale.getUser(); }
    bool logOut() { return m_locale.logOut(); }
    [[nodiscard]] LocaleApi &locale() { return m_locale; }

private:
    LocaleApi m_locale;
};

} // namespace orvane
