// The list reader in pieces (long answers are cut at record boundaries and
// read on two cores) against the whole-list reader, with the length at which
// pieces are tried, and the pieces, made tiny so every input takes that path. Both must agree: the
// same success, and the same records in the same order; the record budget is
// made small too, so both must also refuse the same answers as too many records. The first byte picks
// the record kind; the rest is the provider's answer.
#include "core/models/category.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orvane;

namespace {

template <typename T>
void compare(const QByteArray &input)
{
    // A record budget short inputs can pass: both ways must refuse the same answers.
    T::setRecordFloorForTesting(6);
    T::setParallelBytesForTesting(1LL << 60);
    QByteArray wholeBody = input;
    QList<T> whole;
    const bool wholeOk = T::readList(wholeBody, whole, nullptr);

    T::setParallelBytesForTesting(0);
    T::setPieceBytesForTesting(16);
    QByteArray halvesBody = input;
    QList<T> halves;
    const bool halvesOk = T::readList(halvesBody, halves, nullptr);

    if (wholeOk != halvesOk || (wholeOk && whole != halves)) {
        std::fprintf(stderr, "whole %d (%lld records), halves %d (%lld records)\n", wholeOk,
                     static_cast<long long>(whole.size()), halvesOk, static_cast<long long>(halves.size()));
        std::abort();
    }
    // Reading never changes the caller's bytes.
    if (halvesBody != input)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: compare<CategoryModel>(input); break;
    case 1: compare<ChannelLive>(input); break;
    case 2: compare<ChannelMovie>(input); break;
    case 3: compare<ChannelSerie>(input); break;
    }
    return 0;
}
