#include "core/api/urltext.h"

#include <QUrl>

namespace orvane {

namespace {

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

QString decodeFormValue(QByteArray bytes)
{
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

} // namespace

QByteArray encodeQueryValue(const QString &value)
{
    QByteArray encoded = QUrl::toPercentEncoding(value);
    encoded.replace("%20", "+");
    return encoded;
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
