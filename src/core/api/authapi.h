#pragma once

#include "core/api/localeapi.h"
#include "core/models/usermodel.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvane {

// The three sign-in fields an M3U link carries.
struct M3uLink
{
    QString username;
    QString password;
    QString server; // scheme://host[:port], no path

    friend bool operator==(const M3uLink &, const M3uLink &) = default;
};

// Reads "scheme://host[:port]/get.php?username=…&password=…". No value when the
// link is not an address with a scheme, a host and an absolute path. Query
// values are decoded as a web server decodes them ("+" is a blank); a missing
// value gives an empty field; a port equal to the scheme's default is dropped.
[[nodiscard]] std::optional<M3uLink> parseM3uUrl(const QString &link);

// A query value percent-encoded the way providers decode it (a blank becomes "+").
[[nodiscard]] QByteArray encodeQueryValue(const QString &value);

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

    // The stored account, read anew on every call.
    [[nodiscard]] std::optional<UserModel> getUser() const { return m_locale.getUser(); }
    bool logOut() { return m_locale.logOut(); }
    [[nodiscard]] LocaleApi &locale() { return m_locale; }

private:
    LocaleApi m_locale;
};

} // namespace orvane
