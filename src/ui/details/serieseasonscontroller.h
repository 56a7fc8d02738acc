#pragma once

#include "ui/playback/playbackrequest.h"

#include "ui/details/detailrecords.h"

#include "core/state/authbloc.h"
#include "core/state/watchingcubit.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// The episodes of one season as the cards show them.
class EpisodeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NumberRole = Qt::UserRole + 1, TitleRole, PlotRole, DurationRole, RatingRole, ImageRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_episodes.size()); }

    void setEpisodes(QList<Episode> episodes);

    // An episode's title: its own when usable, else "Episode " and its number (from 1).
    [[nodiscard]] static QString titleOf(const Episode &episode, int position);

Q_SIGNALS:
    void countChanged();

private:
    QList<Episode> m_episodes;
};

// The seasons and episodes screen: which season and episode are chosen, the
// header texts, the episode's stream address and the watch-progress entry
// recorded when the player hands back a position.
class SerieSeasonsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::SerieDetailsValue details READ details WRITE setDetails NOTIFY detailsChanged)
    Q_PROPERTY(orvane::AuthBloc *auth READ auth WRITE setAuth NOTIFY inputsChanged)
    Q_PROPERTY(orvane::WatchingCubit *watching READ watching WRITE setWatching NOTIFY inputsChanged)
    // The provider's id of the series, kept with each episode in Catch Up so
    // the viewer's lineup can lock it there too ("" when not known).
    Q_PROPERTY(QString seriesId MEMBER m_seriesId NOTIFY inputsChanged)

    Q_PROPERTY(QString seriesName READ seriesName NOTIFY detailsChanged)
    Q_PROPERTY(QStringList pictures READ pictures NOTIFY detailsChanged)
    // The season keys in the answer's order, shown as they are.
    Q_PROPERTY(QStringList seasonKeys READ seasonKeys NOTIFY detailsChanged)
    Q_PROPERTY(QString seasonCountText READ seasonCountText NOTIFY detailsChanged)
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY selectionChanged)
    Q_PROPERTY(int selectedEpisode READ selectedEpisode NOTIFY selectionChanged)
    Q_PROPERTY(QString seasonBadgeText READ seasonBadgeText NOTIFY selectionChanged)
    // The episodes of the selected season.
    Q_PROPERTY(orvane::EpisodeListModel *episodes READ episodes CONSTANT)
public:
    explicit SerieSeasonsController(QObject *parent = nullptr);
    ~SerieSeasonsController() override;

    [[nodiscard]] SerieDetailsValue details() const { return m_details; }
    void setDetails(const SerieDetailsValue &details);
    [[nodiscard]] AuthBloc *auth() const { return m_auth; }
    void setAuth(AuthBloc *auth);
    [[nodiscard]] WatchingCubit *watching() const { return m_watching; }
    void setWatching(WatchingCubit *watching);

    [[nodiscard]] QString seriesName() const;
    [[nodiscard]] QStringList pictures() const;
    [[nodiscard]] QStringList seasonKeys() const { return m_keys; }
    [[nodiscard]] QString seasonCountText() const;
    [[nodiscard]] int selectedSeason() const { return m_season; }
    [[nodiscard]] int selectedEpisode() const { return m_episode; }
    [[nodiscard]] QString seasonBadgeText() const;
    [[nodiscard]] EpisodeListModel *episodes() const { return m_episodes.get(); }

    // Chooses the season at that position of the keys; the first episode is
    // highlighted again.
    Q_INVOKABLE void selectSeason(int index);
    // Highlights the episode at that position and gives its stream address
    // ("" when nobody is signed in or there is no such episode).
    Q_INVOKABLE QString playEpisode(int index);
    // The title handed to the player and stored: the episode's, else "Episode N".
    Q_INVOKABLE QString episodeTitle(int index) const;
    // Highlights the episode at that position and gives what plays it, kept
    // in the series' Catch Up under the episode's id, picture and title;
    // invalid when nobody is signed in or there is no such episode.
    Q_INVOKABLE orvane::PlaybackRequest episodeRequest(int index);

Q_SIGNALS:
    void detailsChanged();
    void inputsChanged();
    void selectionChanged();

private:
    [[nodiscard]] QList<Episode> episodesOf(int season) const;

    SerieDetailsValue m_details;
    QString m_seriesId;
    QPointer<AuthBloc> m_auth;
    QPointer<WatchingCubit> m_watching;
    QStringList m_keys;
    int m_season{0};
    int m_episode{0};
    std::unique_ptr<EpisodeListModel> m_episodes;
};

} // namespace orvane
