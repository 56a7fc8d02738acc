// Fuzzes the readers of what a viewer pastes and a provider answers at sign-in:
// the M3U link reader, the account record reader (with its stored-form round
// trip) and the date-time reader. Any crash, sanitizer report or broken
// invariant is a finding.
#include "core/api/urltext.h"
#include "core/models/usermodel.h"
#include "core/util/dateformat.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void fuzzLink(const QString &text)
{
    const auto link = orvane::parseM3uUrl(text);
    if (!link)
        return;
    // The server field is scheme://host[:port]: never a path, query or fragment.
    const qsizetype authority = link->server.indexOf(QLatin1String("://"));
    check(authority > 0);
    const QString rest = link->server.mid(authority + 3);
    check(!rest.isEmpty());
    check(!rest.contains(QLatin1Char('/')) && !rest.contains(QLatin1Char('?'))
          && !rest.contains(QLatin1Char('#')));
}

void fuzzAccount(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return;
    const auto user = orvane::UserModel::fromJson(doc.object(), QStringLiteral("http://h"),
                                                  QStringLiteral("n"));
    if (!user)
        return;
    // What is stored reads back as the same account.
    const QJsonObject stored = user->toJson();
    const auto again = orvane::UserModel::fromJson(stored, QStringLiteral("http://other"),
                                                   QStringLiteral("n"));
    check(again.has_value());
    check(again->toJson() == stored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.*=false"));
        return true;
    }();
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    fuzzLink(text);
    fuzzAccount(bytes);
    (void)orvane::parseDateTime(text);
    (void)orvane::expirationDate(text);
    return 0;
}
