#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Date and time texts shown on screens. Month names and AM/PM markers are
// English whatever the system language.
namespace orvane {

// The local time now as the formats see it; tests replace the clock.
[[nodiscard]] QDateTime currentDateTime();
void setClockForTesting(std::function<QDateTime()> clock); // empty: the real clock

// ISO 8601 date and time ("2026-12-14 18:30:00", "2026-12-14T18:30Z",
// "…18:30:00.250+02:00"): a space or T between date and time, seconds and
// fractions optional; no zone means local time, Z or an offset is converted to
// local time. A date alone is its local midnight. No value (and the reason in
// *error) for anything else.
[[nodiscard]] std::optional<QDateTime> parseDateTime(const QString &text, QString *error = nullptr);

// "Dec 14, 2026 - 06:05 PM" for the local time now.
[[nodiscard]] QString dateNowWelcome();
// "05 Jan, 2026" for a text of whole seconds since 1970; empty text when it is
// missing, not a whole number or outside the date range.
[[nodiscard]] QString expirationDate(const std::optional<QString> &secondsSinceEpoch);
// "18:30 PM": the 24-hour hour with the AM/PM marker. "Error" (and a log line)
// when the text is not a date-time.
[[nodiscard]] QString getTimeFromDate(const QString &dateTime);
// True when now is strictly after start and strictly before end; false (and a
// log line) when either is not a date-time.
[[nodiscard]] bool checkEpgTimeIsNow(const QString &start, const QString &end);

} // namespace orvane
