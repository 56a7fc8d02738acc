#pragma once

#include "core/models/watchingmodel.h"
#include "core/replay/replayrequest.h"
#include "core/state/watchingcubit.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane {


// What the full-screen player hands back when it closes: the position reached
// and the length, in whole seconds, or nothing (a live stream, an unknown
// length, a start never reached).
struct PlaybackResult
{
    Q_GADGET
    QML_VALUE_TYPE(playbackResult)
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(double position MEMBER position CONSTANT)
    Q_PROPERTY(double duration MEMBER duration CONSTANT)
public:
    bool valid{false};
    double position{0};
    double duration{0};

    [[nodiscard]] static PlaybackResult reached(double position, double duration) { return {true, position, duration}; }
    // "[754, 5400]" or "null", as the diagnostic lines write a result.
    [[nodiscard]] QString text() const;
    bool operator==(const PlaybackResult &) const = default;
};

// Everything one opening of the full-screen player needs, whoever opens it:
// what plays, how the overlay presents it, and what a position reached is
// kept as. Made by the screen that knows the item (details, seasons, Catch Up,
// favourites, the guide); the player screen takes nothing else.
struct PlaybackRequest
{
    Q_GADGET
    QML_VALUE_TYPE(playbackRequest)
    Q_PROPERTY(Kind kind MEMBER kind CONSTANT)
    // The stream address; carries the password: never log or show it.
    Q_PROPERTY(QString address MEMBER address CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool live READ isLive CONSTANT)
    Q_PROPERTY(bool replay READ isReplay CONSTANT)
    Q_PROPERTY(double startPosition MEMBER startPosition CONSTANT)
    // For the desktop's media controls.
    Q_PROPERTY(QString seriesName MEMBER seriesName CONSTANT)
    Q_PROPERTY(QString poster MEMBER poster CONSTANT)
    // An archive programme: the channel, the programme's length the seek bar
    // spans, and whether it is the one on now played from its beginning.
    Q_PROPERTY(QString channelName MEMBER channelName CONSTANT)
    Q_PROPERTY(double programmeLength MEMBER programmeLength CONSTANT)
    Q_PROPERTY(bool fromStart MEMBER fromStart CONSTANT)
    Q_PROPERTY(QDateTime programmeStart MEMBER programmeStart CONSTANT)
    Q_PROPERTY(bool valid READ isValid CONSTANT)
public:
    enum Kind {
        Nothing,
        Movie,         // from its details: kept in Catch Up with its new length
        Episode,       // from its season: kept in Catch Up with its new length
        CatchUpMovie,  // replayed from Catch Up: only the position moves on
        CatchUpEpisode,
        Live,          // a channel: nothing is kept
        Replay,        // a programme from a channel's archive: nothing is kept
        Media,         // anything else non-live: nothing is kept
    };
    Q_ENUM(Kind)

    Kind kind{Nothing};
    QString address;
    QString title;
    double startPosition{0};
    QString seriesName;
    QString poster;
    QString channelName;
    double programmeLength{0};
    bool fromStart{false};
    QDateTime programmeStart;
    // The Catch Up entry a position reached updates (movies and episodes).
    std::optional<WatchingModel> progress;

    [[nodiscard]] bool isValid() const { return kind != Nothing && !address.isEmpty(); }
    [[nodiscard]] bool isLive() const { return kind == Live; }
    [[nodiscard]] bool isReplay() const { return kind == Replay; }

    [[nodiscard]] static PlaybackRequest live(const QString &address, const QString &title);
    [[nodiscard]] static PlaybackRequest media(const QString &address, const QString &title, double startPosition);
    [[nodiscard]] static PlaybackRequest fromReplay(const ReplayRequest &replay);
    // A movie or an episode started from its details; entry is its Catch Up
    // row (id, picture, title), the position filled in when the player closes.
    [[nodiscard]] static PlaybackRequest movie(const QString &address, const QString &title, WatchingModel entry);
    [[nodiscard]] static PlaybackRequest episode(const QString &address, const QString &title, WatchingModel entry);
    // A Catch Up row played again from where it was left.
    [[nodiscard]] static PlaybackRequest catchUp(bool series, const QString &address, const QString &title,
                                                 WatchingModel entry);

    bool operator==(const PlaybackRequest &) const = default;
};

// The one place a position reached is kept: Catch Up gets the request's entry
// at the result's position (and, played from the details, its new length).
// False when nothing was kept: no entry, no result, no store.
bool recordPlayback(WatchingCubit *watching, const PlaybackRequest &request, const PlaybackResult &result);

// For QML: the requests a screen without a controller of its own makes, and
// the recording the player screen does as it closes.
class PlaybackRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE orvane::PlaybackRequest live(const QString &address, const QString &title) const;
    Q_INVOKABLE orvane::PlaybackRequest media(const QString &address, const QString &title, double startPosition,
                                              const QString &poster = QString()) const;
    Q_INVOKABLE orvane::PlaybackRequest replay(const orvane::ReplayRequest &replay) const;
    Q_INVOKABLE bool record(orvane::WatchingCubit *watching, const orvane::PlaybackRequest &request,
                            const orvane::PlaybackResult &result) const;
};

} // namespace orvane

Q_DECLARE_METATYPE(orvane::PlaybackRequest)
Q_DECLARE_METATYPE(orvane::PlaybackResult)
