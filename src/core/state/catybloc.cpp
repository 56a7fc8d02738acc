/*
 * Loads one kind of category list and shows it through the viewer's lineup. Two models are kept:
 * m_provider holds the list as loaded, m_model what the lineup's rules leave of it. A load refills
 * the first and derives the second; a change of rules only derives again, without a new request.
 * The three subclasses differ in their action and kind.
 */
#include "core/state/catybloc.h"

#include "core/api/iptvapi.h"
#include "core/lineup/lineuplist.h"
#include "core/lineup/lineupstore.h"
#include "core/state/listload.h"

namespace orvane {

CatyBloc::CatyBloc(IpTvApi *api, QString action, TypeCategory::Value kind, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_action(std::move(action))
    , m_kind(kind)
    , m_provider(std::make_unique<CategoryListModel>())
    , m_model(std::make_unique<CategoryListModel>())
{
    // Must come after both models exist, since applyLineup() reads them at once.
    setLineup(LineupStore::instance());
}

void CatyBloc::setLineup(LineupStore *lineup)
{
    disconnect(m_lineupChanges);
    m_lineup = lineup;
    if (lineup)
        m_lineupChanges = connect(lineup, &LineupStore::rulesChanged, this, &CatyBloc::applyLineup);
    applyLineup();
}

void CatyBloc::applyLineup()
{
    auto list = m_provider->list();
    // Without a lineup the provider's list itself is shown, shared and not copied.
    if (m_lineup && list)
        list = lineupList(*m_lineup->rules(), m_kind, list);
    // A change of rules that leaves this list as it is keeps the views as they are.
    if (list == m_model->list())
        return;
    if (list && m_model->list() && list->records == m_model->list()->records)
        return;
    m_model->setList(std::move(list));
}

CatyBloc::~CatyBloc() = default;

void CatyBloc::publish(int state)
{
    // Set before the signal, so that a handler reading the state gets the new one.
    m_state = state;
    Q_EMIT stateChanged();
}

void CatyBloc::load()
{
    publish(1);
    // Each event runs on its own; overlapping loads are not queued.
    loadList<CategoryModel>(this, &m_order, m_api->fetchCategories(m_action), QStringLiteral("Error ") + m_action,
                            m_provider.get(), [this] {
                                // The shown list is brought up to date before success is
                                // published, so a screen reacting to the state finds the new
                                // categories.
                                if (m_lineup)
                                    m_lineup->noteCategories(m_kind, m_provider->records());
                                applyLineup();
                                publish(2);
                            });
}

LiveCatyBloc::LiveCatyBloc(IpTvApi *api, QObject *parent)
    : CatyBloc(api, QStringLiteral("get_live_categories"), TypeCategory::Live, parent)
{
}

MovieCatyBloc::MovieCatyBloc(IpTvApi *api, QObject *parent)
    : CatyBloc(api, QStringLiteral("get_vod_categories"), TypeCategory::Movies, parent)
{
}

SeriesCatyBloc::SeriesCatyBloc(IpTvApi *api, QObject *parent)
    : CatyBloc(api, QStringLiteral("get_series_categories"), TypeCategory::Series, parent)
{
}

} // namespace orvane
