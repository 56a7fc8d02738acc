/*
 * Loads one movie's details and turns them into screen texts, a favorite mark and a playback
 * request. The list record set from outside identifies the movie for favorites and the
 * watch-progress entry; the fetched details supply the texts, duration, player title and stream
 * address. request() starts the fetch, and its callback fills the members before finish() gets the
 * texts, so the address stays empty until an answer is stored.
 */
#include "ui/details/moviecontentcontroller.h"

#include "ui/details/detailtext.h"

#include "core/api/iptvapi.h"

#include <QCoro/QCoroTask>

#include <cmath>
#include <functional>

namespace orvane {

using detailtext::orElse;

namespace {
// Parameters are taken by value because the coroutine outlives the call that started it, and
// references could dangle across co_await. The QPointer turns null once the controller is
// destroyed, which protects the raw this captured in done.
QCoro::Task<> fetchMovie(QPointer<MovieContentController> self, QString id,
                         std::function<void(std::optional<MovieDetail>)> done)
{
    std::optional<MovieDetail> detail = co_await IpTvApi::getMovieDetails(id);
    // The screen may have closed while the answer was on its way.
    if (self)
        done(std::move(detail));
}
} // namespace

void MovieContentController::setWatching(WatchingCubit *watching)
{
    if (m_watching == watching)
        return;
    m_watching = watching;
    Q_EMIT inputsChanged();
}

void MovieContentController::setMovieId(const QString &id)
{
    if (m_movieId == id)
        return;
    m_movieId = id;
    Q_EMIT inputsChanged();
}

void MovieContentController::setChannelMovie(const ChannelMovieValue &record)
{
    if (m_record == record.record())
        return;
    m_record = record.record();
    Q_EMIT inputsChanged();
    // The favorite state is looked up through the record, so a new record changes it as well.
    Q_EMIT favoriteChanged();
}

void MovieContentController::request()
{
    fetchMovie(this, m_movieId, [this](std::optional<MovieDetail> detail) {
        // An empty answer is stored too: after a failed load streamAddress() gives "" instead of
        // the previous movie's address.
        m_detail = std::move(detail);
        if (m_detail && m_detail->info)
            m_duration = orElse(m_detail->info->duration, QStringLiteral("0:00"));
        finish(m_detail ? std::optional<Texts>(textsOf(*m_detail)) : std::optional<Texts>());
    });
}

DetailsController::Texts MovieContentController::textsOf(const MovieDetail &detail)
{
    // Starts from the placeholders, so a detail without a director keeps the placeholder, while a
    // missing poster or trailer becomes "".
    Texts texts = fallbackTexts();
    if (detail.movieData)
        texts.title = orElse(detail.movieData->name, texts.title);
    if (const auto &info = detail.info) {
        texts.poster = orElse(info->movieImage, QString());
        texts.rating = orElse(info->rating, texts.rating);
        texts.director = orElse(info->director, texts.director);
        texts.releaseDate = orElse(info->releasedate, texts.releaseDate);
        texts.cast = orElse(info->cast, texts.cast);
        texts.genre = orElse(info->genre, texts.genre);
        texts.plot = orElse(info->plot, texts.plot);
        texts.trailer = orElse(info->youtubeTrailer, QString());
        texts.pictures = detailtext::slideshowPictures(info->backdropPath, info->movieImage);
    }
    return texts;
}

bool MovieContentController::heldAsFavorite(const FavoritesCubit &favorites) const
{
    return favorites.isFavoriteMovie(m_record.streamId().value_or(QString()));
}

void MovieContentController::markFavorite(FavoritesCubit &favorites, bool add)
{
    favorites.addMovie(m_record, add);
}

QString MovieContentController::streamAddress() const
{
    if (!auth() || !auth()->signedIn() || !auth()->user() || !m_detail)
        return {};
    return IpTvApi::movieStreamUrl(*auth()->user(), *m_detail);
}

QString MovieContentController::playerTitle() const
{
    return orElse(m_detail && m_detail->movieData ? m_detail->movieData->name : std::nullopt,
                  QStringLiteral("Movie"));
}

PlaybackRequest MovieContentController::playbackRequest() const
{
    const QString address = streamAddress();
    if (address.isEmpty())
        return {};
    WatchingModel entry;
    // Id, picture and name come from the list record; the details only decide the address and the
    // player's title.
    entry.streamId = m_record.streamId().value_or(QString());
    entry.image = orElse(m_record.streamIcon(), QString());
    entry.title = orElse(m_record.name(), QString());
    entry.categoryId = orElse(m_record.categoryId(), QString());
    entry.isAdult = orElse(m_record.isAdult(), QString());
    return PlaybackRequest::movie(address, playerTitle(), entry);
}

} // namespace orvane
