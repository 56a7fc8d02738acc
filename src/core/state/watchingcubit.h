#pragma once

#include "core/library/watchinglocale.h"
#include "core/models/watchingmodel.h"

#include "core/state/librarylistmodel.h"

#include <QObject>

#include <memory>
#include <optional>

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
    Q_PROPERTY(bool canUndoClear READ canUndoClear NOTIFY canUndoClearChanged)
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
    // Removes the account's stored lists and publishes three empty lists.
    // What it removed is kept until the next change, for undoClear.
    Q_INVOKABLE void clearData();
    // Puts back, in memory and in the store, the lists the last clearData
    // removed, exactly as they were. False when there is nothing to put back:
    // no clear, or a change since, which the old lists would overwrite.
    Q_INVOKABLE bool undoClear();
    // Lets go of what undoClear would put back.
    Q_INVOKABLE void forgetClear();
    [[nodiscard]] bool canUndoClear() const { return m_cleared.has_value(); }

    // Filled share of a progress bar in whole percent: 0 when the duration is
    // not positive, else position / duration limited to 0–1, rounded half away
    // from zero.
    Q_INVOKABLE static int progressPercent(double sliderValue, double durationStrm);

Q_SIGNALS:
    void stateChanged();
    void canUndoClearChanged();

private:
    struct Cleared
    {
        WatchingState state;
        std::optional<WatchingLocale::Removed> stored;
    };

    void publish(WatchingState state);
    void setCleared(std::optional<Cleared> cleared);

    WatchingLocale *m_locale;
    WatchingState m_state;
    int m_revision{0};
    std::optional<Cleared> m_cleared;
    std::unique_ptr<LibraryListModel> m_moviesModel;
    std::unique_ptr<LibraryListModel> m_seriesModel;
};

} // namespace orvane
