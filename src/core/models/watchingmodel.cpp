/*
 * Reads and writes stored watch progress. Reading passes each object of a JSON array through
 * strict field readers and hands over the list only when every entry has passed. Writing goes two
 * ways: a QJsonObject, or text assembled by hand so that key order and number form stay under this
 * code's control. The six required keys are the same on both sides, so fromJson accepts what
 * toJsonText writes.
 */
#include "core/models/watchingmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace orvane {

namespace {

// A JSON string literal exactly as Qt's encoder writes one.
QByteArray quoted(const QString &text)
{
    // The text is wrapped in a one-element array and the two brackets are cut off again, which
    // leaves the escaping to Qt. This needs the compact form: the indented one puts line breaks
    // and spaces inside the brackets.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

bool readText(const QJsonObject &json, QLatin1String key, QString &out, QString *error)
{
    // An absent key reads as an undefined value, so a missing key, a null and a number all fail
    // the one isString() test. On failure out keeps what it held.
    const QJsonValue value = json.value(key);
    if (!value.isString()) {
        if (error)
            *error = QStringLiteral("\"%1\" is missing or not a text").arg(key);
        return false;
    }
    out = value.toString();
    return true;
}

// The text form of whatever is there, read as a decimal number: JSON numbers
// and numeric texts pass; null, booleans and other texts fail.
bool readNumber(const QJsonObject &json, QLatin1String key, double &out, QString *error)
{
    const QJsonValue value = json.value(key);
    bool ok = false;
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
        ok = true;
    } else if (value.isString()) {
        // The C locale makes " 12.5 " read as 12.5 whatever the viewer's region. A set ok is not
        // enough on its own, since the text "nan" converts too.
        number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    }
    // A position that is not finite could never be written back as JSON.
    if (!ok || !std::isfinite(number)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a number").arg(key);
        return false;
    }
    out = number;
    return true;
}

} // namespace

// Expects a finite value: toJsonText checks that first, because "nan" has neither a point nor an
// "e" and would come out as "nan.0".
QByteArray decimalJsonNumber(double value)
{
    // The shortest round-trip form drops the fraction of whole numbers: 754 gives "754" and gets
    // ".0", while 0.5 and "1e+21" stay as they are.
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    return text;
}

std::optional<WatchingModel> WatchingModel::fromJson(const QJsonObject &json, QString *error)
{
    WatchingModel entry;
    // The chain stops at the first key that fails, so *error names that key and no later reader
    // overwrites it.
    if (!readText(json, QLatin1String("streamId"), entry.streamId, error)
        || !readText(json, QLatin1String("image"), entry.image, error)
        || !readText(json, QLatin1String("title"), entry.title, error)
        || !readNumber(json, QLatin1String("sliderValue"), entry.sliderValue, error)
        || !readText(json, QLatin1String("stream"), entry.stream, error)
        || !readNumber(json, QLatin1String("durationStrm"), entry.durationStrm, error))
        return std::nullopt;
    // The lineup's keys are optional: absent or not a text, the item is
    // simply not known to any category.
    const auto optionalText = [&json](QLatin1String key) {
        const QJsonValue value = json.value(key);
        return value.isString() ? value.toString() : QString();
    };
    // A category sent as the number 12 ends up empty, not "12". Both writers leave empty ones out.
    entry.categoryId = optionalText(QLatin1String("categoryId"));
    entry.isAdult = optionalText(QLatin1String("isAdult"));
    entry.seriesId = optionalText(QLatin1String("seriesId"));
    return entry;
}

// Unlike in fromJson, error must point to a string: it is written without a check.
bool WatchingModel::readList(const QByteArray &text, QList<WatchingModel> &out, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return false;
    }
    if (!doc.isArray()) {
        *error = QStringLiteral("the stored text is not a list");
        return false;
    }
    const QJsonArray array = doc.array();
    // Filled apart from out, so a bad entry halfway leaves the caller's list as it was.
    QList<WatchingModel> entries;
    entries.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject()) {
            *error = QStringLiteral("entry %1 is not an object").arg(i);
            return false;
        }
        // Positions count from 0, so a second entry without a title reports: entry 1: "title" is
        // missing or not a text.
        QString reason;
        auto entry = fromJson(element.toObject(), &reason);
        if (!entry) {
            *error = QStringLiteral("entry %1: %2").arg(i).arg(reason);
            return false;
        }
        entries.append(std::move(*entry));
    }
    // Replaces the old content rather than adding to it; an empty array is a success that gives an
    // empty list.
    out = std::move(entries);
    return true;
}

QJsonObject WatchingModel::toJson() const
{
    QJsonObject json{{QLatin1String("streamId"), streamId},       {QLatin1String("image"), image},
                     {QLatin1String("title"), title},             {QLatin1String("sliderValue"), sliderValue},
                     {QLatin1String("stream"), stream},           {QLatin1String("durationStrm"), durationStrm}};
    if (!categoryId.isEmpty())
        json.insert(QLatin1String("categoryId"), categoryId);
    if (!isAdult.isEmpty())
        json.insert(QLatin1String("isAdult"), isAdult);
    if (!seriesId.isEmpty())
        json.insert(QLatin1String("seriesId"), seriesId);
    return json;
}

std::optional<QByteArray> WatchingModel::toJsonText(QString *error) const
{
    // Checked before any text is built, so the caller gets either a whole object or nothing.
    if (!std::isfinite(sliderValue) || !std::isfinite(durationStrm)) {
        if (error)
            *error = QStringLiteral("a position or duration is not a finite number");
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(64 + stream.size() + image.size() + title.size());
    out += "{\"streamId\":" + quoted(streamId);
    out += ",\"image\":" + quoted(image);
    out += ",\"title\":" + quoted(title);
    out += ",\"sliderValue\":" + decimalJsonNumber(sliderValue);
    out += ",\"stream\":" + quoted(stream);
    out += ",\"durationStrm\":" + decimalJsonNumber(durationStrm);
    if (!categoryId.isEmpty())
        out += ",\"categoryId\":" + quoted(categoryId);
    if (!isAdult.isEmpty())
        out += ",\"isAdult\":" + quoted(isAdult);
    if (!seriesId.isEmpty())
        out += ",\"seriesId\":" + quoted(seriesId);
    out += '}';
    return out;
}

} // namespace orvane
