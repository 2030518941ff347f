/*
 * Keeps one pause flag per world and carries each change of it to the time scale, the sound and
 * the pause event. Calls by hand enter through SetPause, which also sets or clears the lock that
 * OnApplicationPause obeys; both then go through Apply. PausePanel shows or hides itself on the
 * event and turns Escape and blocker clicks back into PauseManager calls.
 */
#include "framework/ui/PauseManager.h"

#include <memory>

#include "framework/core/AdsInterop.h"
#include "framework/core/ApplicationEventAgent.h"
#include "framework/core/AwakeStatic.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/KeyListener.h"
#include "framework/core/KorviDebug.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

struct PauseState {
    bool pauseState = false;
    bool allowAppPause = true;
    SafeEvent<void(bool)> pauseEvent;
    bool subscribed = false;
};
engine::WorldLocal<PauseState> g_pause;

// Each physics step while paused: the time scale goes back to 0, whoever changed it.
engine::Routine UpdateTimeScale() {
    while (true) {
        co_yield engine::Wait::PhysicsStep();
        const PauseState* state = g_pause.TryGet();
        // The routine ends itself when it wakes and finds the game resumed, so Apply keeps no
        // handle for stopping it.
        if (!state || !state->pauseState) co_return;
        engine::Time::SetTimeScale(0.f);
    }
}

void Apply(bool newState) {
    PauseState& state = g_pause.Get();
    // Repeated calls with the same value stop here: listeners hear only real changes, and a
    // running game's time scale is not forced back to 1.
    if (newState == state.pauseState) return;
    state.pauseState = newState;
    engine::Time::SetTimeScale(newState ? 0.f : 1.f);
    engine::AudioListener::SetPaused(newState);
    if (newState) CoroutineHandler::Start(UpdateTimeScale(), false);
    // Raised last, so a listener already finds the flag, the time scale and the sound in their new
    // state.
    state.pauseEvent.Invoke(newState);
}

}  // namespace

bool PauseManager::IsPaused() {
    const PauseState* state = g_pause.TryGet();
    return state && state->pauseState;
}

bool PauseManager::allowAppPause() {
    const PauseState* state = g_pause.TryGet();
    return !state || state->allowAppPause;
}

void PauseManager::SetPause(bool pause) {
    PauseState& state = g_pause.Get();
    // allowAppPause must end up as the opposite of `pause`, so equal values mean the lock has to
    // change. This is separate from Apply on purpose of state: after a background pause,
    // SetPause(true) finds the game already paused and Apply does nothing, yet the lock is still
    // set and the return to the foreground no longer resumes.
    if (state.allowAppPause == pause) {
        state.allowAppPause = !pause;
        KorviDebugExtensions::Log(KorviDebug::SceneLoader,
                                  std::string("App pause ") + (pause ? "locked" : "unlocked"));
    }
    Apply(pause);
}

void PauseManager::TogglePause() {
    SetPause(!IsPaused());
}

SafeEvent<void(bool)>& PauseManager::OnPause() {
    return g_pause->pauseEvent;
}

void PauseManager::OnApplicationPause(bool paused) {
    PauseState& state = g_pause.Get();
    // The lock blocks both directions: after SetPause(true), neither going to the background nor
    // coming back changes anything.
    if (!state.allowAppPause || ADS::Core::AdsInterop::isFullscreenAdVisible()) return;
    KorviDebugExtensions::Log(KorviDebug::SceneLoader,
                              std::string("Application pause ") + (paused ? "on" : "off"));
    Apply(paused);
}

void PauseManager::StaticAwake() {
    PauseState& state = g_pause.Get();
    // Guards against a second subscription in the same world if the hook runs again.
    if (state.subscribed) return;
    state.subscribed = true;
    ApplicationEventAgent::OnPause() += Callback<bool>::Static<&PauseManager::OnApplicationPause>();
}

namespace {
AwakeStaticHook g_pauseHook(StartupOrder::PauseManager, "PauseManager.StaticAwake",
                            [] { PauseManager::StaticAwake(); });
}  // namespace

// ----- PausePanel -----

void PausePanel::OnEnable() {
    DialoguePanel::OnEnable();
    // The game may have been paused before this panel was enabled, and no event will repeat that,
    // so the current state is read directly.
    ShowPannel(PauseManager::IsPaused(), false);
    if (!subscribed_) {
        PauseManager::OnPause() +=
            Callback<bool>(engine::Delegate<bool>::Bind<&PausePanel::OnPauseChanged>(this));
        ApplicationEventAgent::OnPause() +=
            Callback<bool>(engine::Delegate<bool>::Bind<&PausePanel::OnAppPause>(this));
        subscribed_ = true;
    }
    if (show_on_esc)
        KeyListener::AddKey(
            engine::KeyCode::Escape,
            Callback<engine::KeyCode>(engine::Delegate<engine::KeyCode>::Bind<&PausePanel::OnKey>(this)));
}

void PausePanel::OnDisable() {
    DialoguePanel::OnDisable();
    if (subscribed_) {
        // Removal builds a callback from the same method and object as the one added in OnEnable;
        // the two must stay in step.
        PauseManager::OnPause() -=
            Callback<bool>(engine::Delegate<bool>::Bind<&PausePanel::OnPauseChanged>(this));
        ApplicationEventAgent::OnPause() -=
            Callback<bool>(engine::Delegate<bool>::Bind<&PausePanel::OnAppPause>(this));
        subscribed_ = false;
    }
    // Disabling the panel resumes a paused game. It comes after the unsubscription above, so the
    // panel does not react to its own resume.
    if (PauseManager::IsPaused()) PauseManager::SetPause(false);
    KeyListener::UnsubscribeOnKeyPressed(
        Callback<engine::KeyCode>(engine::Delegate<engine::KeyCode>::Bind<&PausePanel::OnKey>(this)));
}

void PausePanel::OnKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) PauseManager::TogglePause();
}

void PausePanel::OnPauseChanged(bool paused) {
    if (ADS::Core::AdsInterop::isFullscreenAdVisible()) return;
    ShowPannel(paused, true);
}

void PausePanel::OnAppPause(bool paused) {
    // With ignore_application_pause off, a background pause becomes a pause by hand, and returning
    // to the foreground does not lift it. The order in which this and
    // PauseManager::OnApplicationPause run does not matter: either way the game ends up paused and
    // locked.
    if (paused && !ignore_application_pause) PauseManager::SetPause(true);
}

void PausePanel::OnBlockerClick() {
    PauseManager::SetPause(false);
}

void PausePanel::ActivatePanelObjects(bool param) {
    // Read only once, while the marker value is still there. A later read could return the
    // NeverSleep set below and lose the value to restore.
    if (defaultSleepTimeout == kUnreadSleepTimeout) defaultSleepTimeout = engine::Screen::GetSleepTimeout();
    if (defaultSleepTimeout != engine::SleepTimeout::NeverSleep)
        engine::Screen::SetSleepTimeout(param ? engine::SleepTimeout::NeverSleep : defaultSleepTimeout);
    DialoguePanel::ActivatePanelObjects(param);
}

void PauseButton::OnButtonClick() {
    PauseManager::SetPause(pause);
}

void PauseToggleButton::OnButtonClick() {
    PauseManager::TogglePause();
}

}  // namespace Korvi
