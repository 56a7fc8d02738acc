/*
 * Parses ISO 8601 texts and formats dates and times for the screens. parseDateTime turns each
 * accepted zone form into local time, so the functions that read its result need no zone handling
 * of their own. The functions that need the present take it from currentDateTime, which asks the
 * replaceable clock first. Bad input comes back as no value, an empty text, "Error" or false,
 * depending on the function.
 */
#include "core/util/dateformat.h"

#include "core/util/logging.h"

#include <QRegularExpression>

namespace orvane {

namespace {

// A function-local static, so the holder is built on first use; currentDateTime reads it and
// setClockForTesting assigns through the reference.
std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}

QString monthShort(int month)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 to 12 gives a null text rather than reading past the table.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// "yyy": the year with at least three digits.
QString year(int y)
{
    return y < 0 ? QLatin1Char('-') + QString::number(-y).rightJustified(3, QLatin1Char('0'))
                 : QString::number(y).rightJustified(3, QLatin1Char('0'));
}

QString marker(const QTime &t)
{
    return t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
}

// The text quoted in a log line: guide texts are not secret, but may be long.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QStringLiteral("…") : text)
           + QLatin1Char('"');
}

// Seconds since 1970 that a calendar date can hold (±100,000,000 days).
constexpr qint64 kMaxEpochSeconds = 8'640'000'000'000LL;

} // namespace

QDateTime currentDateTime()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setClockForTesting(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

std::optional<QDateTime> parseDateTime(const QString &text, QString *error)
{
    // Groups 1 to 3 are the date, 4 to 7 the time and its fraction, 8 is Z, and 9 to 11 are an
    // offset's sign, hours and minutes. A zone can only follow a time, since it is nested in the
    // time's optional part.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})"
        "(?:[Tt ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?"
        "\\s?(?:([Zz])|([+-])(\\d{2})(?::?(\\d{2}))?)?)?$"));
    const auto fail = [&](const QString &why) -> std::optional<QDateTime> {
        if (error)
            *error = why + QLatin1Char(' ') + quoted(text);
        return std::nullopt;
    };
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return fail(QStringLiteral("not a date-time:"));

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    // Cut or padded to three digits: ".25" gives 250 ms and ".1239" gives 123.
    if (m.hasCaptured(7))
        ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time = m.hasCaptured(4)
                           ? QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                   m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms)
                           : QTime(0, 0);
    // The pattern checks only digit counts; this rejects values such as 30 February or hour 24.
    if (!date.isValid() || !time.isValid())
        return fail(QStringLiteral("date or time out of range:"));

    QDateTime result;
    if (m.hasCaptured(8)) {
        result = QDateTime(date, time, Qt::UTC).toLocalTime();
    } else if (m.hasCaptured(9)) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return fail(QStringLiteral("zone offset out of range:"));
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        // "18:30+02:00" has sign 1 and an offset of 7200 s, so it is 16:30 UTC before the
        // conversion to local time.
        result = QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60))
                     .toLocalTime();
    } else {
        result = QDateTime(date, time, Qt::LocalTime);
    }
    if (!result.isValid())
        return fail(QStringLiteral("not a local date-time:"));
    return result;
}

QString dateNowWelcome()
{
    // Read once, so that the date and the time come from the same instant.
    const QDateTime now = currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Hours 0 and 12 both show as 12; 18 shows as 06.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return monthShort(d.month()) + QLatin1Char(' ') + twoDigits(d.day()) + QStringLiteral(", ")
           + year(d.year()) + QStringLiteral(" - ") + twoDigits(hour12) + QLatin1Char(':')
           + twoDigits(t.minute()) + QLatin1Char(' ') + marker(t);
}

QString expirationDate(const std::optional<QString> &secondsSinceEpoch)
{
    // toLongLong alone would accept surrounding spaces, so the pattern rejects them first.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?\\d+$"));
    if (!secondsSinceEpoch || !wholeNumber.match(*secondsSinceEpoch).hasMatch())
        return {};
    bool ok = false;
    const qint64 seconds = secondsSinceEpoch->toLongLong(&ok);
    // ok is false for digits beyond 64 bits; the range check then keeps the value within what a
    // date can hold.
    if (!ok || seconds > kMaxEpochSeconds || seconds < -kMaxEpochSeconds)
        return {};
    const QDate d = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).date();
    if (!d.isValid())
        return {};
    return twoDigits(d.day()) + QLatin1Char(' ') + monthShort(d.month()) + QStringLiteral(", ")
           + year(d.year());
}

QString getTimeFromDate(const QString &dateTime)
{
    QString error;
    const auto parsed = parseDateTime(dateTime, &error);
    if (!parsed) {
        qCDebug(lcUtil).noquote() << "Error:" << error;
        return QStringLiteral("Error");
    }
    const QTime t = parsed->time();
    return twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(' ')
           + marker(t);
}

bool checkEpgTimeIsNow(const QString &start, const QString &end)
{
    QString error;
    const auto from = parseDateTime(start, &error);
    // end is parsed only when start succeeded, so error keeps the reason for the first failure.
    const auto to = from ? parseDateTime(end, &error) : std::nullopt;
    if (!from || !to) {
        qCDebug(lcUtil).noquote() << "Error:" << error;
        return false;
    }
    const QDateTime now = currentDateTime();
    return now > *from && now < *to;
}

} // namespace orvane
