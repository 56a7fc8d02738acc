/*
 * Runs the sign-in requests against a provider and the lookup of a server name in the vendor's
 * directory, turning each JSON answer into an optional value or a LoginProbe. The three coroutines
 * share one path: build an encoded address, refuse it unless it is a web address, await
 * HttpClient, then decode the body as a JSON object. registerUser goes on to build a UserModel and
 * save it through m_locale, while the other two leave the stored account alone. Transport error
 * texts pass through safeError before they are logged or returned.
 */
#include "core/api/authapi.h"

#include "core/api/httpclient.h"
#include "core/api/urltext.h"
#include "core/util/appsettings.h"
#include "core/util/logging.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {

namespace {

// A transport error text may quote the request: hide the credentials by value
// and everything that looks like an address or a credential by pattern.
QString safeError(const QString &error, const QStringList &secrets)
{
    return redactValues(error, secrets);
}

// The order of the tests matters: status 0 means no usable answer, an error text beside a real
// status means the transfer broke off, and only then does the status itself explain the failure. A
// complete 404 with no error text gives "HTTP status 404".
QString describe(const HttpResponse &response, const QStringList &secrets)
{
    if (response.status == 0)
        return QStringLiteral("no answer (%1)").arg(safeError(response.error, secrets));
    if (!response.error.isEmpty()) // cut off: too large, silent, or broken mid-body
        return safeError(response.error, secrets);
    return QStringLiteral("HTTP status %1").arg(response.status);
}

// Writes to error only on failure, so callers read it only when no value comes back. Valid JSON
// whose top level is an array is refused too.
std::optional<QJsonObject> decodeObject(const QByteArray &body, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the answer is not JSON (%1)").arg(parseError.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("the answer is not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

// Providers refuse a wrong password with 200 and {"user_info": {"auth": 0}}.
bool isRefusal(const QJsonObject &answer)
{
    const QJsonValue info = answer.value(QLatin1String("user_info"));
    if (!info.isObject())
        return false;
    // Both the number 0 and the text "0" count as a refusal. A missing "auth", or one of another
    // type such as false, does not.
    const QJsonValue auth = info.toObject().value(QLatin1String("auth"));
    return (auth.isDouble() && auth.toDouble() == 0.0)
           || (auth.isString() && auth.toString() == QLatin1String("0"));
}

// Only the two credentials are encoded; serverUrl goes in as it stands, so callers normalise it
// first.
QByteArray loginAddress(const QString &serverUrl, const QString &username,
                        const QString &password)
{
    return serverUrl.toUtf8() + "/player_api.php?username=" + encodeQueryValue(username)
           + "&password=" + encodeQueryValue(password);
}

// The password is listed as typed and as encoded, because an error text quoting the request would
// show the encoded form.
QStringList loginSecrets(const QByteArray &address, const QString &serverUrl,
                         const QString &username, const QString &password)
{
    return {QString::fromUtf8(address), serverUrl, username, password,
            QString::fromUtf8(encodeQueryValue(password))};
}

} // namespace

AuthApi::AuthApi(LocaleApi locale)
    : m_locale(std::move(locale))
{
}

// The parameters are taken by value so that the coroutine owns them while it is suspended, when
// the caller's strings may already be gone.
QCoro::Task<std::optional<UserModel>> AuthApi::registerUser(QString username, QString password,
                                                            QString serverUrl, QString serverName)
{
    // Once here, so the login request and every address built from the stored
    // account start from the same "scheme://host[/path]" without a trailing slash.
    serverUrl = normalisedServerAddress(serverUrl);
    const QByteArray address = loginAddress(serverUrl, username, password);
    const QStringList secrets = loginSecrets(address, serverUrl, username, password);
    const auto fail = [&](const QString &error) -> std::optional<UserModel> {
        qCDebug(lcApi).noquote() << "Error :" << safeError(error, secrets);
        return std::nullopt;
    };

    // The address is already percent-encoded. Strict mode yields an invalid URL for malformed
    // input instead of repairing it.
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!isWebAddress(url))
        co_return fail(QStringLiteral("the server address is not a web address"));
    // Signing in again for the same server name (the settings refresh following
    // a moved provider) never trades the account's https for http.
    if (const auto stored = m_locale.getUser(); stored && stored->serverInfo && !serverName.isEmpty()
        && stored->serverInfo->serverName.value_or(QString()) == serverName
        && leavesHttps(stored->serverInfo->serverUrl.value_or(QString()), serverUrl))
        co_return fail(QStringLiteral("the new address would leave https for http; keeping the account"));

    // Built outside the co_await: GCC 12 cannot keep a braced list alive across it.
    QStringList credentials{username, password};
    const HttpResponse response =
        co_await HttpClient::instance().get(url, AnswerSize::Small, std::move(credentials));
    // Status 200 alone is not enough: a body cut off midway keeps its 200 and carries an error
    // text.
    if (response.status != 200 || !response.error.isEmpty())
        co_return fail(describe(response, secrets));

    QString error;
    const auto answer = decodeObject(response.body, &error);
    if (!answer)
        co_return fail(error);
    auto user = UserModel::fromLoginAnswer(*answer, serverUrl, serverName, &error);
    if (!user)
        co_return fail(error);
    // Must come before saveUser, so that a refused sign-in does not replace the stored account.
    if (isRefusal(*answer))
        co_return fail(QStringLiteral("the provider refused the credentials (auth 0)"));

    m_locale.saveUser(*user);
    co_return user;
}

QCoro::Task<std::optional<QString>> AuthApi::validateServerName(QString serverName)
{
    const auto fail = [](const QString &error) -> std::optional<QString> {
        qCDebug(lcApi).noquote() << "Server Validation Error:" << error;
        return std::nullopt;
    };

    // Trailing slashes are dropped so that the path appended below starts with exactly one.
    QByteArray base = AppSettings::vendorHost().toEncoded();
    while (base.endsWith('/'))
        base.chop(1);
    const QUrl url = QUrl::fromEncoded(base + "/quesna/api.php?name=" + encodeQueryValue(serverName),
                                       QUrl::StrictMode);
    if (!isWebAddress(url))
        co_return fail(QStringLiteral("the vendor host is not a web address"));

    const HttpResponse response = co_await HttpClient::instance().get(url, AnswerSize::Small);
    if (response.status != 200 || !response.error.isEmpty())
        co_return fail(describe(response, {QString::fromUtf8(url.toEncoded())}));

    QString error;
    const auto answer = decodeObject(response.body, &error);
    if (!answer)
        co_return fail(error);
    // An exact, case-sensitive match on a JSON string; a missing "status" is undefined and so
    // fails as well.
    if (answer->value(QLatin1String("status")) != QJsonValue(QStringLiteral("SUCCESS")))
        co_return fail(QStringLiteral("the directory does not know the name"));
    const QJsonValue domain = answer->value(QLatin1String("domainName"));
    if (!domain.isString())
        co_return fail(domain.isUndefined() || domain.isNull()
                           ? QStringLiteral("the answer has no \"domainName\"")
                           : QStringLiteral("\"domainName\" is not a text"));
    // Handed back as received; registerUser normalises an address before using it.
    co_return domain.toString();
}

// A limit of zero or less sets no overall deadline, leaving only the client's idle timeout.
QCoro::Task<LoginProbe> AuthApi::probeLogin(QString serverUrl, QString username,
                                            QString password, std::chrono::milliseconds limit)
{
    serverUrl = normalisedServerAddress(serverUrl);
    const QByteArray address = loginAddress(serverUrl, username, password);
    const QStringList secrets = loginSecrets(address, serverUrl, username, password);
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!isWebAddress(url))
        co_return LoginProbe{LoginProbe::Failed, QStringLiteral("the address is not a web address")};

    const HttpResponse response = co_await HttpClient::instance().get(url, AnswerSize::Small, secrets, limit);
    // Running past the limit also lands here, since HttpClient reports a timeout as status 0.
    if (response.status == 0)
        co_return LoginProbe{LoginProbe::Failed, safeError(response.error, secrets)};
    if (response.status != 200)
        co_return LoginProbe{LoginProbe::InvalidResponse, describe(response, secrets)};
    QString error;
    // A 200 answer that was cut off or too large arrives with an empty body, so it fails here as
    // not being JSON. A web page sent with status 200 likewise gives Failed, not InvalidResponse.
    const auto answer = decodeObject(response.body, &error);
    if (!answer)
        co_return LoginProbe{LoginProbe::Failed, error};
    // Only presence counts, not the content: {"user_info": {"auth": 0}} is still Answered.
    const QJsonValue info = answer->value(QLatin1String("user_info"));
    if (info.isUndefined() || info.isNull())
        co_return LoginProbe{LoginProbe::InvalidResponse, QStringLiteral("no \"user_info\"")};
    co_return LoginProbe{LoginProbe::Answered, {}};
}

} // namespace orvane
