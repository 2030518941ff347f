/*
 * Runs a transition that covers the screen and uncovers it again without loading another scene.
 * Once covered, it either continues at once or first waits for an ad; the load step then runs
 * SimulatedLoad, whose callback completes the transition and notifies the caller. The load routine
 * holds a shared reference to the handler, so the handler and its stored actions stay alive while
 * the routine is suspended.
 */
#include "framework/scenes/SimulationTransitionHandler.h"

#include <exception>
#include <utility>

#include "framework/core/AdsInterop.h"
#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/Time.h"

namespace Korvi::SceneManagement {

// Catches std exceptions and any other thrown value, so a failing callback does not unwind into
// the routine that called it. An empty action is skipped after the log line.
void CallScreenChanged(const Action& screen_changed) {
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "Simulation call Screen Changed event");
    if (screen_changed.IsEmpty()) return;
    try {
        screen_changed();
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::SceneLoader, "On Screen Changed", e);
    } catch (...) {
        KorviDebugExtensions::Exception(KorviDebug::SceneLoader, "On Screen Changed",
                                        std::current_exception());
    }
}

SimulationTransitionHandler::SimulationTransitionHandler(Action on_screen_obscured, Action show_ads,
                                                         float duration)
    : TransitionHandler(std::string(SceneLoaderBase::transition_simulation), duration),
      show_ads_(std::move(show_ads)),
      screen_changed_(std::move(on_screen_obscured)) {
    visible_loading_ui_ = false;
    fade_color_ = engine::Color::Black();
}

void SimulationTransitionHandler::PrepareTransition() {
    CoverScreen("Prepare simulation transition without change scene");
}

void SimulationTransitionHandler::OnCovered() {
    // An ad already on screen is not asked for again.
    if (show_ads_.IsEmpty() || ADS::Core::AdsInterop::isFullscreenAdVisible())
        ContinueLoad();
    else
        WaitForAdsHidden(show_ads_);
}

engine::Routine SimulationTransitionHandler::LoadAction() {
    return Load(SharedAs<SimulationTransitionHandler>());
}

engine::Routine SimulationTransitionHandler::Load(std::shared_ptr<SimulationTransitionHandler> self) {
    co_yield SimulatedLoad(self, engine::Time::UnscaledTime(), [](TransitionHandler& done) {
        auto& simulation = static_cast<SimulationTransitionHandler&>(done);
        // Complete comes before the callback, so a callback that throws cannot keep the transition
        // from completing.
        simulation.Complete();
        CallScreenChanged(simulation.screen_changed_);
    });
}

}  // namespace Korvi::SceneManagement
