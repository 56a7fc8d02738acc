#include "core/util/logging.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcStore, "orvane.store")
Q_LOGGING_CATEGORY(lcApi, "orvane.api")
Q_LOGGING_CATEGORY(lcLocale, "orvane.locale")
Q_LOGGING_CATEGORY(lcState, "orvane.state")
Q_LOGGING_CATEGORY(lcUtil, "orvane.util")
Q_LOGGING_CATEGORY(lcPlayer, "orvane.player")
Q_LOGGING_CATEGORY(lcUi, "orvane.ui")
Q_LOGGING_CATEGORY(lcApp, "orvane.app")

namespace orvane {

QString redactSecrets(const QString &text)
{
    static const QRegularExpression query(
        QStringLiteral("((?:username|password)=)[^&\\s\"']*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userInfo(QStringLiteral("(//)[^/@\\s]+@"));
    // Stream paths: scheme://host[:port]/[movie|series/]USER/PASS/ID
    static const QRegularExpression streamPath(
        QStringLiteral("(://[^/\\s]+/(?:movie/|series/|live/|timeshift/)?)[^/\\s]+/[^/\\s]+/([^/\\s]+)"));
    QString out = text;
    out.replace(query, QStringLiteral("\\1***"));
    out.replace(userInfo, QStringLiteral("\\1***@"));
    out.replace(streamPath, QStringLiteral("\\1***/***/\\2"));
    return out;
}

} // namespace orvane
