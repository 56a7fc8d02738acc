#pragma once

namespace orvane {

// The nice value background work runs at.
inline constexpr int kBackgroundNice = 10;

// Called first by every task that runs on a worker thread (decoding, indexing,
// freeing big lists). On two cores, two decoders and the network already fill
// the machine: at equal priority the idle interface thread then waits tens of
// milliseconds for a core each time it wakes. Linux keeps nice values per
// thread, so lowering the worker's own lets the interface thread in at once.
// Does nothing on a thread already lowered, or where the system refuses.
void lowerThisThreadPriority();

} // namespace orvane
