#include "core/state/catybloc.h"

#include "core/api/iptvapi.h"

#include <QPointer>
#include "core/state/decodeasync.h"

#include <QCoro/QCoroFuture>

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
    run();
}

QCoro::Task<> CatyBloc::run()
{
    QPointer<CatyBloc> self(this);
    const QString action = m_action;
    ApiAnswer answer = co_await m_api->fetchCategories(action);
    if (!self)
        co_return;
    const quint64 sequence = answer.sequence;
    const bool logged = answer.logged;
    m_order.arrived(sequence);
    QFuture<DecodedList<CategoryModel>> decoding = decodeForModelAsync<CategoryModel>(std::move(answer));
    DecodedList<CategoryModel> decoded = co_await decoding;
    if (!self)
        co_return;
    ApiAnswer marker;
    marker.logged = logged;
    IpTvApi::logFailure(QStringLiteral("Error ") + action, marker, decoded.error);
    m_order.ready(sequence, [this, list = std::move(decoded.list)]() mutable {
        m_model->setList(std::move(list));
        publish(2);
    });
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
