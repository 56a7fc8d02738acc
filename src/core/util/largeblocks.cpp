/*
 * Marks the whole 2 MiB stretches of a block for huge pages.
 */
#include "core/util/largeblocks.h"

#include <cstdint>

#include <sys/mman.h>

namespace orvane {

void adviseLargeBlock(void *data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    // The start rounds up and the end down: 4 MiB from address 1 MiB gives the stretch from 2 to 4
    // MiB.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Huge - 1) & ~(Huge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Huge - 1);
    if (data && end > begin)
        (void)::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace orvane
