#pragma once

#include "core/library/favoritelocale.h"

#include "core/state/librarylistmodel.h"

#include <QObject>

#include <memory>

namespace orvane {



// The favourite lists held in memory, most recently marked first. Lists are
// implicitly shared: a new state copies only the list that changed.
struct FavoritesState
{
    QList<ChannelMovie> movies;
    QList<ChannelSerie> series;
    QList<ChannelLive> lives;

    static FavoritesState defaultData() { return {}; }
};

// Holds the favourites of the signed-in account for the screens and writes
// every change through FavoriteLocale. Each operation finishes before it
// returns, so calls take effect in the order made and each works on the lists
// as the previous one left them (two quick toggles both survive). Every
// operation publishes a new state (stateChanged), also when nothing differs.
class FavoritesCubit : public QObject
{
    Q_OBJECT
    // Rows carry the roles of the catalogue lists: one per key of the
    // record's written form, in camel case (streamId, name, streamIcon,
    // seriesId, cover, ...). Screens that hand a favourite on take the stored
    // record itself from state(), never a row.
    Q_PROPERTY(orvane::LibraryListModel *lives READ livesModel CONSTANT)
    Q_PROPERTY(orvane::LibraryListModel *movies READ moviesModel CONSTANT)
    Q_PROPERTY(orvane::LibraryListModel *series READ seriesModel CONSTANT)
    Q_PROPERTY(int revision READ revision NOTIFY stateChanged)
public:
    explicit FavoritesCubit(FavoriteLocale *locale, QObject *parent = nullptr);
    ~FavoritesCubit() override;

    [[nodiscard]] const FavoritesState &state() const { return m_state; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] LibraryListModel *livesModel() const { return m_livesModel.get(); }
    [[nodiscard]] LibraryListModel *moviesModel() const { return m_moviesModel.get(); }
    [[nodiscard]] LibraryListModel *seriesModel() const { return m_seriesModel.get(); }

    // Loads the three lists of the account stored now and publishes them.
    Q_INVOKABLE void initialData();

    // add true: the item goes to the front of its list (no check for one
    // already there; callers add only what is not a favourite). add false:
    // every element with the item's identity goes. Then saves and publishes.
    void addLive(const ChannelLive &channel, bool add);
    void addMovie(const ChannelMovie &movie, bool add);
    void addSerie(const ChannelSerie &serie, bool add);

    // The favourite marks: whether the current list holds an element with
    // that identity (stream_id for channels and movies, series_id for series).
    Q_INVOKABLE bool isFavoriteLive(const QString &streamId) const;
    Q_INVOKABLE bool isFavoriteMovie(const QString &streamId) const;
    Q_INVOKABLE bool isFavoriteSerie(const QString &seriesId) const;

Q_SIGNALS:
    void stateChanged();

private:
    void publish(FavoritesState state);

    FavoriteLocale *m_locale;
    FavoritesState m_state;
    int m_revision{0};
    std::unique_ptr<LibraryListModel> m_livesModel;
    std::unique_ptr<LibraryListModel> m_moviesModel;
    std::unique_ptr<LibraryListModel> m_seriesModel;
};

} // namespace orvane
