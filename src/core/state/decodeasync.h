#pragma once

#include "core/api/iptvapi.h"
#include "core/state/cataloguelistmodel.h"
#include "core/util/background.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace orvane {

template <typename T>
struct DecodedList
{
    std::shared_ptr<const CatalogueList<T>> list;
    QString error; // empty on success
};

// Decodes an answer and indexes its names on a worker thread. Made outside the
// holders' coroutines: GCC 12 mis-compiles lambdas with init-captures inside a
// co_await expression (double free).
template <typename T>
QFuture<DecodedList<T>> decodeForModelAsync(ApiAnswer answer)
{
    return QtConcurrent::run(
        [](ApiAnswer a) {
            lowerThisThreadPriority();
            ApiList<T> decoded = IpTvApi::decodeList<T>(std::move(a));
            return DecodedList<T>{makeCatalogueList(std::move(decoded.records)), decoded.error};
        },
        std::move(answer));
}

} // namespace orvane
