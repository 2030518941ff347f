#include "framework/audio/Vibration.h"

#include <string>

#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

struct State {
    int valid_state = Vibration::code_unknown;
    std::shared_ptr<Vibration::Bridge> native;
    int standInCalls = 0;
    SafeEvent<void(bool)> onEnabled;
};

engine::WorldLocal<State> g_state;

void ReadSetting(State& state) {
    // Reads the store only while the state is unknown, so a choice made without saving, or an
    // invalid state, is not overwritten.
    if (state.valid_state != Vibration::code_unknown) return;
    // An absent key counts as 1, and only exactly 1 enables: a stored 0 or 2 both give disabled.
    state.valid_state = engine::Settings::Store().GetInt(Vibration::settings_enabled, 1) == 1
                            ? Vibration::code_enabled
                            : Vibration::code_disabled;
}

std::string FailureContext() {
    return "Vibration: " + std::string(Vibration::native_android_class_name) + " class not found!\n";
}

// The desktop has no vibrator: the calls are logged and counted, so that what would vibrate can
// be seen and tested.
void StandIn(State& state, const std::string& what) {
    ++state.standInCalls;
    engine::Log::Info("Vibration (desktop stand-in): " + what);
}

template <class Call>
void Native(const char* method, Call&& call, const std::string& what) {
    State& state = g_state.Get();
    const engine::RuntimePlatform platform = engine::Application::GetPlatform();
    if (platform == engine::RuntimePlatform::Desktop) {
        ReadSetting(state);
        if (state.valid_state == Vibration::code_enabled) StandIn(state, what);
        return;
    }
    if (!Vibration::IsAllowPlatform(platform)) return;
    ReadSetting(state);
    if (state.valid_state != Vibration::code_enabled) return;
    if (!state.native) {
        // Marking the state invalid makes the next request stop at the enabled check above, so the
        // error is logged once and not on every click.
        state.valid_state = Vibration::code_invalid;
        KorviDebugExtensions::Error(KorviDebug::Game,
                                    FailureContext() + "Vibration is not supported on this device.");
        return;
    }
    try {
        call(*state.native);
    } catch (const std::exception& e) {
        state.valid_state = Vibration::code_invalid;
        KorviDebugExtensions::Exception(KorviDebug::Game, FailureContext() + method, e);
    }
}

}  // namespace

bool Vibration::IsAllowPlatform(engine::RuntimePlatform platform) {
    return platform == engine::RuntimePlatform::Android;
}

bool Vibration::IsEnabled() {
    State& state = g_state.Get();
    ReadSetting(state);
    return state.valid_state == code_enabled;
}

void Vibration::SetEnabled(bool enabled, bool save_settings) {
    State& state = g_state.Get();
    if (save_settings) {
        engine::Settings::Store().SetInt(settings_enabled, enabled ? 1 : 0);
        NextFrameCall::SavePrefs();
    }
    // Invalid is sticky: enabling again cannot revive a failed bridge, though the choice is still
    // saved if asked and listeners are still told.
    if (state.valid_state != code_invalid) state.valid_state = enabled ? code_enabled : code_disabled;
    try {
        state.onEnabled.Invoke(enabled);
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::Game, "Vibration", e);
    }
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    Native(
        "Vibrate", [milliseconds](Bridge& b) { b.Vibrate(milliseconds); },
        "vibrate " + std::to_string(milliseconds) + " ms");
}

void Vibration::VibratePattern(std::span<const std::int64_t> pattern) {
    if (pattern.empty()) {
        KorviDebugExtensions::Error(KorviDebug::Game, "Vibration: a vibration pattern can not be empty");
        return;
    }
    // The pattern is captured as a view without copying, which is enough because Native runs the
    // call before returning.
    Native(
        "VibratePattern", [pattern](Bridge& b) { b.VibratePattern(pattern); },
        "pattern of " + std::to_string(pattern.size()) + " steps");
}

void Vibration::Cancel() {
    Native(
        "Stop", [](Bridge& b) { b.Stop(); }, "stop");
}

SafeEvent<void(bool)>& Vibration::OnVibroEnabled() {
    return g_state.Get().onEnabled;
}

// Reports the cached code without reading the setting, so it stays -1 until a request, IsEnabled
// or SetEnabled settles it.
int Vibration::valid_state() {
    return g_state.Get().valid_state;
}

// Install the bridge before the first enabled request on the phone; setting one does not change a
// state that is already invalid.
void Vibration::SetNativeBridge(std::shared_ptr<Bridge> bridge) {
    g_state.Get().native = std::move(bridge);
}

int Vibration::StandInCalls() {
    return g_state.Get().standInCalls;
}

}  // namespace Korvi
