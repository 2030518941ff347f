#include "apps/client/StopSignal.h"

#include <atomic>
#include <csignal>

#include <signal.h>

namespace client {
namespace {

// The handler may only touch a lock-free atomic.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    if (!g_stopSignal.compare_exchange_strong(none, signal)) {
        // Asked twice: give up on the clean end (signal and raise are safe in a handler).
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted sleeps and reads carry on; the loops see the flag at the next frame.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
    return g_stopSignal.load();
}

const char* StopSignalName() {
    switch (StopSignal()) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "no signal";
    }
}

}  // namespace client
