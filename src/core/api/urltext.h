#pragma once

// Address texts shared by the sign-in and catalogue clients. Kept free of
// network and coroutine code so the fuzzers can build them on their own.

#include <QByteArray>
#include <QString>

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

} // namespace orvane
