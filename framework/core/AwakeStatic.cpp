/*
 * Puts a per-world gate in front of startup hooks: each hook registered here passes Done first,
 * which throws SkipAwakeStatic while the gate is closed, so the hook's own function is not
 * reached.
 */
#include "framework/core/AwakeStatic.h"

#include <utility>

#include "framework/core/KorviSettings.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {
struct Gate {
    bool enabled = true;
};
engine::WorldLocal<Gate> g_gate;
}  // namespace

bool AwakeStatic::enabled() {
    return g_gate->enabled;
}

void AwakeStatic::SetEnabled(bool on) {
    g_gate->enabled = on;
}

void AwakeStatic::Done(std::string_view /*target*/) {
    // Comes before the gate check, so the settings are requested even when the hook is skipped.
    KorviSettings::settings();
    if (!enabled()) throw SkipAwakeStatic();
}

AwakeStaticHook::AwakeStaticHook(int order, std::string name, std::function<void()> hook) {
    // Copied because name is moved into the registrar, while the lambda needs the text later when
    // it runs.
    const std::string target = name;
    engine::StartupHookRegistrar(engine::StartupPhase::AfterSceneLoad, order, std::move(name),
                                 [target, hook = std::move(hook)] {
                                     AwakeStatic::Done(target);
                                     if (hook) hook();
                                 });
}

}  // namespace Korvi
