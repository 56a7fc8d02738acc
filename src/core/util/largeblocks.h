#pragma once

#include <cstddef>

namespace orvane {

// Asks the kernel to back a large block (a 60 MB answer, a list's records)
// with 2 MiB pages where it can: writing such a block otherwise costs one page
// fault per 4 KiB, which on a busy machine is much of the time taken to read
// or decode a long list. Only the block's whole 2 MiB stretches are touched;
// smaller blocks, or systems that refuse, are left as they are.
void adviseLargeBlock(void *data, std::size_t bytes);

} // namespace orvane
