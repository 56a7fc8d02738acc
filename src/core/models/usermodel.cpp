/*
 * Converts account and server data between JSON and structs of optional texts. Providers may send
 * a value as number, boolean or string, so parseString brings them all to text through
 * jsonValueText and turns null, empty and "null" into nullopt. The toJson methods write nullopt as
 * JSON null, which fromJson reads back as nullopt. UserModel::fromLoginAnswer first adjusts the
 * server part of a fresh answer and then takes the same path as a stored record,
 * UserModel::fromJson.
 */
#include "core/models/usermodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace orvane {

namespace {

// Writes a real so that it stays recognisable as one: 5 gives "5.0", 0.25 gives "0.25". Shortest
// precision uses just the digits needed to read back the same double.
QString realText(double d)
{
    // NaN and the infinities must be handled first: they fail the range test below and would fall
    // into the exponent branch.
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double magnitude = std::fabs(d);
    // Zero is named separately because it lies below 1e-6 yet belongs in plain notation. The upper
    // bound is exclusive: 1e20 is written out in full, 1e21 gets an exponent.
    if (magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21)) {
        QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
        // Shortest 'f' output has no point for a whole number, so the fraction is added here.
        if (!text.contains(QLatin1Char('.')))
            text += QStringLiteral(".0");
        return text;
    }
    // Very large and very small reals: mantissa and an exponent without padding
    // ("1e+21", "1.5e-7"), the form providers' own JSON writers produce.
    QString text = QString::number(d, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    // e + 2 steps over the letter and the sign to the first exponent digit. For "1.5e-07" e is 3
    // and digits is 5; the zero there is removed, giving "1.5e-7". The bound digits + 1 keeps the
    // last digit even if it is a zero.
    if (e >= 0 && e + 2 < text.size()) {
        qsizetype digits = e + 2;
        while (digits + 1 < text.size() && text.at(digits) == QLatin1Char('0'))
            text.remove(digits, 1);
    }
    return text;
}

// Keeps the key in the written object with a null value when there is no text.
QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

// Gives the text form of a JSON value of any kind. Strings come back without quotes, arrays and
// objects as compact JSON, and null or undefined as the word "null", which isUsableText later
// refuses.
QString jsonValueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Qt keeps integers that were written without a fraction as integers.
        const QVariant variant = v.toVariant();
        // Integers take their own path so that 1700000000 becomes "1700000000" and not
        // "1700000000.0", and so that large ones don't pass through a double, which is exact only
        // up to 2^53.
        if (variant.typeId() == QMetaType::LongLong || variant.typeId() == QMetaType::Int)
            return QString::number(variant.toLongLong());
        return realText(v.toDouble());
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

// Refuses a missing text, an empty one and the word "null" in any case, such as "NULL". Nothing is
// trimmed, so a text of one space counts as usable.
bool isUsableText(const std::optional<QString> &text)
{
    return text && !text->isEmpty() && text->compare(QLatin1String("null"), Qt::CaseInsensitive) != 0;
}

// The common reader for the text fields below: 1 gives "1", true gives "true", and null, "" and
// "Null" give nullopt. An empty array gives the usable text "[]".
std::optional<QString> parseString(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    QString text = jsonValueText(v);
    if (!isUsableText(text))
        return std::nullopt;
    return text;
}

// Fails only when the format list is of the wrong kind. The other fields accept any JSON kind,
// because parseString turns even an object into text.
std::optional<UserInfo> UserInfo::fromJson(const QJsonObject &json, QString *error)
{
    UserInfo info;
    info.username = parseString(json.value(QLatin1String("username")));
    info.password = parseString(json.value(QLatin1String("password")));
    info.message = parseString(json.value(QLatin1String("message")));
    info.auth = parseString(json.value(QLatin1String("auth")));
    info.status = parseString(json.value(QLatin1String("status")));
    info.expDate = parseString(json.value(QLatin1String("exp_date")));
    info.isTrial = parseString(json.value(QLatin1String("is_trial")));
    info.activeCons = parseString(json.value(QLatin1String("active_cons")));
    info.createdAt = parseString(json.value(QLatin1String("created_at")));
    info.maxConnections = parseString(json.value(QLatin1String("max_connections")));

    const QJsonValue formats = json.value(QLatin1String("allowed_output_formats"));
    // Unusable elements are dropped: ["ts", null, ""] gives a list with "ts" alone. An empty array
    // gives a present but empty list, which differs from the nullopt left by a missing or null
    // member.
    if (formats.isArray()) {
        QStringList list;
        for (const QJsonValue &element : formats.toArray()) {
            if (auto text = parseString(element))
                list.append(*text);
        }
        info.allowedOutputFormats = list;
    } else if (!formats.isNull() && !formats.isUndefined()) {
        if (error)
            *error = QStringLiteral("\"allowed_output_formats\" is not a list");
        return std::nullopt;
    }
    return info;
}

QJsonObject UserInfo::toJson() const
{
    // Keeps that difference when writing: no list becomes null, an empty list becomes [].
    QJsonValue formats{QJsonValue::Null};
    if (allowedOutputFormats)
        formats = QJsonArray::fromStringList(*allowedOutputFormats);
    // The keys must stay the same as in fromJson, or a stored record loses the field when it is
    // read again.
    return {
        {QStringLiteral("username"), textOrNull(username)},
        {QStringLiteral("password"), textOrNull(password)},
        {QStringLiteral("message"), textOrNull(message)},
        {QStringLiteral("auth"), textOrNull(auth)},
        {QStringLiteral("status"), textOrNull(status)},
        {QStringLiteral("exp_date"), textOrNull(expDate)},
        {QStringLiteral("is_trial"), textOrNull(isTrial)},
        {QStringLiteral("active_cons"), textOrNull(activeCons)},
        {QStringLiteral("created_at"), textOrNull(createdAt)},
        {QStringLiteral("max_connections"), textOrNull(maxConnections)},
        {QStringLiteral("allowed_output_formats"), formats},
    };
}

// Has no failure path: unusable fields become nullopt, and serverUrl ends up set in any case, from
// the record or from the argument.
ServerInfo ServerInfo::fromJson(const QJsonObject &json, const QString &serverUrl,
                                const std::optional<QString> &serverName)
{
    ServerInfo info;
    info.url = parseString(json.value(QLatin1String("url")));
    info.port = parseString(json.value(QLatin1String("port")));
    info.httpsPort = parseString(json.value(QLatin1String("https_port")));
    info.serverProtocol = parseString(json.value(QLatin1String("server_protocol")));
    info.rtmpPort = parseString(json.value(QLatin1String("rtmp_port")));
    info.timezone = parseString(json.value(QLatin1String("timezone")));
    info.timestampNow = parseString(json.value(QLatin1String("timestamp_now")));
    info.timeNow = parseString(json.value(QLatin1String("time_now")));
    info.process = parseString(json.value(QLatin1String("process")));
    // A stored record keeps its own address; a login answer never gets here
    // with one (fromLoginAnswer), so it takes the address signed in with.
    info.serverUrl = parseString(json.value(QLatin1String("server_url")));
    // An empty or "null" address in the record counts as missing here, since parseString has
    // already turned it into nullopt.
    if (!info.serverUrl)
        info.serverUrl = serverUrl;
    // The name comes from the argument alone. The "server_name" that toJson writes isn't read
    // here, so a caller loading a stored record has to pass the name in.
    info.serverName = serverName;
    return info;
}

QJsonObject ServerInfo::toJson() const
{
    return {
        {QStringLiteral("url"), textOrNull(url)},
        {QStringLiteral("port"), textOrNull(port)},
        {QStringLiteral("https_port"), textOrNull(httpsPort)},
        {QStringLiteral("server_protocol"), textOrNull(serverProtocol)},
        {QStringLiteral("rtmp_port"), textOrNull(rtmpPort)},
        {QStringLiteral("timezone"), textOrNull(timezone)},
        {QStringLiteral("timestamp_now"), textOrNull(timestampNow)},
        {QStringLiteral("time_now"), textOrNull(timeNow)},
        {QStringLiteral("process"), textOrNull(process)},
        {QStringLiteral("server_url"), textOrNull(serverUrl)},
        {QStringLiteral("server_name"), textOrNull(serverName)},
    };
}

// Reads both parts, each of which may be absent or null and then stays empty. A part of another
// kind than object rejects the whole model, with a message if error is given.
std::optional<UserModel> UserModel::fromJson(const QJsonObject &json, const QString &serverUrl,
                                             const std::optional<QString> &serverName,
                                             QString *error)
{
    UserModel model;
    const QJsonValue user = json.value(QLatin1String("user_info"));
    if (user.isObject()) {
        model.userInfo = UserInfo::fromJson(user.toObject(), error);
        // The message was already set by UserInfo::fromJson, so nothing is written over it.
        if (!model.userInfo)
            return std::nullopt;
    } else if (!user.isNull() && !user.isUndefined()) {
        if (error)
            *error = QStringLiteral("\"user_info\" is not an object");
        return std::nullopt;
    }

    const QJsonValue server = json.value(QLatin1String("server_info"));
    if (server.isObject()) {
        // serverUrl and serverName are used only in this branch; without a server object they are
        // dropped, which is why fromLoginAnswer puts one in.
        model.serverInfo = ServerInfo::fromJson(server.toObject(), serverUrl, serverName);
    } else if (!server.isNull() && !server.isUndefined()) {
        if (error)
            *error = QStringLiteral("\"server_info\" is not an object");
        return std::nullopt;
    }
    return model;
}

// Prepares a fresh login answer so that the model carries the address signed in with, whatever the
// server claims. The answer is taken by value, so these edits don't reach the caller's object.
std::optional<UserModel> UserModel::fromLoginAnswer(QJsonObject answer, const QString &serverUrl,
                                                    const std::optional<QString> &serverName,
                                                    QString *error)
{
    const auto key = QLatin1String("server_info");
    const QJsonValue server = answer.value(key);
    if (server.isObject()) {
        // toObject returns a copy, so the edited object has to be inserted again. With
        // "server_url" removed, ServerInfo::fromJson falls back to the serverUrl argument.
        QJsonObject own = server.toObject();
        own.remove(QLatin1String("server_url"));
        answer.insert(key, own);
    } else if (server.isNull() || server.isUndefined()) {
        // An empty object makes fromJson build a ServerInfo that holds just the address and the
        // name. A server part of another kind, such as a text, is left alone and rejected by
        // fromJson.
        answer.insert(key, QJsonObject());
    }
    return fromJson(answer, serverUrl, serverName, error);
}

QJsonObject UserModel::toJson() const
{
    // Both keys are written even when a part is empty: a default QJsonValue is null, which
    // fromJson takes as absent.
    return {
        {QStringLiteral("user_info"), userInfo ? QJsonValue(userInfo->toJson()) : QJsonValue()},
        {QStringLiteral("server_info"),
         serverInfo ? QJsonValue(serverInfo->toJson()) : QJsonValue()},
    };
}

} // namespace orvane
