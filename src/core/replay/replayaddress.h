#pragma once

#include "core/models/usermodel.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace orvane {

// Archive ("timeshift") addresses of a provider:
//   {server}/timeshift/{user}/{password}/{minutes}/{YYYY-MM-DD:HH-MM}/{stream id}.ts
// The start is written as the provider's wall clock reads it, in the zone its
// login answer names (server_info.timezone): the provider finds its recording by
// that text, so an hour off is a different programme or none at all.
class ReplayAddress
{
public:
    // The zone of an IANA name ("Europe/Paris", "UTC"); the system's own zone
    // when the name is missing, empty or unknown to this system: most providers
    // that send no zone run on the viewer's side of the world.
    [[nodiscard]] static QTimeZone providerZone(const std::optional<QString> &ianaName);

    // "YYYY-MM-DD:HH-MM" of start in zone; seconds are dropped (the archive is
    // addressed by the minute). Empty for an invalid start.
    [[nodiscard]] static QString startText(const QDateTime &start, const QTimeZone &zone);

    // The programme's length in whole minutes, rounded up; at least 1. 0 when
    // the times are invalid or stop is not after start.
    [[nodiscard]] static int minutes(const QDateTime &start, const QDateTime &stop);

    // The whole address. The server prefix is used as given; user, password and
    // stream id are each one encoded path segment, like every other stream
    // address. Empty when the times give no start or no length.
    [[nodiscard]] static QString archiveUrl(const QString &server, const QString &user,
                                            const QString &password, const QString &streamId,
                                            const QDateTime &start, const QDateTime &stop,
                                            const std::optional<QString> &timezone);
    // The same from the signed-in account (its server, credentials and zone).
    [[nodiscard]] static QString archiveUrl(const UserModel &account, const QString &streamId,
                                            const QDateTime &start, const QDateTime &stop);
};

} // namespace orvane
