#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The subscriber part of the provider's login answer. Every field is kept as
// text so that a stored account read back and stored again is unchanged.
struct UserInfo
{
    std::optional<QString> username, password, message, auth, status, expDate, isTrial,
        activeCons, createdAt, maxConnections;
    std::optional<QStringList> allowedOutputFormats;

    // Fails (with a reason in *error) only when "allowed_output_formats" is
    // neither a list nor null/absent.
    static std::optional<UserInfo> fromJson(const QJsonObject &json, QString *error = nullptr);
    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const UserInfo &, const UserInfo &) = default;
};

// The server part. "server_url" and "server_name" are ours, not the provider's.
struct ServerInfo
{
    std::optional<QString> url, port, httpsPort, serverProtocol, rtmpPort, timezone,
        timestampNow, timeNow, process, serverUrl, serverName;

    // "server_name" always comes from serverName (the JSON's own is not read);
    // "server_url" from the JSON when usable, else serverUrl.
    static ServerInfo fromJson(const QJsonObject &json, const QString &serverUrl,
                               const std::optional<QString> &serverName);
    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const ServerInfo &, const ServerInfo &) = default;
};

// The signed-in account: the provider's answer plus the address and the
// directory name the viewer signed in with.
struct UserModel
{
    std::optional<UserInfo> userInfo;
    std::optional<ServerInfo> serverInfo;

    // No value when "user_info" or "server_info" is present, not null and not an
    // object, or a field has a kind the record cannot hold; *error says which.
    static std::optional<UserModel> fromJson(const QJsonObject &json, const QString &serverUrl,
                                             const std::optional<QString> &serverName,
                                             QString *error = nullptr);
    // {"user_info": {...} | null, "server_info": {...} | null}, every value a
    // text or null ("allowed_output_formats" a list of texts or null).
    // A provider's login answer: like fromJson, but the address the viewer
    // signed in with always wins over any "server_url" in the answer (an answer
    // must not move the account, with its password, to another host or scheme),
    // and the account always carries our "server_info", also when the answer
    // has none.
    static std::optional<UserModel> fromLoginAnswer(QJsonObject answer, const QString &serverUrl,
                                                    const std::optional<QString> &serverName,
                                                    QString *error = nullptr);
    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const UserModel &, const UserModel &) = default;
};

// The text form of any JSON value: integers as integers (1 → "1"; Qt's JSON
// keeps no difference between 5 and 5.0, so a whole real reads "5"), other
// reals in their shortest round-trip form ("7.5", "1e+21"), booleans as
// "true"/"false", null as "null", lists and objects as compact JSON.
[[nodiscard]] QString jsonValueText(const QJsonValue &v);

// Usable text: present, not empty and not "null" in any letter case.
[[nodiscard]] bool isUsableText(const std::optional<QString> &text);

// The account text rule: missing or null gives no value; anything else its text
// form, unless that is empty or reads "null" in any letter case.
std::optional<QString> parseString(const QJsonValue &v);

} // namespace orvane
