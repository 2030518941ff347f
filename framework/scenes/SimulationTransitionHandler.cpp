/*
 * Runs a transition that stays in its scene: cover, work in the dark, uncover. PrepareTransition
 * starts the covering fade, whose callback OnCovered goes on to ContinueLoad, at once or through
 * the base's ad wait. ContinueLoad starts Load, which passes its waits in turn and ends the
 * transition before it calls the caller back.
 */
#include "framework/scenes/SimulationTransitionHandler.h"

#include <exception>
#include <utility>

#include "framework/core/AdsInterop.h"
#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/ServiceFade.h"
#include "platform/engine/core/Time.h"

namespace Korvi::SceneManagement {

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
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "Prepare simulation transition without change scene");
    // With a duration of 0, or without the fade agent, the fade completes inside this call, so
    // OnCovered may already have run when it returns.
    ServiceFade::FadeScreen(1.f, fade_in_duration_,
                            GuardAs<SimulationTransitionHandler>([](auto& t) { t.OnCovered(); }),
                            fade_color_);
}

void SimulationTransitionHandler::OnCovered() {
    ScreenObscured();
    if (!IsCurrent()) return;
    // An ad already on screen is not asked for again.
    if (show_ads_.IsEmpty() || ADS::Core::AdsInterop::isFullscreenAdVisible())
        ContinueLoad();
    else
        WaitForAdsHidden(show_ads_);
}

engine::Routine SimulationTransitionHandler::LoadAction() {
    // The shared pointer is a parameter of the coroutine and so lives in its frame, which keeps
    // the members valid across the yields.
    return Load(std::static_pointer_cast<SimulationTransitionHandler>(shared_from_this()));
}

engine::Routine SimulationTransitionHandler::Load(std::shared_ptr<SimulationTransitionHandler> self) {
    // Taken before the loadables, so their loading counts towards the animation time: 2 s of
    // animation and 0.5 s of loading leave 1.5 s to wait.
    const double start = engine::Time::UnscaledTime();
    if (self->handle_loadables_ && SceneLoaderBase::IsResourcesAreWaiting()) {
        if (self->visible_loading_ui_) ServiceFade::ShowLoadingUI();
        if (auto resources = SceneLoaderBase::LoadResourcesAction())
            co_yield engine::Wait::Run(std::move(resources));
        if (!self->IsCurrent()) co_return;
    }
    if (const double left = self->AnimationTimeLeft(start); left > 0.0) {
        co_yield engine::Wait::Realtime(left);
        if (!self->IsCurrent()) co_return;
    }
    while (!self->IsSceneActivationAllowed()) {
        co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    // Complete stops the handler's running routines, which can include this one, so nothing after
    // it may yield; the callback runs in the same step.
    self->Complete();
    CallScreenChanged(self->screen_changed_);
}

}  // namespace Korvi::SceneManagement
