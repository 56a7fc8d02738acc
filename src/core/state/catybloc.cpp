#include "core/state/catybloc.h"

#include "core/api/iptvapi.h"
#include "core/state/listload.h"

namespace orvane {

CatyBloc::CatyBloc(IpTvApi *api, QString action, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_action(std::move(action))
    , m_model(std::make_unique<CategoryListModel>())
{
}

CatyBloc::~CatyBloc() = default;

void CatyBloc::publish(int state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void CatyBloc::load()
{
    publish(1);
    // Each event runs on its own; overlapping loads are not queued.
    loadList<CategoryModel>(this, &m_order, m_api->fetchCategories(m_action), QStringLiteral("Error ") + m_action,
                            m_model.get(), [this] { publish(2); });
}

LiveCatyBloc::LiveCatyBloc(IpTvApi *api, QObject *parent)
    : CatyBloc(api, QStringLiteral("get_live_categories"), parent)
{
}

MovieCatyBloc::MovieCatyBloc(IpTvApi *api, QObject *parent)
    : CatyBloc(api, QStringLiteral("get_vod_categories"), parent)
{
}

SeriesCatyBloc::SeriesCatyBloc(IpTvApi *api, QObject *parent)
    : CatyBloc(api, QStringLiteral("get_series_categories"), parent)
{
}

} // namespace orvane
