#pragma once
// TransitionHandler: one scene change, run as a small state machine: cover the screen with the fade
// screen, raise the screen-obscured event, let the scene offers interrupt, wait for the pending
// loadables, load the target while reporting progress, wait until activation is allowed and the
// target is active, and uncover the screen. The concrete transitions differ in what happens behind
// the cover: TransitionHandlerMain (SceneLoaderBase::SwitchToScene), TransitionViaEmpty
// (SwitchViaEmpty), SimulationTransitionHandler and SimulationTransitionOffersHandler
// (SimulateTransition).
//
// Phases: constructed -> accepted by SceneLoaderBase::ApplyTransition (first step queued for the
// next frame) -> covering -> covered, offers asked (maybe waiting for an ad) -> loading -> complete.
// Complete() and Stop() mark the transition finished before anything else, and every later step of
// a finished transition, or of one that is no longer the loader's active transition, does nothing.
//
// Ownership: transitions are shared objects. SceneLoaderBase keeps the active one; its routines run
// on the persistent runner (CoroutineHandler) and hold it until they end; callbacks hold it weakly.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Callback.h"
#include "framework/scenes/ISceneOffer.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class AsyncOperation;
}

namespace Korvi::SceneManagement {

class TransitionHandler : public std::enable_shared_from_this<TransitionHandler> {
public:
    static constexpr std::uint8_t loadStateAwake = 0;
    static constexpr std::uint8_t loadStateWaitOfPrepare = 1;
    static constexpr std::uint8_t loadStatePrepare = 2;

    virtual ~TransitionHandler();
    TransitionHandler(const TransitionHandler&) = delete;
    TransitionHandler& operator=(const TransitionHandler&) = delete;

    // ----- configuration; each returns the transition so that calls chain after the switch
    // request. A call takes effect when made before the phase that reads it.

    // Show the fade screen's loading UI while loading.
    TransitionHandler& VisibleLoading(bool visible);
    // Cover colour; fully transparent black (the default) lets the fade screen use its own.
    TransitionHandler& FadeColor(engine::Color fade_color);
    // Wait for the pending loadables before loading the target.
    TransitionHandler& HandleILoadable(bool handle);
    // Minimum unscaled seconds between the start of loading and the start of polling the load.
    TransitionHandler& AnimationDuration(float seconds);
    // Seconds to cover (in) and to uncover (out); negative: the project's transition_duration.
    TransitionHandler& FadeInDuration(float seconds);
    TransitionHandler& FadeOutDuration(float seconds);
    // Raise SceneLoaderBase's OnScreenObscured once the screen is covered.
    TransitionHandler& AllowScreenObscuredEvent(bool allow);
    // While false the loaded scene is not activated and the transition does not finish. The
    // scene-changing transitions pass it on to their pending scene load.
    TransitionHandler& AllowSceneActivation(bool allow);
    TransitionHandler& AllowSceneActivation() { return AllowSceneActivation(true); }
    bool IsSceneActivationAllowed() const { return allow_done_transition_; }

    // Stops the loader's active transition, if any: its routines end, its subscriptions go, the
    // screen is uncovered at once and the loader accepts the next switch. A scene load it had
    // requested is held (never activated behind the loader's back).
    static void Stop();

    // Called through SceneOfferExtension::CompleteOffer when an offer finishes while this
    // transition is active. Default: nothing.
    virtual void CompleteOffer(const std::shared_ptr<ISceneOffer>& offer);

    // ----- state

    float fade_out_duration() const { return fade_out_duration_; }
    float fade_in_duration() const { return fade_in_duration_; }
    float animation_duration() const { return animation_duration_; }
    bool visible_loading_ui() const { return visible_loading_ui_; }
    bool handle_loadables() const { return handle_loadables_; }
    bool allow_screen_obscured_event() const { return allow_screen_obscured_event_; }
    engine::Color fade_color() const { return fade_color_; }
    const std::string& target_scene() const { return target_scene_; }
    std::uint8_t loadState() const { return loadState_; }
    // The running load routine (empty before loading began).
    engine::RoutineHandle loadAction() const { return loadAction_; }
    // Complete() or Stop() ran.
    bool IsFinished() const { return finished_; }
    // The scene load was requested: the target can no longer change.
    bool IsLoadRequested() const { return loadRequested_; }
    // The pending scene-load request, or null.
    const std::shared_ptr<engine::AsyncOperation>& operation() const { return operation_; }
    // "TransitionHandlerMain", for log lines.
    std::string TypeName() const;

protected:
    // `duration` seconds for both fades; negative: the project's transition_duration.
    TransitionHandler(std::string target_scene, float duration);

    // Covers the screen (first step, the frame after the transition was accepted).
    virtual void PrepareTransition() = 0;
    // The screen is covered (CoverScreen) and the screen-obscured event was raised. Default: nothing.
    virtual void OnCovered() {}
    // The load routine, started by ContinueLoad on the persistent runner.
    virtual engine::Routine LoadAction() = 0;
    // Uncovers the screen (fade_out_duration, fade_color) and makes the loader idle at once, so the
    // loader accepts switches while the fade-out still runs. A second call does nothing.
    virtual void Complete();
    // Reply ShowWithAds arrived, before the wait for the ad begins. Default: nothing.
    virtual void OnAdsOfferShown() {}
    // Whether AllowSceneActivation reaches operation() (the scene-changing transitions).
    virtual bool PassesActivationToLoad() const { return false; }

    // SceneLoaderBase::ApplyTransition's check: refuses an empty or "None" target and a handler
    // that was used before; otherwise queues the first step for the next frame.
    bool IsValid();
    void ScreenObscured();
    // Asks the offers as for leaving `current_scene`; continues (ContinueLoad) or waits for the ad.
    OfferReply CheckAllOffers(const std::string& current_scene);
    // Starts LoadAction once; later calls are ignored while a load routine is set.
    void ContinueLoad();
    void ContinueLoadAfterAdsOfferDone(bool adsVisible);
    // Subscribes to the full-screen-ad visibility first, runs `show` (may be empty), then continues
    // at once when no ad is visible; otherwise when the ad reports itself hidden.
    void WaitForAdsHidden(const Action& show = {});

    // Not finished and still the loader's active transition.
    bool IsCurrent() const;
    // An action that runs `step` on this transition only while it is current. A step that throws
    // is logged on the SceneLoader channel and the transition is stopped (never left covering).
    Action Guard(std::function<void(TransitionHandler&)> step);
    template <class Self, class F>
    Action GuardAs(F step) {
        return Guard([step](TransitionHandler& t) { step(static_cast<Self&>(t)); });
    }
    // Starts a routine of this transition on the persistent runner; Stop and Complete end it.
    engine::RoutineHandle StartOwnRoutine(engine::Routine routine);
    // Lets a later ContinueLoad start LoadAction again (the offers simulation).
    void ForgetLoadAction();

    // Requests the asynchronous load of the target that replaces the loaded scenes, falling back to
    // the first scene when the target is not in the build. When neither can be loaded: the error
    // line, the no-connection warning, Complete(); returns null.
    std::shared_ptr<engine::AsyncOperation> RequestTargetLoad();
    // Seconds of animation_duration left since `startUnscaled`; 0 when none.
    double AnimationTimeLeft(double startUnscaled) const;

    // ----- steps the transitions are made of

    // The covering phase: logs `line` on the SceneLoader channel and covers the screen; once
    // covered, raises the screen-obscured event and, while still current, goes on with OnCovered.
    void CoverScreen(const std::string& line);
    // Fades the cover in (fade_in_duration, fade_color), then runs `on_covered`.
    void Cover(Action on_covered);
    // Fades the cover out (fade_out_duration, fade_color).
    void Uncover();
    // Shows the loading UI (when visible_loading_ui) and reports the first progress, 0.01.
    void StartLoadingProgress();
    template <class Self>
    std::shared_ptr<Self> SharedAs() {
        return std::static_pointer_cast<Self>(shared_from_this());
    }

    // The two loading routines take plain functions, not closures: their callers yield them
    // directly, and GCC 12 releases a coroutine parameter twice when a closure in a co_yield
    // operand captures it.
    //
    // The loading behind the cover of the scene-changing transitions, from the start of the
    // animation time: the pending loadables (a frame when none wait), RequestTargetLoad, the rest
    // of animation_duration, then each frame until the load is done `progress_of(load progress)`
    // as the loader's progress, then 1; then the wait until activation is allowed and
    // `is_target_active(target)`, cut short with a warning when the loaded target is gone; then
    // Complete. Ends early when the transition stops being current.
    static engine::Routine LoadTargetScene(std::shared_ptr<TransitionHandler> self,
                                           float (*progress_of)(float),
                                           bool (*is_target_active)(const std::string& target));
    // The wait behind the cover of the simulated transitions, from `start` of the animation time:
    // the pending loadables when some wait (with the loading UI when visible), the rest of
    // animation_duration and the wait until activation is allowed; then `then`. Ends early, without
    // `then`, when the transition stops being current.
    static engine::Routine SimulatedLoad(std::shared_ptr<TransitionHandler> self, double start,
                                         void (*then)(TransitionHandler& self));

    // Changes the target without the checks of SceneLoaderBase::SetTargetScene.
    void SetTargetInternal(std::string target) { target_scene_ = std::move(target); }
    void SetOperation(std::shared_ptr<engine::AsyncOperation> op);

    float fade_out_duration_;
    float fade_in_duration_;
    float animation_duration_ = 0.f;
    bool visible_loading_ui_ = true;
    bool handle_loadables_ = true;
    bool allow_screen_obscured_event_ = true;
    engine::Color fade_color_ = engine::Color::Clear();

private:
    friend class SceneLoaderBase;

    void FirstStep();
    void StopNow();
    void Finish();
    void UnsubscribeAds();
    void StopRoutines();

    std::string target_scene_;
    std::uint8_t loadState_ = loadStateAwake;
    bool allow_done_transition_ = true;
    engine::RoutineHandle loadAction_;
    bool loadActionSet_ = false;
    bool finished_ = false;
    bool loadRequested_ = false;
    std::shared_ptr<engine::AsyncOperation> operation_;
    Callback<bool> adsWait_;
    std::vector<engine::RoutineHandle> routines_;
};

// What a switch request got back: the loader's active transition after the call (the new one
// when it was accepted; the one already running, or none, when it was refused) and whether this
// request was the one accepted.
class SwitchResult {
public:
    SwitchResult() = default;
    SwitchResult(std::shared_ptr<TransitionHandler> active, bool accepted)
        : handler_(std::move(active)), accepted_(accepted) {}

    const std::shared_ptr<TransitionHandler>& handler() const { return handler_; }
    bool accepted() const { return accepted_; }
    explicit operator bool() const { return handler_ != nullptr; }

    // The active transition, for chained configuration. With none, an inert transition of the
    // current world that is never applied, so that chaining after a refused switch is harmless.
    TransitionHandler* operator->() const;

private:
    std::shared_ptr<TransitionHandler> handler_;
    bool accepted_ = false;
};

}  // namespace Korvi::SceneManagement
