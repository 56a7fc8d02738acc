/*
 * Keeps the signed-in account as one JSON object in a key-value store and supplies the values that
 * log lines must hide. Each call looks the store up again through store() and caches nothing, so a
 * change by one LocaleApi is seen by the next call of another. Server addresses are normalised
 * both when saved and when read. redactForLog() calls getUser(), so getUser() must not log through
 * it.
 */
#include "core/api/localeapi.h"

#include "core/api/urltext.h"
#include "core/store/keyvaluestore.h"
#include "core/util/logging.h"

namespace orvane {

namespace {
// Reading, saving and signing out share this key; changing it would leave accounts already stored
// unread.
const QString kUserKey = QStringLiteral("user");
}

LocaleApi::LocaleApi() = default;

// With m_useDefault off, a null or destroyed store makes store() return null instead of falling
// back to the default container.
LocaleApi::LocaleApi(KeyValueStore *store)
    : m_useDefault(false)
    , m_store(store)
{
}

KeyValueStore *LocaleApi::store() const
{
    return m_useDefault ? KeyValueStore::open() : m_store.data();
}

std::optional<UserModel> LocaleApi::getUser() const
{
    KeyValueStore *kv = store();
    if (!kv) {
        qCDebug(lcLocale) << "Error Get User : no store";
        return std::nullopt;
    }
    const QJsonValue value = kv->read(kUserKey);
    // Nothing stored is the ordinary signed-out state, so it returns without a log line. A stored
    // JSON null is not undefined and fails the object check below.
    if (value.isUndefined())
        return std::nullopt;

    // Logs the reason directly: redactForLog() would call getUser() again, meet the same bad value
    // and recurse without end.
    auto fail = [](const QString &reason) -> std::optional<UserModel> {
        qCDebug(lcLocale).noquote() << "Error Get User :" << reason;
        return std::nullopt;
    };
    if (!value.isObject())
        return fail(QStringLiteral("stored account is not an object"));
    const QJsonObject json = value.toObject();
    const QJsonValue server = json.value(QLatin1String("server_info"));
    if (!server.isObject())
        return fail(QStringLiteral("stored account has no \"server_info\""));
    const QJsonValue serverUrl = server.toObject().value(QLatin1String("server_url"));
    if (!serverUrl.isString())
        return fail(QStringLiteral("stored account has no text \"server_url\""));
    // Three cases: a text is used, null or absent means no name, and anything else, such as a
    // number, rejects the whole account.
    const QJsonValue serverName = server.toObject().value(QLatin1String("server_name"));
    std::optional<QString> name;
    if (serverName.isString())
        name = serverName.toString();
    else if (!serverName.isNull() && !serverName.isUndefined())
        return fail(QStringLiteral("stored \"server_name\" is not a text"));

    QString error;
    auto user = UserModel::fromJson(json, serverUrl.toString(), name, &error);
    if (!user)
        return fail(error);
    // Accounts stored before sign-in normalised the address may end in "/".
    if (user->serverInfo && user->serverInfo->serverUrl)
        user->serverInfo->serverUrl = normalisedServerAddress(*user->serverInfo->serverUrl);
    return user;
}

// Works on a copy, so the caller's account keeps its address as typed. True means that a store was
// there and was handed the account.
bool LocaleApi::saveUser(const UserModel &user)
{
    KeyValueStore *kv = store();
    if (!kv) {
        qCDebug(lcLocale) << "Error Save User : no store";
        return false;
    }
    // The store keeps a JSON object; its file is written with sorted keys, but
    // nothing reads the file except as decoded JSON, so key order is not kept.
    UserModel stored = user;
    if (stored.serverInfo && stored.serverInfo->serverUrl)
        stored.serverInfo->serverUrl = normalisedServerAddress(*stored.serverInfo->serverUrl);
    kv->write(kUserKey, stored.toJson());
    return true;
}

// Succeeds as well when no account was stored; only a missing store gives false.
bool LocaleApi::logOut()
{
    KeyValueStore *kv = store();
    if (!kv) {
        qCDebug(lcLocale) << "Error Log Out User : no store";
        return false;
    }
    kv->remove(kUserKey);
    return true;
}

// Gives two entries or none: with userInfo present, a missing name or password is listed as an
// empty string.
QStringList accountSecrets(const UserModel &account)
{
    QStringList secrets;
    if (account.userInfo) {
        secrets << account.userInfo->username.value_or(QString())
                << account.userInfo->password.value_or(QString());
    }
    return secrets;
}

QString redactForLog(const QString &text, const QStringList &extra)
{
    QStringList secrets = extra;
    // Before a data folder is chosen nothing is stored, and opening the
    // default container would create one in the working folder.
    if (!KeyValueStore::directory().isEmpty()) {
        // When the account cannot be read, only the values in extra are passed on to be hidden.
        if (const std::optional<UserModel> account = LocaleApi().getUser())
            secrets << accountSecrets(*account);
    }
    return redactValues(text, secrets);
}

} // namespace orvane
