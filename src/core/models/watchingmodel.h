#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// One entry of watch progress: how far the viewer got in a movie or an
// episode, and the address to play it again. Positions are in seconds.
struct WatchingModel
{
    // Identity within its list: a movie's stream_id, an episode's id ("" when none).
    QString streamId;
    QString image;
    QString title;
    double sliderValue{0};
    double durationStrm{0};
    QString stream;
    // Where the viewer's lineup looks the item up, so a locked one shows as
    // locked here too: the category, the provider's adult mark, and for an
    // episode its series. Empty when not known (entries kept by earlier
    // builds); stored only when set.
    QString categoryId;
    QString isAdult;
    QString seriesId;

    // Texts must be JSON strings; the two numbers may be JSON numbers or
    // numeric strings. Anything else gives no entry and a reason in *error
    // (which names the key, never the value: "stream" carries a password).
    static std::optional<WatchingModel> fromJson(const QJsonObject &json, QString *error = nullptr);
    // A stored list: a JSON array of entry objects, all or nothing.
    static bool readList(const QByteArray &text, QList<WatchingModel> &out, QString *error);
    // Qt sorts object keys; use toJsonText() for the stored form.
    [[nodiscard]] QJsonObject toJson() const;
    // Compact JSON with the keys in stored order ("streamId", "image", "title",
    // "sliderValue", "stream", "durationStrm", then "categoryId", "isAdult",
    // "seriesId" when set) and the numbers always with a
    // fractional part (754 → 754.0). No value when a number is not finite,
    // which JSON cannot hold.
    [[nodiscard]] std::optional<QByteArray> toJsonText(QString *error = nullptr) const;

    friend bool operator==(const WatchingModel &, const WatchingModel &) = default;
};

// A JSON number in decimal form that always shows a fractional part or an
// exponent, so that a stored position reads back as a real number.
[[nodiscard]] QByteArray decimalJsonNumber(double value);

} // namespace orvane
