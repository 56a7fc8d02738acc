#pragma once

namespace orvane {

// SIGTERM, SIGINT and SIGHUP end the event loop the ordinary way, so that
// pending changes reach the disk and the threads are stopped in order,
// instead of the process vanishing in the middle of a write. A second signal
// while that quit is under way ends the process at once.
void quitOnTerminationSignals();

} // namespace orvane
