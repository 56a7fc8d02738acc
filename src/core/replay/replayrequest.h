#pragma once

#include "core/guide/guideprogramme.h"
#include "core/models/channellive.h"
#include "core/models/usermodel.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <algorithm>

namespace orvane {

// What the full-screen player needs to play one programme from the archive.
// An invalid value (no address) means "no replay".
struct ReplayRequest
{
    Q_GADGET
    // The archive address; carries the password: never log or show it (see
    // addressForLog).
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    // The programme's title and the channel's name, plain texts from the provider.
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString channelName MEMBER channelName CONSTANT)
    Q_PROPERTY(QString streamId MEMBER streamId CONSTANT)
    Q_PROPERTY(QDateTime start MEMBER start CONSTANT)
    Q_PROPERTY(QDateTime stop MEMBER stop CONSTANT)
    // The programme's length in seconds, what the seek bar spans.
    Q_PROPERTY(int durationSeconds READ durationSeconds CONSTANT)
    // The programme was on when asked for: it plays from its beginning behind
    // the live picture ("Watch From Start").
    Q_PROPERTY(bool fromStart MEMBER fromStart CONSTANT)
    Q_PROPERTY(bool valid READ isValid CONSTANT)
public:
    QString url, title, channelName, streamId;
    QDateTime start, stop;
    bool fromStart{false};

    [[nodiscard]] bool isValid() const { return !url.isEmpty(); }
    [[nodiscard]] int durationSeconds() const
    {
        return isValid() ? int(std::max<qint64>(0, start.secsTo(stop))) : 0;
    }
    // How far the picture at position (seconds into the programme) is behind
    // live at the moment now; 0 when it is not.
    Q_INVOKABLE qint64 secondsBehindLive(qint64 position, const QDateTime &now) const
    {
        if (!isValid() || !now.isValid())
            return 0;
        return std::max<qint64>(0, start.addSecs(position).secsTo(now));
    }
    // The address with the user name and password hidden, for a log line.
    [[nodiscard]] QString addressForLog() const;

    bool operator==(const ReplayRequest &) const = default;
};

// The guide's question: can this programme of this channel be replayed now,
// and if so, what does the player open? The channel's own stream id and name
// are used; a programme asked for another channel (its streamId set and
// different) gives no replay. Returns an invalid request when canReplay says
// no, or when the account gives no http(s) address.
//
//   const ReplayRequest request = replayRequestFor(programme, channel, account,
//                                                  QDateTime::currentDateTimeUtc());
//   if (request.isValid()) ... open the full-screen player with it
[[nodiscard]] ReplayRequest replayRequestFor(const GuideProgramme &programme, const ChannelLive &channel,
                                             const UserModel &account, const QDateTime &now);
// The same with the stored account, read anew as every provider request does.
[[nodiscard]] ReplayRequest replayRequestFor(const GuideProgramme &programme, const ChannelLive &channel,
                                             const QDateTime &now);

} // namespace orvane

Q_DECLARE_METATYPE(orvane::ReplayRequest)
