// Feeds arbitrary bytes to every catalogue reader. The first byte picks the
// reader; the rest is the provider's answer. Beyond "no crash, no sanitizer
// report", a list that reads must write back to text that reads the same.
#include "core/models/category.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/models/epg.h"
#include "core/json/jsontext.h"
#include "core/models/moviedetail.h"
#include "core/models/seriedetails.h"

#include <cstdlib>

using namespace orvane;

namespace {

template <typename T>
void roundTrip(const QByteArray &input)
{
    QByteArray body = input;
    QList<T> records;
    if (!T::readList(body, records, nullptr))
        return;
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
    QByteArray body = input;
    switch (data[0] % 8) {
    case 0: roundTrip<CategoryModel>(input); break;
    case 1: roundTrip<ChannelLive>(input); break;
    case 2: roundTrip<ChannelMovie>(input); break;
    case 3: roundTrip<ChannelSerie>(input); break;
    case 4: (void)MovieDetail::fromJsonBytes(body, nullptr); break;
    case 5: (void)SerieDetails::fromJsonBytes(body, nullptr); break;
    case 6: (void)EpgModel::listFromJsonBytes(body, nullptr); break;
    case 7: (void)json::numberText(std::string_view(input.constData(), size_t(input.size()))); break;
    }
    return 0;
}
