/*
 * Collects named start-up functions registered before any world needs them, then runs them for
 * each world around the loading of its first scene. Registrars put entries in one registry shared
 * by the whole program; each world's state takes them from there, sorted and split by phase, and
 * remembers which phases have run. StartWorld drives the sequence: the early phase, build index 0
 * loaded to completion, then the late phase. It needs a current world and works once per world.
 */
#include "platform/engine/scene/StartupHooks.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <utility>

#include "platform/engine/core/CallGuard.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/StaticRegistry.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {

struct HookEntry {
    StartupPhase phase;
    int order;
    std::string name;
    StartupHook hook;
};

// A function-local static is built on first use, so registrars in other source files can add
// entries during static initialisation, whatever order those files are initialised in.
StaticRegistry<HookEntry>& StaticHooks() {
    static StaticRegistry<HookEntry> registry;
    return registry;
}

// Sizes the per-phase arrays and bounds ValidPhase, so it must grow with StartupPhase.
constexpr int kPhaseCount = 2;

struct StartupState {
    StartupState() {
        std::vector<HookEntry> all = StaticHooks().Freeze();
        std::sort(all.begin(), all.end(), [](const HookEntry& a, const HookEntry& b) {
            if (a.phase != b.phase) return a.phase < b.phase;
            if (a.order != b.order) return a.order < b.order;
            return a.name < b.name;
        });
        for (HookEntry& e : all) {
            auto& list = hooks[static_cast<int>(e.phase)];
            // Names need to be unique only within a phase. The list is already sorted, so the
            // lowest order wins: with "Audio" at orders 5 and 10, 5 is kept and 10 is reported.
            const bool clash =
                std::any_of(list.begin(), list.end(), [&](const HookEntry& h) { return h.name == e.name; });
            if (clash) {
                Log::Error("start-up hook '" + e.name +
                           "' is registered twice in one phase; the one with order " +
                           std::to_string(e.order) + " is left out");
                continue;
            }
            list.push_back(std::move(e));
        }
    }
    std::vector<HookEntry> hooks[kPhaseCount];
    bool ran[kPhaseCount] = {false, false};
    // Separate from ran: a phase run directly through RunStartupHooks doesn't count as a start,
    // and StartWorld then skips that phase with a warning.
    bool started = false;
};

WorldLocal<StartupState> g_startup;

const char* PhaseName(StartupPhase phase) {
    return phase == StartupPhase::BeforeSceneLoad ? "BeforeSceneLoad" : "AfterSceneLoad";
}

bool ValidPhase(StartupPhase phase) {
    return static_cast<int>(phase) < kPhaseCount;
}

}  // namespace

StartupHookRegistrar::StartupHookRegistrar(StartupPhase phase, int order, std::string name,
                                           StartupHook hook) {
    if (!ValidPhase(phase) || name.empty() || !hook) {
        Log::Error("StartupHookRegistrar: a start-up hook needs a phase, a name and a function");
        return;
    }
    // Copied first because name is moved into the entry before the error text needs it.
    const std::string label = name;
    if (!StaticHooks().Add({phase, order, std::move(name), std::move(hook)}))
        Log::Error("StartupHookRegistrar: '" + label + "' registered after start-up; it will not run");
}

// Returns the number of hooks that threw; a refused call also gives 0.
int RunStartupHooks(StartupPhase phase) {
    if (!World::Current()) {
        Log::Error("RunStartupHooks needs a current world");
        return 0;
    }
    if (!ValidPhase(phase)) {
        Log::Error("RunStartupHooks: unknown phase");
        return 0;
    }
    StartupState& state = g_startup.Get();
    const int p = static_cast<int>(phase);
    if (state.ran[p]) {
        Log::Warning(std::string("start-up hooks of phase ") + PhaseName(phase) +
                     " already ran in this world");
        return 0;
    }
    // Set before the loop, so a hook that asks for its own phase again gets the warning instead of
    // recursing.
    state.ran[p] = true;
    int failed = 0;
    // The list is fixed once collected; hooks cannot add to it.
    for (const HookEntry& e : state.hooks[p]) {
        try {
            e.hook();
        } catch (const std::exception& ex) {
            ++failed;
            Log::Error("start-up hook '" + e.name + "' failed: " + TypeName(typeid(ex)) + " - " + ex.what());
        } catch (...) {
            ++failed;
            Log::Error("start-up hook '" + e.name + "' failed with an unknown exception");
        }
    }
    return failed;
}

std::vector<std::string> StartupHookNames(StartupPhase phase) {
    std::vector<std::string> names;
    if (!World::Current() || !ValidPhase(phase)) return names;
    for (const HookEntry& e : g_startup.Get().hooks[static_cast<int>(phase)])
        names.push_back(e.name);
    return names;
}

bool StartWorld() {
    if (!World::Current()) {
        Log::Error("StartWorld needs a current world");
        return false;
    }
    StartupState& state = g_startup.Get();
    if (state.started) {
        Log::Error("StartWorld: this world has started already");
        return false;
    }
    state.started = true;
    RunStartupHooks(StartupPhase::BeforeSceneLoad);
    const Scene first = SceneManager::LoadScene(0, LoadSceneMode::Single);
    // Completes the load now, so the late hooks find the scene built. Loads requested by early
    // hooks complete first, in request order.
    if (first.IsValid()) SceneManager::RunPendingLoads();
    // Read before the late hooks, which may change scenes. Failed hooks don't affect the result.
    const bool loaded = first.IsLoaded();
    RunStartupHooks(StartupPhase::AfterSceneLoad);
    return loaded;
}

}  // namespace engine
