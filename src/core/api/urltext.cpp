/*
 * Checks, encodes, builds and takes apart web addresses as plain text, with no state between
 * calls. The stream builders join a server with encoded path segments and expect it without a
 * closing slash, which normalisedServerAddress() removes. credentialsInAddress() goes the other
 * way and finds the user and password by their position in such an address, so a change to the
 * builders' layout must be matched there.
 */
#include "core/api/urltext.h"

#include <QUrl>

#include <algorithm>

namespace orvane {

namespace {

// Returns -1 for other schemes, the value QUrl::port() also uses for "no port".
int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

// The order matters: "a+b%2Bc" must give "a b+c". Decoding the percent signs first would turn the
// "%2B" into a plus and then into a blank.
QString decodeFormValue(QByteArray bytes)
{
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

} // namespace

bool isWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isWebAddress(const QString &address)
{
    // Tolerant: provider picture addresses often carry blanks in their paths.
    return isWebAddress(QUrl(address.trimmed(), QUrl::TolerantMode));
}

bool leavesHttps(const QString &from, const QString &to)
{
    const QString before = QUrl(from.trimmed(), QUrl::TolerantMode).scheme();
    const QString after = QUrl(to.trimmed(), QUrl::TolerantMode).scheme();
    return before.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           && after.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
}

// A real plus is already "%2B" when the blanks are replaced, so the two cannot be confused: "a
// b+c" gives "a+b%2Bc".
QByteArray encodeQueryValue(const QString &value)
{
    QByteArray encoded = QUrl::toPercentEncoding(value);
    encoded.replace("%20", "+");
    return encoded;
}

QString encodePathSegment(const QString &text)
{
    // "." and ".." would be read as "this folder" and "the folder above".
    if (text == QLatin1String("."))
        return QStringLiteral("%2E");
    if (text == QLatin1String(".."))
        return QStringLiteral("%2E%2E");
    // The listed characters may stand unencoded in a path segment. A slash is not among them, so a
    // password "a/b@c" becomes "a%2Fb@c" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,;=:@"));
}

QString liveStreamAddress(const QString &server, const QString &user, const QString &password,
                          const QString &streamId)
{
    return server + u'/' + encodePathSegment(user) + u'/' + encodePathSegment(password) + u'/'
           + encodePathSegment(streamId);
}

QString movieStreamAddress(const QString &server, const QString &user, const QString &password,
                           const QString &streamId, const QString &extension)
{
    return server + QStringLiteral("/movie/") + encodePathSegment(user) + u'/'
           + encodePathSegment(password) + u'/' + encodePathSegment(streamId) + u'.'
           + encodePathSegment(extension);
}

QString episodeStreamAddress(const QString &server, const QString &user, const QString &password,
                             const QString &episodeId, const QString &extension)
{
    return server + QStringLiteral("/series/") + encodePathSegment(user) + u'/'
           + encodePathSegment(password) + u'/' + encodePathSegment(episodeId) + u'.'
           + encodePathSegment(extension);
}

QString normalisedServerAddress(const QString &address)
{
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    const qsizetype pathFrom = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = address.size();
    for (const QChar stop : {u'?', u'#'}) {
        if (const qsizetype at = address.indexOf(stop, pathFrom); at >= 0)
            end = std::min(end, at);
    }
    // Repeated because one pass over "///" still leaves "//".
    QString path = address.mid(pathFrom, end - pathFrom);
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    while (path.endsWith(u'/'))
        path.chop(1);
    return address.left(pathFrom) + path + address.mid(end);
}

// Returns the values in the encoded form they have in the address, since they are searched for as
// text. Blanks and repeats are left out.
QStringList credentialsInAddress(const QString &address)
{
    QStringList found;
    const auto add = [&found](const QString &value) {
        if (!value.isEmpty() && !found.contains(value))
            found.append(value);
    };
    // Split the text itself rather than a parsed path: a server prefix with a
    // query or a fragment still ends in "/USER/PASS/ID" as built.
    const QStringList segments = address.split(u'/');
    // Archive addresses: ".../timeshift/USER/PASS/MINUTES/START/ID". Their
    // minutes and start are no secret: hiding them as if they were would also
    // hide every "30" elsewhere in the line, the port included.
    const qsizetype timeshift = segments.lastIndexOf(QStringLiteral("timeshift"));
    if (timeshift >= 3 && timeshift + 5 < segments.size()) {
        add(segments.at(timeshift + 1));
        add(segments.at(timeshift + 2));
    } else if (segments.size() >= 6) { // scheme:, "", host, USER, PASS, ID at least
        add(segments.at(segments.size() - 3));
        add(segments.at(segments.size() - 2));
    }
    // Covers the "user:password@host" form, which the split above does not separate.
    const QUrl url(address, QUrl::TolerantMode);
    add(url.userName(QUrl::FullyEncoded));
    add(url.password(QUrl::FullyEncoded));
    const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        // Only the key is decoded, so that an encoded spelling of "username" still matches; the
        // value is kept as it stands.
        const QString key = decodeFormValue(pair.left(eq));
        if (key == QLatin1String("username") || key == QLatin1String("password"))
            add(QString::fromUtf8(pair.mid(eq + 1)));
    }
    return found;
}

std::optional<M3uLink> parseM3uUrl(const QString &link)
{
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()
        || !url.path().startsWith(QLatin1Char('/')))
        return std::nullopt;

    M3uLink result;
    // Split by hand: the last of repeated keys wins, and "+" reads as a blank,
    // as the provider's own server reads the same link.
    const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QString key = decodeFormValue(eq < 0 ? pair : pair.left(eq));
        // A bare key without "=" counts as an empty value and overwrites an earlier one.
        const QString value = eq < 0 ? QString() : decodeFormValue(pair.mid(eq + 1));
        if (key == QLatin1String("username"))
            result.username = value;
        else if (key == QLatin1String("password"))
            result.password = value;
    }

    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']'); // IPv6 literal
    result.server = url.scheme() + QStringLiteral("://") + host;
    const int port = url.port();
    if (port != -1 && port != defaultPort(url.scheme()))
        result.server += QLatin1Char(':') + QString::number(port);
    return result;
}

} // namespace orvane
