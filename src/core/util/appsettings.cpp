/*
 * Holds two process-wide settings, the vendor host and the trailer resolver, in static variables
 * that start at their defaults. The resolve functions only choose and return a value, command line
 * first, then environment, then default; it takes effect once passed to the matching setter.
 * vendorPage builds its address from the host set at the time of the call.
 */
#include "core/util/appsettings.h"

#include "core/api/urltext.h"

#include "core/util/logging.h"

#include <QtGlobal>

namespace orvane::AppSettings {

namespace {
QUrl &currentHost()
{
    static QUrl host = defaultVendorHost();
    return host;
}

bool isUsableHost(const QUrl &url)
{
    return isWebAddress(url);
}

QString &currentResolver()
{
    static QString program = QStringLiteral("yt-dlp");
    return program;
}
} // namespace

QUrl defaultVendorHost()
{
    return QUrl(QStringLiteral("https://orvaneplayer.com"));
}

QUrl vendorHost()
{
    return currentHost();
}

void setVendorHost(const QUrl &host)
{
    currentHost() = host;
}

QUrl resolveVendorHost(const QString &commandLineValue)
{
    QString value = commandLineValue.trimmed();
    QString origin = QStringLiteral("--vendor-host");
    if (value.isEmpty()) {
        value = qEnvironmentVariable("ORVANE_VENDOR_HOST").trimmed();
        origin = QStringLiteral("ORVANE_VENDOR_HOST");
    }
    if (value.isEmpty())
        return defaultVendorHost();
    const QUrl url(value, QUrl::StrictMode);
    // An unusable command-line value leads straight to the default; the environment is read only
    // when the command line is blank.
    if (!isUsableHost(url)) {
        qCWarning(lcUtil).noquote() << "Invalid vendor host in" << origin << "- using the default";
        return defaultVendorHost();
    }
    return url;
}

QUrl vendorPage(const QString &path)
{
    // A host ending in "/app//" and the path "help" give "/app/help"; an empty path leaves one
    // closing slash.
    QString base = vendorHost().toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
}

QString trailerResolver()
{
    return currentResolver();
}

void setTrailerResolver(const QString &program)
{
    currentResolver() = program;
}

QString resolveTrailerResolver(const QString &commandLineValue)
{
    QString value = commandLineValue.trimmed();
    if (value.isEmpty())
        value = qEnvironmentVariable("ORVANE_TRAILER_RESOLVER").trimmed();
    return value.isEmpty() ? QStringLiteral("yt-dlp") : value;
}

} // namespace orvane::AppSettings
