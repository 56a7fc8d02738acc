// Builds stream addresses through the real builders from fuzzed credentials,
// ids and server prefixes, puts them in the kinds of text that libmpv and the
// HTTP client write (the address as given, decoded, an HLS segment beside it,
// the bare values, a request with query values), hides the secrets as the
// player and the client do, and checks that neither the password nor the user
// name survives in any form an address carries it in.
#include "core/api/urltext.h"
#include "core/util/logging.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orvane;

namespace {

QString take(FuzzedDataProvider &in, size_t max)
{
    return QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(max)));
}

// Every form an address carries the secret in. A form holding '*' is left
// out: the marker "***" itself could then spell it.
QStringList formsOf(const QString &secret)
{
    QStringList forms;
    if (secret.isEmpty())
        return forms;
    for (const QString &form : {secret, encodePathSegment(secret), QString::fromLatin1(QUrl::toPercentEncoding(secret)),
                                QString::fromLatin1(encodeQueryValue(secret))}) {
        if (!form.contains(u'*'))
            forms << form;
    }
    return forms;
}

void check(const QString &text, const QStringList &secrets, const QStringList &hidden)
{
    const QString out = redactValues(text, secrets);
    for (const QString &secret : hidden) {
        for (const QString &form : formsOf(secret)) {
            if (out.contains(form)) {
                std::fprintf(stderr, "survived: [%s]\nin: [%s]\nfrom: [%s]\n", qPrintable(form), qPrintable(out),
                             qPrintable(text));
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int kind = in.ConsumeIntegralInRange(0, 2);
    const bool https = in.ConsumeBool();
    // The player only ever opens http and https addresses.
    const QString server = (https ? QStringLiteral("https://") : QStringLiteral("http://")) + take(in, 48);
    const QString user = take(in, 24);
    const QString password = take(in, 24);
    const QString id = take(in, 12);
    const QString ext = take(in, 6);
    const QString segment = take(in, 16);

    const QString address = kind == 0 ? liveStreamAddress(server, user, password, id)
                            : kind == 1 ? movieStreamAddress(server, user, password, id, ext)
                                        : episodeStreamAddress(server, user, password, id, ext);
    const QStringList hidden{user, password};

    // What the player knows: the address it was given.
    const QStringList fromAddress = credentialsInAddress(address);
    const QString folder = address.left(address.lastIndexOf(u'/') + 1);
    check(QStringLiteral("Failed to open ") + address + u'.', fromAddress, hidden);
    check(QStringLiteral("Opening ") + QUrl::fromPercentEncoding(address.toUtf8()), fromAddress, hidden);
    check(QStringLiteral("hls: Opening '") + folder + encodePathSegment(segment) + QStringLiteral("' for reading"),
          fromAddress, hidden);
    check(QStringLiteral("auth: ") + user + u':' + password, fromAddress, hidden);

    // What the HTTP client knows: the account's values, and its own request.
    const QString request = server + QStringLiteral("/player_api.php?password=")
                            + QString::fromLatin1(encodeQueryValue(password)) + QStringLiteral("&username=")
                            + QString::fromLatin1(encodeQueryValue(user)) + QStringLiteral("&action=get_live_streams");
    check(QStringLiteral("Error transferring ") + request + QStringLiteral(" - server replied: Forbidden"),
          {user, password}, hidden);
    return 0;
}
