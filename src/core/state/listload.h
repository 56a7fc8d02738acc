#pragma once

#include "core/api/iptvapi.h"
#include "core/state/arrivalorder.h"
#include "core/state/cataloguelistmodel.h"
#include "core/util/background.h"

#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <functional>

namespace orvane {

template <typename T>
struct DecodedList
{
    std::shared_ptr<const CatalogueList<T>> list;
    QString error; // the failure to log; empty on success or when already logged
};

// Decodes an answer and indexes its names on a worker thread, which also frees
// the answer's body. Made outside the coroutine: GCC 12 mis-compiles lambdas
// with init-captures inside a co_await expression (double free).
template <typename T>
QFuture<DecodedList<T>> decodeListAsync(ApiAnswer answer)
{
    return QtConcurrent::run(
        [](ApiAnswer a) {
            lowerThisThreadPriority();
            ApiList<T> decoded = IpTvApi::decodeList<T>(std::move(a));
            return DecodedList<T>{makeCatalogueList(std::move(decoded.records)), std::move(decoded.error)};
        },
        std::move(answer));
}

// How every holder loads a list: the provider's answer is fetched, decoded and
// indexed off the UI thread, its failure logged under label, then swapped into
// model in the order the answers arrived (the last to arrive publishes last),
// and published() announces it. Nothing happens once owner is gone.
template <typename T>
QCoro::Task<> loadList(QObject *owner, ArrivalOrder *order, QCoro::Task<ApiAnswer> fetching, QString label,
                       RecordListModel<T> *model, std::function<void()> published)
{
    const QPointer<QObject> alive(owner);
    ApiAnswer answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    const quint64 sequence = answer.sequence;
    order->arrived(sequence);
    QFuture<DecodedList<T>> decoding = decodeListAsync<T>(std::move(answer));
    co_await decoding;
    if (!alive)
        co_return;
    DecodedList<T> decoded = decoding.takeResult();
    IpTvApi::logFailure(label, decoded.error);
    order->ready(sequence, [model, published = std::move(published), list = std::move(decoded.list)]() mutable {
        model->setList(std::move(list));
        published();
    });
}

} // namespace orvane
