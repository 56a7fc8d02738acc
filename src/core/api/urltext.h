#pragma once

// Address texts shared by the sign-in and catalogue clients. Kept free of
// network and coroutine code so the fuzzers can build them on their own.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvane {

// The one door for every address that comes from a provider, a store or the
// viewer before it reaches a picture, libmpv, the network client or the
// trailer resolver: http or https with a host, nothing else. "file:", "qrc:",
// "data:", relative paths and every other scheme would read local files, the
// program's own resources or devices on a provider's say-so.
[[nodiscard]] bool isWebAddress(const QUrl &url);
[[nodiscard]] bool isWebAddress(const QString &address);

// Whether replacing the address from by to gives up https for plain http: the
// password in the next request would cross the network readable by anyone.
[[nodiscard]] bool leavesHttps(const QString &from, const QString &to);

// The server address as the account keeps it: no slash at its end and no
// empty segment in its path, so "http://h.tv/" and "http://h.tv//" are both
// "http://h.tv". Stream paths are appended to it with their own "/"; a
// leftover slash doubled them, and some providers refuse "//live/…". The
// "//" after the scheme stays; a query or fragment is left as it is.
[[nodiscard]] QString normalisedServerAddress(const QString &address);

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

// One path segment: unreserved characters, sub-delimiters, ':' and '@' stay;
// '/', '?', '#', '%' and blanks are encoded, so the text can never end the
// segment, start a query or a fragment.
[[nodiscard]] QString encodePathSegment(const QString &text);

// Stream addresses: server + ["/movie" | "/series"] + "/USER/PASS/ID[.EXT]".
// The server prefix is used as given; every other part is one encoded path
// segment, whatever the provider put in its ids and extensions.
[[nodiscard]] QString liveStreamAddress(const QString &server, const QString &user,
                                        const QString &password, const QString &streamId);
[[nodiscard]] QString movieStreamAddress(const QString &server, const QString &user,
                                         const QString &password, const QString &streamId,
                                         const QString &extension);
[[nodiscard]] QString episodeStreamAddress(const QString &server, const QString &user,
                                           const QString &password, const QString &episodeId,
                                           const QString &extension);

// The credentials an address carries, as they stand in it (possibly
// percent-encoded): the two segments before the last of a stream address
// ("…/USER/PASS/ID"), the "username" and "password" query values, and a
// "user:password@" part; in an archive address the two segments after
// "timeshift". Over-matching is harmless: the result only serves to
// hide values in log lines and error texts.
[[nodiscard]] QStringList credentialsInAddress(const QString &address);

} // namespace orvane
