#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

namespace orvane {

// The provider's zone, for everything that reads or writes its wall clock:
// the guide's times without an offset and the start in an archive address.
// The zone its login answer names (server_info.timezone) when this system
// knows it; otherwise the system's own zone, since most providers that send
// no zone, or one we cannot read, run on the viewer's side of the world.
[[nodiscard]] QTimeZone providerZone(const std::optional<QString> &ianaName);

// Turns wall-clock times of one zone into instants (seconds since the epoch).
// Cheap for a run of times between two changes of the clocks, as a guide's
// are: the offset of the period last used is kept.
//
// The rule for the two hours a year that do not read plainly:
// - a time the clocks skip (02:30 when they go from 02:00 to 03:00) is read
//   with the offset in force before the change, so it lands as far past the
//   change as it was written past 02:00 (03:30 summer time);
// - a time the clocks show twice (02:30 when they go back from 03:00 to
//   02:00) is its first occurrence, the one before the change.
// An invalid zone reads every time as UTC.
class WallClock
{
public:
    explicit WallClock(QTimeZone zone);

    // naive: the wall-clock reading as if it were UTC (days * 86400 + time).
    [[nodiscard]] qint64 toUtc(qint64 naive);

private:
    [[nodiscard]] int offsetAt(qint64 utc) const;
    void learnPeriodOf(qint64 utc);

    QTimeZone m_zone;
    bool m_fixed{false};
    // The period [m_from, m_to) in UTC throughout which the offset is m_offset.
    qint64 m_from{0};
    qint64 m_to{0};
    int m_offset{0};
};

} // namespace orvane
