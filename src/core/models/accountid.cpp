#include "core/models/accountid.h"

#include "core/api/urltext.h"
#include "core/models/usermodel.h"

namespace orvane {

quint64 accountHashOf(const QString &server, const QString &user)
{
    // FNV-1a: small, and fixed for good, since guide caches written by earlier
    // builds carry this value and must still be recognised.
    quint64 h = 14695981039346656037ULL;
    const QByteArray bytes = normalisedServerAddress(server).toUtf8() + '\n' + user.toUtf8();
    for (const char c : bytes) {
        h ^= uchar(c);
        h *= 1099511628211ULL;
    }
    return h;
}

QString accountIdOf(const QString &server, const QString &user)
{
    return QStringLiteral("%1").arg(accountHashOf(server, user), 16, 16, QLatin1Char('0'));
}

std::optional<QString> accountIdOf(const UserModel &account)
{
    if (!account.userInfo || !account.userInfo->username)
        return std::nullopt;
    const QString server = account.serverInfo ? account.serverInfo->serverUrl.value_or(QString()) : QString();
    return accountIdOf(server, *account.userInfo->username);
}

} // namespace orvane
