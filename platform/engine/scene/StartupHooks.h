#pragma once
// Start-up hooks: code that runs when a world starts, in two phases: before its first scene
// loads and after it has loaded. Hooks are registered process-wide at static-initialisation time
// and run per world, in a fixed order given by (order key, name) so that the order never depends
// on the order of static initialisation:
//
//   static engine::StartupHookRegistrar pause(engine::StartupPhase::AfterSceneLoad, 200,
//                                             "PauseHandling", [] { ... });
//
// Each hook runs inside its own try/catch: a hook that throws is reported with an error line
// naming it, and the next hook still runs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class StartupPhase : std::uint8_t {
    BeforeSceneLoad,  // before the first scene of the build list loads
    AfterSceneLoad,   // once it has loaded (its objects exist, it is the active scene)
};

using StartupHook = std::function<void()>;

class StartupHookRegistrar {
public:
    // Lower `order` runs first; equal orders run by name. A name must be unique within its phase
    // (a duplicate is reported when a world collects the hooks and left out). Registrations after
    // the first world collected its hooks are refused with an error line.
    StartupHookRegistrar(StartupPhase phase, int order, std::string name, StartupHook hook);
};

// Runs every hook of the phase in the current world. A phase runs once per world: a second call
// logs a warning and runs nothing. Returns how many hooks threw.
int RunStartupHooks(StartupPhase phase);

// The names of a phase's hooks in the order they run.
std::vector<std::string> StartupHookNames(StartupPhase phase);

// Starts the current world: the BeforeSceneLoad hooks, then the scene at build index 0 loaded
// synchronously and completed at once (Single), then the AfterSceneLoad hooks. Call once per
// world, before its first frame and never from a component callback (the load destroys the
// scenes present). Returns whether the first scene loaded; without one (error line) the second
// phase still runs. A second call in the same world is refused with an error line (false).
bool StartWorld();

}  // namespace engine
