/*
 * Defines the log categories and two redaction passes. redactSecrets works on the shape of an
 * address and needs no knowledge of the values; redactValues looks for known values in their
 * encoded spellings and then hands its result to redactSecrets.
 */
#include "core/util/logging.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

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

namespace {

// The same encoding with lower-case hex digits ("%2f"), as some writers use.
QString lowerHex(QString encoded)
{
    // Stops when fewer than two characters follow a percent sign, so both digits exist.
    for (qsizetype i = encoded.indexOf(u'%'); i >= 0 && i + 2 < encoded.size();
         i = encoded.indexOf(u'%', i + 1)) {
        encoded[i + 1] = encoded[i + 1].toLower();
        encoded[i + 2] = encoded[i + 2].toLower();
    }
    return encoded;
}

} // namespace

QString redactValues(QString text, const QStringList &secrets)
{
    QStringList forms;
    for (const QString &secret : secrets) {
        if (secret.isEmpty())
            continue;
        // A secret may arrive already encoded, so "p%2Fw" is searched for as "p/w" as well.
        const QString decoded = QUrl::fromPercentEncoding(secret.toUtf8());
        for (const QString &value : {secret, decoded}) {
            const QByteArray all = QUrl::toPercentEncoding(value);
            QByteArray query = all;
            query.replace("%20", "+");
            // Leaves characters that a path segment may carry unescaped: "a@b" stays "a@b" here
            // but is "a%40b" in all.
            const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(value, "!$&'()*+,;=:@"));
            for (const QString &form : {QString::fromLatin1(all), segment, QString::fromLatin1(query)})
                forms << form << lowerHex(form);
            forms << value;
        }
    }
    // Longest first: a form that contains another must go whole.
    std::sort(forms.begin(), forms.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Keeps the first of equal forms, so the length order survives.
    forms.removeDuplicates();
    for (const QString &form : std::as_const(forms)) {
        // Replacing an empty text would put the mask between all characters.
        if (!form.isEmpty())
            text.replace(form, QStringLiteral("***"));
    }
    return redactSecrets(text);
}

} // namespace orvane
