#pragma once

#include "core/state/arrivalorder.h"
#include "core/state/cataloguelistmodel.h"
#include "core/state/typecategory.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace orvane {

class IpTvApi;
class LineupStore;

// What the three category holders share: one load event that emits loading,
// asks the provider for the holder's category action and emits success with
// the list (empty when the load failed: there is no failure state).
class CatyBloc : public QObject
{
    Q_OBJECT
    // The categories of the last success as the viewer's lineup shows them:
    // hidden ones left out, the viewer's order first, then the provider's.
    Q_PROPERTY(orvane::CatalogueListModel *categories READ categoriesModel CONSTANT)
public:
    ~CatyBloc() override;
    [[nodiscard]] CatalogueListModel *categoriesModel() const { return m_model.get(); }
    [[nodiscard]] const QList<CategoryModel> &categories() const { return m_model->records(); }
    // 0 initial, 1 loading, 2 success (each holder names them in its State).
    [[nodiscard]] int stateIndex() const { return m_state; }
    // The categories as the provider listed them, hidden ones included.
    [[nodiscard]] const QList<CategoryModel> &providerCategories() const { return m_provider->records(); }
    [[nodiscard]] TypeCategory::Value kind() const { return m_kind; }
    // The lineup applied (the program's own unless a test gives another).
    void setLineup(LineupStore *lineup);

Q_SIGNALS:
    // Emitted on every publish, also when the new state equals the old one.
    void stateChanged();

protected:
    CatyBloc(IpTvApi *api, QString action, TypeCategory::Value kind, QObject *parent);
    void load();

private:
    void publish(int state);
    // Shows the provider's list through the lineup's current rules.
    void applyLineup();

    IpTvApi *m_api;
    QString m_action;
    TypeCategory::Value m_kind;
    std::unique_ptr<CategoryListModel> m_provider;
    std::unique_ptr<CategoryListModel> m_model;
    QPointer<LineupStore> m_lineup;
    QMetaObject::Connection m_lineupChanges;
    ArrivalOrder m_order;
    int m_state{0};
};

class LiveCatyBloc : public orvane::CatyBloc
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum State { LiveCatyInitial, LiveCatyLoading, LiveCatySuccess };
    Q_ENUM(State)
    explicit LiveCatyBloc(IpTvApi *api, QObject *parent = nullptr);
    [[nodiscard]] State state() const { return State(stateIndex()); }
    // The GetLiveCategories event.
    Q_INVOKABLE void getLiveCategories() { load(); }
};

class MovieCatyBloc : public orvane::CatyBloc
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum State { MovieCatyInitial, MovieCatyLoading, MovieCatySuccess };
    Q_ENUM(State)
    explicit MovieCatyBloc(IpTvApi *api, QObject *parent = nullptr);
    [[nodiscard]] State state() const { return State(stateIndex()); }
    // The GetMovieCategories event.
    Q_INVOKABLE void getMovieCategories() { load(); }
};

class SeriesCatyBloc : public orvane::CatyBloc
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum State { SeriesCatyInitial, SeriesCatyLoading, SeriesCatySuccess };
    Q_ENUM(State)
    explicit SeriesCatyBloc(IpTvApi *api, QObject *parent = nullptr);
    [[nodiscard]] State state() const { return State(stateIndex()); }
    // The GetSeriesCategories event.
    Q_INVOKABLE void getSeriesCategories() { load(); }
};

} // namespace orvane
