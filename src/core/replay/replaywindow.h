#pragma once

#include "core/models/channellive.h"

#include <QDateTime>

namespace orvane {

// Whether the provider's archive of channel holds the programme [start, stop)
// at the moment now: the channel keeps an archive ("tv_archive") of N days
// ("tv_archive_duration"), the programme began no earlier than N days before
// now and no later than now. One that has ended is replayed; one on now is
// played from its beginning. Later programmes, ones older than the window and
// ones without valid times (or a stop not after the start) are not.
[[nodiscard]] bool canReplay(const ChannelLive &channel, const QDateTime &programmeStart,
                             const QDateTime &programmeStop, const QDateTime &now);

} // namespace orvane
