#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane {

// How the details screens turn provider texts into what they show. Provider
// texts arrive in every shape ("", "NULL", "abc", "-1", 250 letters without a
// blank); each rule gives the neutral form the screens expect.
namespace detailtext {

enum class Star { Empty = 0, Half = 1, Full = 2 };

// The text when usable (present, not empty, not "null" in any case), else fallback.
[[nodiscard]] QString orElse(const std::optional<QString> &text, const QString &fallback);

// Five stars for a rating out of 10: half the rating, limited to 0–5; an
// unreadable rating counts as 0.
[[nodiscard]] QList<Star> stars(const QString &rating);
// The rating with one decimal, then "/10" (7.46 → "7.5/10", "abc" → "0.0/10").
[[nodiscard]] QString ratingLabel(const QString &rating);

// Values longer than this many UTF-16 units are shortened and get a toggle.
inline constexpr int ShortLength = 100;
// The first 100 units cut back to the last blank, then "..."; shorter values whole.
[[nodiscard]] QString shortened(const QString &value);

// A slideshow of more pictures than this is never looked at to the end; a
// provider's list of millions would only cost memory and requests.
inline constexpr int MaxPictures = 20;
// The usable web addresses of a list (isWebAddress), in order, at most MaxPictures.
[[nodiscard]] QStringList usableList(const QStringList &addresses);
// The slideshow's pictures: the usable backdrops, else the fallback picture
// alone when usable, else none.
[[nodiscard]] QStringList slideshowPictures(const QStringList &backdrops,
                                            const std::optional<QString> &fallback);

// An episode's running time as sent ("00:42:10"), "0:00" when absent, "null" or "0".
[[nodiscard]] QString episodeDuration(const std::optional<QString> &duration);
// An episode's rating as sent ("7.5", "8"), "0.0" when absent, "null",
// unreadable or below zero.
[[nodiscard]] QString episodeRating(const std::optional<QString> &rating);

} // namespace detailtext

// The same rules for QML.
class DetailText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int shortLength READ shortLength CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] static int shortLength() { return detailtext::ShortLength; }
    // 2 full, 1 half, 0 empty, for the five stars in order.
    Q_INVOKABLE static QList<int> stars(const QString &rating);
    Q_INVOKABLE static QString ratingLabel(const QString &rating);
    Q_INVOKABLE static QString shortened(const QString &value);
    Q_INVOKABLE static bool isLong(const QString &value) { return value.size() > detailtext::ShortLength; }
    Q_INVOKABLE static QStringList usableList(const QStringList &addresses);
};

} // namespace orvane
