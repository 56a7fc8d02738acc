/*
 * Turns raw provider texts into the ratings, stars, shortened texts and picture lists that the
 * details screens show. The rules are plain functions in detailtext, and DetailText forwards some
 * of them to QML. Numeric ratings pass through decimal(), so unreadable text is treated alike in
 * stars, labels and episode ratings.
 */
#include "ui/details/detailtext.h"

#include "core/api/urltext.h"
#include "core/models/usermodel.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace detailtext {

namespace {
// A decimal number, or none for text that is not one (also "inf" and "nan").
std::optional<double> decimal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
} // namespace

QString orElse(const std::optional<QString> &text, const QString &fallback)
{
    return isUsableText(text) ? *text : fallback;
}

QList<Star> stars(const QString &rating)
{
    const double s = std::clamp(decimal(rating).value_or(0.0) / 2.0, 0.0, 5.0);
    QList<Star> row;
    // Any remaining fraction gives a half star: "7.5" becomes 3.75, so three full, one half and
    // one empty.
    for (int k = 0; k < 5; ++k)
        row.append(k < int(std::floor(s)) ? Star::Full : s > k ? Star::Half : Star::Empty);
    return row;
}

QString ratingLabel(const QString &rating)
{
    const double r = decimal(rating).value_or(0.0);
    // Rounds half away from zero on the decimal text, as a reader expects (7.45 → 7.5).
    double rounded = std::round(r * 10.0) / 10.0;
    // Multiplying by ten can overflow for a huge rating; the unrounded value is used then.
    if (!std::isfinite(rounded))
        rounded = r;
    // A small negative such as -0.04 rounds to minus zero, which is replaced by 0.0 so that no
    // sign is shown.
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 1) + QStringLiteral("/10");
}

QString shortened(const QString &value)
{
    if (value.size() <= ShortLength)
        return value;
    QString head = value.left(ShortLength);
    // With the last blank at index 96, 96 units stay and the dots follow. The word reaching the
    // limit is dropped even if it ends exactly there, because the blank after it lies outside
    // head.
    const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
    if (blank >= 0)
        head.truncate(blank);
    // A cut between the two halves of a character would leave half a character.
    else if (head.back().isHighSurrogate())
        head.chop(1);
    return head + QStringLiteral("...");
}

QStringList usableList(const QStringList &addresses)
{
    QStringList out;
    for (const QString &address : addresses) {
        // Only accepted addresses count towards the limit, so unusable ones at the front do not
        // use up places. Duplicates are kept.
        if (out.size() == MaxPictures)
            break;
        if (isUsableText(address) && isWebAddress(address))
            out.append(address);
    }
    return out;
}

QStringList slideshowPictures(const QStringList &backdrops, const std::optional<QString> &fallback)
{
    QStringList pictures = usableList(backdrops);
    if (pictures.isEmpty() && isUsableText(fallback) && isWebAddress(*fallback))
        pictures.append(*fallback);
    return pictures;
}

QString episodeDuration(const std::optional<QString> &duration)
{
    // Only the exact text "0" is replaced; other forms of zero, such as "00:00:00", are returned
    // as sent.
    if (!isUsableText(duration) || *duration == QLatin1String("0"))
        return QStringLiteral("0:00");
    return *duration;
}

QString episodeRating(const std::optional<QString> &rating)
{
    if (!isUsableText(rating))
        return QStringLiteral("0.0");
    const auto value = decimal(*rating);
    // The number only decides whether the text is acceptable; "8" stays "8" and is not
    // reformatted, while "-1" gives "0.0".
    return value && *value >= 0 ? *rating : QStringLiteral("0.0");
}

} // namespace detailtext

QList<int> DetailText::stars(const QString &rating)
{
    QList<int> out;
    for (const detailtext::Star star : detailtext::stars(rating))
        out.append(int(star));
    return out;
}

QString DetailText::ratingLabel(const QString &rating)
{
    return detailtext::ratingLabel(rating);
}

QString DetailText::shortened(const QString &value)
{
    return detailtext::shortened(value);
}

QStringList DetailText::usableList(const QStringList &addresses)
{
    return detailtext::usableList(addresses);
}

} // namespace orvane
