#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace orvane {

// One programme as the interface shows it: plain texts (never markup to
// interpret) and absolute times. An invalid value (no title, no times) stands
// for "none", e.g. no programme on now.
struct GuideProgramme
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(QDateTime start MEMBER start CONSTANT)
    Q_PROPERTY(QDateTime stop MEMBER stop CONSTANT)
    // The live channel (its stream id) the programme was asked for.
    Q_PROPERTY(QString streamId MEMBER streamId CONSTANT)
    Q_PROPERTY(bool valid READ isValid CONSTANT)
public:
    QString title, description, category;
    QDateTime start, stop;
    QString streamId;

    [[nodiscard]] bool isValid() const { return start.isValid() && stop.isValid(); }
    // Whether it is on at the moment secs (seconds since the epoch).
    [[nodiscard]] bool isOnAt(qint64 secs) const
    {
        return isValid() && start.toSecsSinceEpoch() <= secs && secs < stop.toSecsSinceEpoch();
    }
    bool operator==(const GuideProgramme &) const = default;
};

// What the channel list shows under a channel: the programme on now (invalid
// when none) and the one after it (invalid when none).
struct GuideNowNext
{
    Q_GADGET
    Q_PROPERTY(orvane::GuideProgramme now MEMBER now CONSTANT)
    Q_PROPERTY(orvane::GuideProgramme next MEMBER next CONSTANT)
public:
    GuideProgramme now, next;
};

} // namespace orvane

Q_DECLARE_METATYPE(orvane::GuideProgramme)
Q_DECLARE_METATYPE(orvane::GuideNowNext)
