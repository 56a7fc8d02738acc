#include "core/util/providerzone.h"

#include <QDateTime>

#include <limits>

namespace orvane {

QTimeZone providerZone(const std::optional<QString> &ianaName)
{
    const QByteArray id = ianaName ? ianaName->trimmed().toUtf8() : QByteArray();
    if (!id.isEmpty()) {
        // QTimeZone also takes offsets ("UTC+01:00"); an unknown name gives an
        // invalid zone, never an exception.
        const QTimeZone zone(id);
        if (zone.isValid())
            return zone;
    }
    return QTimeZone::systemTimeZone();
}

namespace {
constexpr qint64 kDay = 86400;
constexpr qint64 kNever = std::numeric_limits<qint64>::max() / 2;
} // namespace

WallClock::WallClock(QTimeZone zone)
    : m_zone(std::move(zone))
{
    if (!m_zone.isValid()) {
        m_fixed = true;
        m_from = -kNever;
        m_to = kNever;
    } else if (!m_zone.hasTransitions()) {
        m_fixed = true;
        m_from = -kNever;
        m_to = kNever;
        m_offset = m_zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
    }
}

int WallClock::offsetAt(qint64 utc) const
{
    if (m_fixed)
        return m_offset;
    return m_zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC));
}

void WallClock::learnPeriodOf(qint64 utc)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(utc, Qt::UTC);
    m_offset = m_zone.offsetFromUtc(at);
    const QTimeZone::OffsetData before = m_zone.previousTransition(at.addSecs(1));
    const QTimeZone::OffsetData after = m_zone.nextTransition(at);
    m_from = before.atUtc.isValid() ? before.atUtc.toSecsSinceEpoch() : -kNever;
    m_to = after.atUtc.isValid() ? after.atUtc.toSecsSinceEpoch() : kNever;
}

qint64 WallClock::toUtc(qint64 naive)
{
    // Away from any change by more than a day, the period's offset is the answer.
    const qint64 guess = naive - m_offset;
    if (m_fixed || (guess >= m_from + kDay && guess < m_to - kDay))
        return guess;
    // Near a change: the offsets in force a day before and a day after.
    const int before = offsetAt(naive - kDay);
    const int after = offsetAt(naive + kDay);
    const qint64 first = naive - before;
    const qint64 second = naive - after;
    const bool firstHolds = offsetAt(first) == before;
    const bool secondHolds = offsetAt(second) == after;
    qint64 utc;
    if (firstHolds && secondHolds)
        utc = std::min(first, second); // shown twice: the first occurrence
    else if (firstHolds)
        utc = first;
    else if (secondHolds)
        utc = second;
    else
        utc = first; // skipped: the offset before the change
    learnPeriodOf(utc);
    return utc;
}

} // namespace orvane
