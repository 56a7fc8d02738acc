/*
 * Builds archive addresses from a programme's times and an account. The account overload unpacks
 * server, credentials and zone and calls the text overload, which measures the length, writes the
 * start on the provider's clock and joins the encoded segments.
 */
#include "core/replay/replayaddress.h"

#include "core/api/urltext.h"
#include "core/util/providerzone.h"

#include <algorithm>

namespace orvane {

QTimeZone ReplayAddress::providerZone(const std::optional<QString> &ianaName)
{
    // The qualified name matters: a plain providerZone() would find this member again and recurse
    // without end.
    return orvane::providerZone(ianaName);
}

QString ReplayAddress::startText(const QDateTime &start, const QTimeZone &zone)
{
    if (!start.isValid())
        return {};
    // The moment stays the same and only its wall clock changes: 20:30 UTC in July reads 22:30 for
    // Europe/Paris.
    const QDateTime there = zone.isValid() ? start.toTimeZone(zone) : start.toLocalTime();
    return there.toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
}

int ReplayAddress::minutes(const QDateTime &start, const QDateTime &stop)
{
    if (!start.isValid() || !stop.isValid())
        return 0;
    const qint64 seconds = start.secsTo(stop);
    if (seconds <= 0)
        return 0;
    // A guide's week is far below this; a day-long "programme" is still one
    // request, and nothing from the guide can overflow the text.
    constexpr qint64 kLongest = 7LL * 24 * 60;
    // Adding 59 rounds up: 3600 seconds give 60, 3601 give 61 and 1 gives 1. The cap of 10080
    // applies before the narrowing to int.
    return int(std::min<qint64>((seconds + 59) / 60, kLongest));
}

QString ReplayAddress::archiveUrl(const QString &server, const QString &user, const QString &password,
                                  const QString &streamId, const QDateTime &start, const QDateTime &stop,
                                  const std::optional<QString> &timezone)
{
    const int length = minutes(start, stop);
    const QString when = startText(start, providerZone(timezone));
    if (length <= 0 || when.isEmpty())
        return {};
    // The start goes in unencoded, as it holds only digits, dashes and a colon.
    return server + QStringLiteral("/timeshift/") + encodePathSegment(user) + u'/'
           + encodePathSegment(password) + u'/' + QString::number(length) + u'/' + when + u'/'
           + encodePathSegment(streamId) + QStringLiteral(".ts");
}

QString ReplayAddress::archiveUrl(const UserModel &account, const QString &streamId, const QDateTime &start,
                                  const QDateTime &stop)
{
    // Missing parts become empty texts. Without a server the result begins with "/timeshift/",
    // which replayRequestFor turns down through isWebAddress.
    QString server, user, password;
    std::optional<QString> zone;
    if (account.serverInfo) {
        server = account.serverInfo->serverUrl.value_or(QString());
        zone = account.serverInfo->timezone;
    }
    if (account.userInfo) {
        user = account.userInfo->username.value_or(QString());
        password = account.userInfo->password.value_or(QString());
    }
    return archiveUrl(server, user, password, streamId, start, stop, zone);
}

} // namespace orvane
