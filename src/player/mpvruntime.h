#pragma once

// libmpv and the ~240 libraries behind it are loaded when the first player
// starts, not before main: nothing the start screens show needs them. This
// file defines libmpv's C functions; each forwards to the library opened on
// first use, so the callers keep including <mpv/client.h> as usual.

#include <QString>

namespace orvane::player {

// Opens libmpv if that has not been tried yet; false when it is not there.
// Safe from any thread; the attempt is made once per process.
bool mpvRuntimeAvailable();

// Why libmpv could not be used, for the player's error text; empty when it loaded.
QString mpvRuntimeError();

} // namespace orvane::player
