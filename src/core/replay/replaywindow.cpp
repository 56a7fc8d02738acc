/*
 * Decides whether a programme can be replayed, comparing whole seconds after turning down channels
 * without an archive and unusable times.
 */
#include "core/replay/replaywindow.h"

namespace orvane {

bool canReplay(const ChannelLive &channel, const QDateTime &programmeStart, const QDateTime &programmeStop,
               const QDateTime &now)
{
    if (!channel.hasTvArchive() || !programmeStart.isValid() || !programmeStop.isValid() || !now.isValid())
        return false;
    const int days = channel.tvArchiveDays();
    if (days <= 0)
        return false;
    const qint64 start = programmeStart.toSecsSinceEpoch();
    const qint64 at = now.toSecsSinceEpoch();
    if (programmeStop.toSecsSinceEpoch() <= start)
        return false;
    // Both ends count: with 2 days, a start exactly 172800 seconds ago still passes. Widening days
    // first keeps the product out of int range limits.
    return start <= at && start >= at - qint64(days) * 24 * 3600;
}

} // namespace orvane
