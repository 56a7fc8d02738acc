#pragma once

#include "ui/playback/playbackrequest.h"

#include "ui/details/detailrecords.h"
#include "ui/details/detailscontroller.h"

#include "core/models/channelmovie.h"
#include "core/models/moviedetail.h"
#include "core/state/watchingcubit.h"

#include <QVariant>

#include <optional>
#include <utility>

namespace orvane {

// The movie details screen: the details of one movie, its stream address,
// and the watch-progress entry recorded when the player hands back a position.
class MovieContentController : public orvane::DetailsController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::WatchingCubit *watching READ watching WRITE setWatching NOTIFY inputsChanged)
    // The movie's stream_id ("" when the record had none) and the list record.
    Q_PROPERTY(QString movieId READ movieId WRITE setMovieId NOTIFY inputsChanged)
    Q_PROPERTY(orvane::ChannelMovieValue channelMovie READ channelMovie WRITE setChannelMovie NOTIFY inputsChanged)
    Q_PROPERTY(QString duration READ duration NOTIFY statusChanged)
public:
    using DetailsController::DetailsController;

    [[nodiscard]] WatchingCubit *watching() const { return m_watching; }
    void setWatching(WatchingCubit *watching);
    [[nodiscard]] QString movieId() const { return m_movieId; }
    void setMovieId(const QString &id);
    [[nodiscard]] ChannelMovieValue channelMovie() const { return ChannelMovieValue(m_record); }
    void setChannelMovie(const ChannelMovieValue &record);
    [[nodiscard]] QString duration() const { return m_duration; }

    // The movie's address from the signed-in account and the details' movie
    // block; "" when nobody is signed in or no details arrived.
    Q_INVOKABLE QString streamAddress() const;
    // The title handed to the player: the details' name, else "Movie".
    Q_INVOKABLE QString playerTitle() const;
    // What "Watch Now" plays: the movie from its start, kept in Catch Up with
    // the list record's id, picture and name; invalid without an address.
    Q_INVOKABLE orvane::PlaybackRequest playbackRequest() const;

    // The texts shown for a details answer.
    [[nodiscard]] static Texts textsOf(const MovieDetail &detail);

protected:
    void request() override;
    [[nodiscard]] bool heldAsFavorite(const FavoritesCubit &favorites) const override;
    void markFavorite(FavoritesCubit &favorites, bool add) override;

private:
    QPointer<WatchingCubit> m_watching;
    QString m_movieId;
    ChannelMovie m_record;
    std::optional<MovieDetail> m_detail;
    QString m_duration{QStringLiteral("0:00")};
};

} // namespace orvane
