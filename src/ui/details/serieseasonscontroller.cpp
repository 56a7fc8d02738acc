/*
 * Keeps the chosen season and episode of one series and builds what the player needs for an
 * episode. setDetails() stores the answer, takes its season keys and fills the episode model with
 * the first season; selectSeason() refills it for another. Seasons and episodes are addressed by
 * position from 0 throughout, and the selection signal follows the refill because the badge text
 * reads the model's count. playEpisode() moves the highlight and gives the address, which
 * episodeRequest() wraps with the watch-progress entry.
 */
#include "ui/details/serieseasonscontroller.h"

#include "ui/details/detailtext.h"
#include "ui/details/moviecontentcontroller.h"

#include "core/api/iptvapi.h"
#include "core/models/usermodel.h"

namespace orvane {

using detailtext::orElse;

int EpisodeListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is an episode, and episodes have no children.
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows outside the list and child indexes before at() is reached, since at() requires
    // a valid position.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Episode &episode = m_episodes.at(index.row());
    const std::optional<InfoEpisode> &info = episode.info;
    switch (role) {
    case NumberRole:
        // Rows count from 0 but cards from 1, so row 0 shows 1.
        return index.row() + 1;
    case TitleRole:
        return titleOf(episode, index.row());
    case PlotRole:
        return info ? orElse(info->plot, QString()) : QString();
    case DurationRole:
        return detailtext::episodeDuration(info ? info->duration : std::nullopt);
    case RatingRole:
        return detailtext::episodeRating(info ? info->rating : std::nullopt);
    case ImageRole:
        return info ? orElse(info->movieImage, QString()) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return {{NumberRole, "number"},     {TitleRole, "title"},   {PlotRole, "plot"},
            {DurationRole, "duration"}, {RatingRole, "rating"}, {ImageRole, "image"}};
}

void EpisodeListModel::setEpisodes(QList<Episode> episodes)
{
    const int before = count();
    beginResetModel();
    m_episodes = std::move(episodes);
    endResetModel();
    // Sent after the reset so that listeners read the new count; going from 8 episodes to another
    // season with 8 sends nothing.
    if (before != count())
        Q_EMIT countChanged();
}

QString EpisodeListModel::titleOf(const Episode &episode, int position)
{
    return orElse(episode.title, QStringLiteral("Episode %1").arg(position + 1));
}

SerieSeasonsController::SerieSeasonsController(QObject *parent)
    : QObject(parent)
    , m_episodes(std::make_unique<EpisodeListModel>())
{
}

SerieSeasonsController::~SerieSeasonsController() = default;

void SerieSeasonsController::setDetails(const SerieDetailsValue &details)
{
    if (m_details == details)
        return;
    m_details = details;
    // Keys and episodes are both read from m_details, so it has to be replaced first. The
    // selection returns to 0 because old positions may not exist in the new answer. With no
    // seasons, episodesOf(0) gives an empty list and the model is cleared.
    m_keys = m_details.details().seasonKeys();
    m_season = 0;
    m_episode = 0;
    m_episodes->setEpisodes(episodesOf(0));
    Q_EMIT detailsChanged();
    Q_EMIT selectionChanged();
}

void SerieSeasonsController::setAuth(AuthBloc *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    Q_EMIT inputsChanged();
}

void SerieSeasonsController::setWatching(WatchingCubit *watching)
{
    if (m_watching == watching)
        return;
    m_watching = watching;
    Q_EMIT inputsChanged();
}

QString SerieSeasonsController::seriesName() const
{
    const auto &info = m_details.details().info;
    // The name is an optional inside an optional info block; either one missing leads to
    // "Unknown".
    return orElse(info ? info->name : std::nullopt, QStringLiteral("Unknown"));
}

QStringList SerieSeasonsController::pictures() const
{
    const auto &info = m_details.details().info;
    return info ? detailtext::usableList(info->backdropPath) : QStringList();
}

QString SerieSeasonsController::seasonCountText() const
{
    return QStringLiteral("%1 Season").arg(m_keys.size());
}

QString SerieSeasonsController::seasonBadgeText() const
{
    // Position 0 is selected even when there are no seasons, so the empty case must leave before
    // at(). With the key "2" and 8 episodes the text is "Season 2 - 8 Episodes".
    if (m_keys.isEmpty())
        return {};
    // One arg() call: a key holding "%2" must stay as it is.
    return QStringLiteral("Season %1 - %2 Episodes").arg(m_keys.at(m_season), QString::number(m_episodes->count()));
}

QList<Episode> SerieSeasonsController::episodesOf(int season) const
{
    // By position, not by key: a provider may repeat a key.
    const auto &seasons = m_details.details().episodes;
    if (season < 0 || season >= seasons.size())
        return {};
    return seasons.at(season).second;
}

void SerieSeasonsController::selectSeason(int index)
{
    // An index out of range leaves the current selection alone. Choosing the same season again is
    // not skipped: it puts the highlight back on the first episode.
    if (index < 0 || index >= m_keys.size())
        return;
    m_season = index;
    m_episode = 0;
    m_episodes->setEpisodes(episodesOf(index));
    Q_EMIT selectionChanged();
}

QString SerieSeasonsController::playEpisode(int index)
{
    const QList<Episode> episodes = episodesOf(m_season);
    if (index < 0 || index >= episodes.size())
        return {};
    // The highlight moves before the sign-in check, so a choice shows even when no address can be
    // given. Choosing the highlighted episode again sends no signal.
    if (m_episode != index) {
        m_episode = index;
        Q_EMIT selectionChanged();
    }
    if (!m_auth || !m_auth->signedIn() || !m_auth->user())
        return {};
    return IpTvApi::episodeStreamUrl(*m_auth->user(), episodes.at(index));
}

QString SerieSeasonsController::episodeTitle(int index) const
{
    const QList<Episode> episodes = episodesOf(m_season);
    if (index < 0 || index >= episodes.size())
        return {};
    return EpisodeListModel::titleOf(episodes.at(index), index);
}

PlaybackRequest SerieSeasonsController::episodeRequest(int index)
{
    // Called first for its side effect as well: it moves the highlight. An empty address covers
    // both a bad index and a missing sign-in.
    const QString address = playEpisode(index);
    const QList<Episode> episodes = episodesOf(m_season);
    if (address.isEmpty() || index < 0 || index >= episodes.size())
        return {};
    const Episode &played = episodes.at(index);
    const auto &info = m_details.details().info;
    WatchingModel entry;
    entry.streamId = played.id.value_or(QString());
    // Picture by preference: the episode's own, then the series cover, then "".
    entry.image = orElse(played.info ? played.info->movieImage : std::nullopt,
                         orElse(info ? info->cover : std::nullopt, QString()));
    entry.title = EpisodeListModel::titleOf(played, index);
    entry.seriesId = m_seriesId;
    entry.categoryId = orElse(info ? info->categoryId : std::nullopt, QString());
    PlaybackRequest request = PlaybackRequest::episode(address, episodeTitle(index), entry);
    request.seriesName = seriesName();
    const QStringList posters = pictures();
    // The poster is the first backdrop picture, separate from the entry's image, and first() needs
    // a non-empty list.
    request.poster = posters.isEmpty() ? QString() : posters.first();
    return request;
}

} // namespace orvane
