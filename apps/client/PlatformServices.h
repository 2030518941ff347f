#pragma once
// The platform services of the desktop client: analytics and remote configuration pointed at a
// collector (--collector, trusted with --collector-cert), the store's review and update bridges
// of a desktop (the review opens the store page in the browser; no update is ever installed), the
// game's review prompt over them, and a "MatchStart" analytics event when a match scene opens.
// Call before the framework starts: the update check and the analytics hook read them.

#include "apps/client/Options.h"

namespace client {

// False (with an error line) when the collector's certificate cannot be read.
bool StartPlatformServices(const Options& options);

}  // namespace client
