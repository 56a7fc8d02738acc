// Feeds arbitrary bytes to every catalogue reader. The first byte picks the
// reader; the rest is the provider's answer. Beyond "no crash, no sanitizer
// report", a list that reads must write back to text that reads the same, and
// every reader must keep to its element budget, made small here so that short
// inputs reach it: an accepted details or guide answer holds no more values
// than the budget, a details answer no more than twenty backdrops, and an
// accepted list no more records than its budget for its size.
#include "core/models/category.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/models/epg.h"
#include "core/json/jsontext.h"
#include "core/models/detailreader.h"
#include "core/models/moviedetail.h"
#include "core/models/seriedetails.h"

#include <cstdlib>

using namespace orvane;

namespace {

constexpr size_t kNodes = 48;
constexpr qsizetype kRecords = 6;

size_t countNodes(const json::Node &node)
{
    size_t n = 1;
    for (const json::Member &member : node.members)
        n += countNodes(member.value);
    for (const json::Node &item : node.items)
        n += countNodes(item);
    return n;
}

// An answer a details or guide reader accepted was within the value budget.
void withinNodeBudget(const QByteArray &input)
{
    QByteArray again = input;
    const auto node = json::parse(again, nullptr);
    if (!node || countNodes(*node) > kNodes)
        std::abort();
}

template <typename T>
void roundTrip(const QByteArray &input)
{
    QByteArray body = input;
    QList<T> records;
    if (!T::readList(body, records, nullptr))
        return;
    if (records.size() > T::recordBudget(input.size()))
        std::abort();
    for (const T &record : records) {
        QByteArray text = "[" + record.toJsonText() + "]";
        QList<T> again;
        if (!T::readList(text, again, nullptr) || again.size() != 1 || !(again.front() == record))
            std::abort();
        (void)record.toJson();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    static const bool budgets = [] {
        json::setMaxNodesForTesting(kNodes);
        CategoryModel::setRecordFloorForTesting(kRecords);
        ChannelLive::setRecordFloorForTesting(kRecords);
        ChannelMovie::setRecordFloorForTesting(kRecords);
        ChannelSerie::setRecordFloorForTesting(kRecords);
        return true;
    }();
    (void)budgets;
    QByteArray body = input;
    switch (data[0] % 8) {
    case 0: roundTrip<CategoryModel>(input); break;
    case 1: roundTrip<ChannelLive>(input); break;
    case 2: roundTrip<ChannelMovie>(input); break;
    case 3: roundTrip<ChannelSerie>(input); break;
    case 4:
        if (const auto movie = MovieDetail::fromJsonBytes(body, nullptr)) {
            withinNodeBudget(input);
            if (movie->info && movie->info->backdropPath.size() > json::kMaxBackdrops)
                std::abort();
        }
        break;
    case 5:
        if (const auto serie = SerieDetails::fromJsonBytes(body, nullptr)) {
            withinNodeBudget(input);
            if (serie->info && serie->info->backdropPath.size() > json::kMaxBackdrops)
                std::abort();
        }
        break;
    case 6:
        if (EpgModel::listFromJsonBytes(body, nullptr))
            withinNodeBudget(input);
        break;
    case 7: (void)json::numberText(std::string_view(input.constData(), size_t(input.size()))); break;
    }
    return 0;
}
