#pragma once

#include "core/library/watchinglocale.h"
#include "core/models/watchingmodel.h"

#include "core/state/librarylistmodel.h"

#include <QObject>
#include <QVariantMap>

namespace orvane {



// The watch-progress lists held in memory, most recent first. Lists are
// implicitly shared: a new state copies only the list that changed.
struct WatchingState
{
    QList<WatchingModel> movies;
    QList<WatchingModel> series;
    QList<WatchingModel> lives;

    static WatchingState defaultData() { return {}; }
};

// Holds the watch progress of the signed-in account for the screens and
// writes every change through WatchingLocale. Each operation finishes before
// it returns, so calls take effect in the order made and each works on the
// lists as the previous one left them. Every operation publishes a new state
// (stateChanged), also when nothing differs.
class WatchingCubit : public QObject
{
    Q_OBJECT
    // Rows carry streamId, image, title, sliderValue, stream, durationStrm,
    // and progress (whole percent 0–100 of the bar, see progressPercent).
    Q_PROPERTY(orvane::LibraryListModel *movies READ moviesModel CONSTANT)
    Q_PROPERTY(orvane::LibraryListModel *series READ seriesModel CONSTANT)
    Q_PROPERTY(int revision READ revision NOTIFY stateChanged)
public:
    explicit WatchingCubit(WatchingLocale *locale, QObject *parent = nullptr);
    ~WatchingCubit() override;

    [[nodiscard]] const WatchingState &state() const { return m_state; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] LibraryListModel *moviesModel() const { return m_moviesModel.get(); }
    [[nodiscard]] LibraryListModel *seriesModel() const { return m_seriesModel.get(); }

    // Loads the three lists of the account stored now and publishes them.
    Q_INVOKABLE void initialData();
    // Puts the entry first, dropping any entry with the same streamId, saves
    // the list and publishes.
    void addMovie(const WatchingModel &entry);
    void addSerie(const WatchingModel &entry);
    // The same from QML, with an entry object (a row from get(row) with its
    // sliderValue changed, or a new one). False, and nothing changes, when it
    // is not a valid entry.
    Q_INVOKABLE bool addMovie(const QVariantMap &entry);
    Q_INVOKABLE bool addSerie(const QVariantMap &entry);
    // Removes the account's stored lists and publishes three empty lists.
    Q_INVOKABLE void clearData();

    // Filled share of a progress bar in whole percent: 0 when the duration is
    // not positive, else position / duration limited to 0–1, rounded half away
    // from zero.
    Q_INVOKABLE static int progressPercent(double sliderValue, double durationStrm);

Q_SIGNALS:
    void stateChanged();

private:
    void publish(WatchingState state);

    WatchingLocale *m_locale;
    WatchingState m_state;
    int m_revision{0};
    std::unique_ptr<LibraryListModel> m_moviesModel;
    std::unique_ptr<LibraryListModel> m_seriesModel;
};

} // namespace orvane
