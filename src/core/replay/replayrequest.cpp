#include "core/replay/replayrequest.h"

#include "core/api/localeapi.h"
#include "core/api/urltext.h"
#include "core/replay/replayaddress.h"
#include "core/replay/replaywindow.h"
#include "core/util/logging.h"

namespace orvane {

QString ReplayRequest::addressForLog() const
{
    // By value as well as by pattern: a server with a path of its own, or one
    // stored with a trailing slash, moves "timeshift/USER/PASS" where no
    // pattern looks for it.
    return redactForLog(url, credentialsInAddress(url));
}

ReplayRequest replayRequestFor(const GuideProgramme &programme, const ChannelLive &channel,
                               const UserModel &account, const QDateTime &now)
{
    const QString streamId = channel.streamId();
    if (streamId.isEmpty() || (!programme.streamId.isEmpty() && programme.streamId != streamId))
        return {};
    if (!canReplay(channel, programme.start, programme.stop, now))
        return {};
    ReplayRequest request;
    request.url = ReplayAddress::archiveUrl(account, streamId, programme.start, programme.stop);
    if (!isWebAddress(request.url))
        return {};
    request.title = programme.title;
    request.channelName = channel.name();
    request.streamId = streamId;
    request.start = programme.start;
    request.stop = programme.stop;
    request.fromStart = programme.isOnAt(now.toSecsSinceEpoch());
    return request;
}

ReplayRequest replayRequestFor(const GuideProgramme &programme, const ChannelLive &channel, const QDateTime &now)
{
    const std::optional<UserModel> account = LocaleApi().getUser();
    if (!account)
        return {};
    return replayRequestFor(programme, channel, *account, now);
}

} // namespace orvane
