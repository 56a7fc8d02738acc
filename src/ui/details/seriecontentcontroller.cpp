/*
 * Loads one series' details, maps them to screen texts and keeps the whole answer for whoever
 * reads the details property. request() starts a coroutine whose callback stores the answer and
 * then passes the texts to finish(). The favorite lookups work on the list record instead, so they
 * don't depend on the fetch.
 */
#include "ui/details/seriecontentcontroller.h"

#include "ui/details/detailtext.h"

#include "core/api/iptvapi.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace orvane {

using detailtext::orElse;

namespace {
// The id and callback are copied into the coroutine, since request() has returned by the time the
// answer arrives.
QCoro::Task<> fetchSerie(QPointer<SerieContentController> self, QString id,
                         std::function<void(std::optional<SerieDetails>)> done)
{
    std::optional<SerieDetails> details = co_await IpTvApi::getSerieDetails(id);
    // The screen may have closed while the answer was on its way.
    if (self)
        done(std::move(details));
}
} // namespace

void SerieContentController::setSeriesId(const QString &id)
{
    if (m_seriesId == id)
        return;
    m_seriesId = id;
    Q_EMIT inputsChanged();
}

void SerieContentController::setChannelSerie(const ChannelSerieValue &record)
{
    if (m_record == record.record())
        return;
    m_record = record.record();
    Q_EMIT inputsChanged();
    Q_EMIT favoriteChanged();
}

void SerieContentController::request()
{
    fetchSerie(this, m_seriesId, [this](std::optional<SerieDetails> details) {
        if (!details) {
            finish(std::nullopt);
            return;
        }
        // The texts must be built before the move, which leaves *details without dependable
        // content. The details are stored before finish(), so a reader told of the new state
        // already finds them.
        Texts texts = textsOf(*details);
        m_details = SerieDetailsValue(std::move(*details));
        finish(std::move(texts));
    });
}

DetailsController::Texts SerieContentController::textsOf(const SerieDetails &details)
{
    // Without an info block the placeholders are returned unchanged.
    Texts texts = fallbackTexts();
    if (const auto &info = details.info) {
        texts.title = orElse(info->name, texts.title);
        texts.poster = orElse(info->cover, QString());
        texts.rating = orElse(info->rating, texts.rating);
        texts.director = orElse(info->director, texts.director);
        texts.releaseDate = orElse(info->releaseDate, texts.releaseDate);
        texts.cast = orElse(info->cast, texts.cast);
        texts.genre = orElse(info->genre, texts.genre);
        texts.plot = orElse(info->plot, texts.plot);
        texts.trailer = orElse(info->youtubeTrailer, QString());
        texts.pictures = detailtext::slideshowPictures(info->backdropPath, info->cover);
    }
    return texts;
}

bool SerieContentController::heldAsFavorite(const FavoritesCubit &favorites) const
{
    return favorites.isFavoriteSerie(m_record.seriesId());
}

void SerieContentController::markFavorite(FavoritesCubit &favorites, bool add)
{
    favorites.addSerie(m_record, add);
}

} // namespace orvane
