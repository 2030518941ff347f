#pragma once
// SIGINT and SIGTERM end a run cleanly: the handler only records which signal came, and the frame
// loops look at the record before each frame. A second signal while the run winds down ends the
// process at once, as if no handler were installed, so that a stuck shutdown can still be broken.

namespace client {

// Installs the handler for SIGINT and SIGTERM. Call before the window opens: the windowing library
// leaves a signal alone once it has a handler.
void InstallStopSignals();

// The signal that asked the run to stop, or 0 while none has.
int StopSignal();
inline bool StopRequested() {
    return StopSignal() != 0;
}
// "SIGINT" or "SIGTERM".
const char* StopSignalName();

}  // namespace client
