/*
 * Builds the request that describes one playback and, when it is over, stores the result in the
 * list of watched titles. The factories build on each other: episode() refines movie(), which like
 * catchUp() starts from media(). Those three put a watching entry into the request, and
 * recordPlayback() later copies it, fills in the new position and passes it to the cubit. Live,
 * media and replay requests are built without an entry, so nothing is recorded for them. The
 * PlaybackRequests methods forward to these functions.
 */
#include "ui/playback/playbackrequest.h"

#include "core/state/watchingcubit.h"
#include "core/util/logging.h"

#include <cmath>

namespace orvane {

namespace {
// 754 → "754.0", as the diagnostic lines have always written positions.
QString numberText(double number)
{
    QString text = QString::number(number, 'g', 15);
    // The letters catch "1e+15", "nan" and "inf", which must not get a ".0" behind them; 12.5
    // already has its point and stays as it is.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}
} // namespace

QString PlaybackResult::text() const
{
    if (!valid)
        return QStringLiteral("null");
    return u'[' + numberText(position) + QStringLiteral(", ") + numberText(duration) + u']';
}

PlaybackRequest PlaybackRequest::live(const QString &address, const QString &title)
{
    PlaybackRequest r;
    r.kind = Live;
    r.address = address;
    r.title = title;
    return r;
}

PlaybackRequest PlaybackRequest::media(const QString &address, const QString &title, double startPosition)
{
    PlaybackRequest r;
    r.kind = Media;
    r.address = address;
    r.title = title;
    // A negative, NaN or infinite start position means playing from the beginning.
    r.startPosition = std::isfinite(startPosition) ? std::max(0.0, startPosition) : 0.0;
    return r;
}

PlaybackRequest PlaybackRequest::fromReplay(const ReplayRequest &replay)
{
    PlaybackRequest r;
    // An invalid replay yields a request with its default values, not an error.
    if (!replay.isValid())
        return r;
    r.kind = Replay;
    r.address = replay.url;
    r.title = replay.title;
    r.channelName = replay.channelName;
    r.programmeLength = replay.durationSeconds();
    r.fromStart = replay.fromStart;
    r.programmeStart = replay.start;
    return r;
}

PlaybackRequest PlaybackRequest::movie(const QString &address, const QString &title, WatchingModel entry)
{
    // Starts at 0 whatever position the entry holds; resuming from the stored one is what
    // catchUp() does.
    PlaybackRequest r = media(address, title, 0);
    r.kind = Movie;
    // The poster is read and the stream set before the move below, which leaves the entry's
    // contents unspecified.
    r.poster = entry.image;
    entry.stream = address;
    r.progress = std::move(entry);
    return r;
}

PlaybackRequest PlaybackRequest::episode(const QString &address, const QString &title, WatchingModel entry)
{
    PlaybackRequest r = movie(address, title, std::move(entry));
    // Set last, because movie() has already marked the request as Movie.
    r.kind = Episode;
    return r;
}

PlaybackRequest PlaybackRequest::catchUp(bool series, const QString &address, const QString &title,
                                         WatchingModel entry)
{
    // Resumes where the entry left off: a stored sliderValue of 754 becomes the start position. It
    // has to be read before the entry is moved.
    PlaybackRequest r = media(address, title, entry.sliderValue);
    r.kind = series ? CatchUpEpisode : CatchUpMovie;
    r.progress = std::move(entry);
    return r;
}

// Returns true only when an entry was handed to the cubit. Without an entry, a cubit or a valid
// result with finite numbers, the stored position stays untouched.
bool recordPlayback(WatchingCubit *watching, const PlaybackRequest &request, const PlaybackResult &result)
{
    const bool catchUp = request.kind == PlaybackRequest::CatchUpMovie || request.kind == PlaybackRequest::CatchUpEpisode;
    if (request.kind == PlaybackRequest::CatchUpMovie)
        qCDebug(lcUi).noquote() << "Movie Closed - Result: " + result.text();
    if (!request.progress || !watching || !result.valid || !std::isfinite(result.position)
        || !std::isfinite(result.duration))
        return false;
    // Works on a copy, so the request keeps the entry it was opened with.
    WatchingModel entry = *request.progress;
    entry.sliderValue = result.position;
    // A Catch Up row keeps the length it was stored with.
    if (!catchUp)
        entry.durationStrm = result.duration;
    if (request.kind == PlaybackRequest::CatchUpMovie)
        qCDebug(lcUi).noquote() << "Saving New SliderValue: " + numberText(result.position);
    // Movies and episodes go to separate cubit calls, and a Catch Up kind joins its plain
    // counterpart. The other kinds store nothing, even with an entry set.
    switch (request.kind) {
    case PlaybackRequest::Movie:
    case PlaybackRequest::CatchUpMovie:
        watching->addMovie(entry);
        return true;
    case PlaybackRequest::Episode:
    case PlaybackRequest::CatchUpEpisode:
        watching->addSerie(entry);
        return true;
    default:
        return false;
    }
}

PlaybackRequest PlaybackRequests::live(const QString &address, const QString &title) const
{
    return PlaybackRequest::live(address, title);
}

PlaybackRequest PlaybackRequests::media(const QString &address, const QString &title, double startPosition,
                                        const QString &poster) const
{
    PlaybackRequest request = PlaybackRequest::media(address, title, startPosition);
    // The static media() takes no poster, so it is added afterwards.
    request.poster = poster;
    return request;
}

PlaybackRequest PlaybackRequests::replay(const ReplayRequest &replay) const
{
    return PlaybackRequest::fromReplay(replay);
}

bool PlaybackRequests::record(WatchingCubit *watching, const PlaybackRequest &request,
                              const PlaybackResult &result) const
{
    return recordPlayback(watching, request, result);
}

} // namespace orvane
