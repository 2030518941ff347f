/*
 * Drives a scene change from the covering of the screen to its uncovering, spread over frames by
 * queued callbacks and routines. IsValid queues FirstStep, the subclass covers the screen and may
 * ask the offers, ContinueLoad starts its load routine, and both Complete and StopNow end in
 * Finish. Since listeners, offers and ads can stop the transition while a step is running, the
 * steps test IsCurrent again after such calls and after each wait. loadState_, loadActionSet_ and
 * finished_ keep phases from being entered twice.
 */
#include "framework/scenes/TransitionHandler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/core/AdsInterop.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "framework/core/NextFrameCall.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SceneServices.h"
#include "framework/scenes/ServiceFade.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/AsyncOperation.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/AsciiText.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::SceneManagement {

namespace {

constexpr KorviDebug kChannel = KorviDebug::SceneLoader;
using ADS::Core::AdsInterop;

void Info(const std::string& message) {
    KorviDebugExtensions::Log(kChannel, message);
}

// Any negative value picks the project setting, while 0 is kept as an instant fade: -1 gives
// transition_duration, 0 stays 0.
float SettingsDuration(float seconds) {
    return seconds < 0.f ? KorviSettings::settings().transition_duration : seconds;
}

// Stands in for "no transition" behind SwitchResult's arrow: it refuses itself, so it never runs.
class RefusedTransition final : public TransitionHandler {
public:
    // The none_scene target makes IsValid refuse this handler, and the explicit 0 keeps the
    // constructor from reading the project settings.
    RefusedTransition() : TransitionHandler(std::string(SceneLoaderBase::none_scene), 0.f) {}

protected:
    void PrepareTransition() override {}
    engine::Routine LoadAction() override { return {}; }
};

struct RefusedHolder {
    std::shared_ptr<RefusedTransition> handler = std::make_shared<RefusedTransition>();
};
engine::WorldLocal<RefusedHolder> g_refused;

}  // namespace

TransitionHandler* SwitchResult::operator->() const {
    if (handler_) return handler_.get();
    KorviDebugExtensions::Warning(kChannel, "The switch was refused; the configuration call does nothing.");
    return g_refused->handler.get();
}

TransitionHandler::TransitionHandler(std::string target_scene, float duration)
    : fade_out_duration_(SettingsDuration(duration)),
      fade_in_duration_(SettingsDuration(duration)),
      target_scene_(std::move(target_scene)) {}

TransitionHandler::~TransitionHandler() = default;

std::string TransitionHandler::TypeName() const {
    return ShortTypeName(typeid(*this));
}

// ----- configuration -----

TransitionHandler& TransitionHandler::VisibleLoading(bool visible) {
    visible_loading_ui_ = visible;
    return *this;
}

TransitionHandler& TransitionHandler::FadeColor(engine::Color fade_color) {
    fade_color_ = fade_color;
    return *this;
}

TransitionHandler& TransitionHandler::HandleILoadable(bool handle) {
    handle_loadables_ = handle;
    return *this;
}

TransitionHandler& TransitionHandler::AnimationDuration(float seconds) {
    animation_duration_ = seconds;
    return *this;
}

TransitionHandler& TransitionHandler::FadeInDuration(float seconds) {
    fade_in_duration_ = SettingsDuration(seconds);
    return *this;
}

TransitionHandler& TransitionHandler::FadeOutDuration(float seconds) {
    fade_out_duration_ = SettingsDuration(seconds);
    return *this;
}

TransitionHandler& TransitionHandler::AllowScreenObscuredEvent(bool allow) {
    Info("Set Wait of allowance to complete transition");
    allow_screen_obscured_event_ = allow;
    return *this;
}

TransitionHandler& TransitionHandler::AllowSceneActivation(bool allow) {
    Info(std::string("Allow scene activation state changed to ") + (allow ? "True" : "False"));
    allow_done_transition_ = allow;
    // A finished transition's load stays held: it must not activate behind the loader's back.
    if (operation_ && !finished_ && PassesActivationToLoad()) operation_->SetAllowSceneActivation(allow);
    return *this;
}

void TransitionHandler::CompleteOffer(const std::shared_ptr<ISceneOffer>& /*offer*/) {}

// ----- lifecycle -----

bool TransitionHandler::IsValid() {
    if (target_scene_.empty() || engine::EqualsIgnoreCaseAscii(target_scene_, SceneLoaderBase::none_scene)) {
        KorviDebugExtensions::Error(kChannel, "Switch to Null scene is impossible!");
        return false;
    }
    if (loadState_ != loadStateAwake || finished_ || loadActionSet_) {
        KorviDebugExtensions::Error(kChannel,
                                    "The current transition is considered completed and cannot be reused.");
        return false;
    }
    // Leaving loadStateAwake here, before the step is queued, makes a second IsValid on the same
    // handler fail. The queued step is guarded, so it runs only if this handler is the loader's
    // active transition by then.
    loadState_ = loadStateWaitOfPrepare;
    NextFrameCall::Add(Guard([](TransitionHandler& t) { t.FirstStep(); }));
    return true;
}

void TransitionHandler::FirstStep() {
    if (loadState_ != loadStateWaitOfPrepare) {
        Info("The call init the scene transition, was ignored since init already started.");
        return;
    }
    loadState_ = loadStatePrepare;
    PrepareTransition();
}

bool TransitionHandler::IsCurrent() const {
    return !finished_ && SceneLoaderBase::GetTransitionHandler().get() == this;
}

// The weak pointer lets a queued action outlive the transition and then do nothing. weak_from_this
// is empty until a shared_ptr owns the object, so a guard made in a constructor would never run
// its step. Whether the transition is current is tested when the action runs, not when it is made.
Action TransitionHandler::Guard(std::function<void(TransitionHandler&)> step) {
    std::weak_ptr<TransitionHandler> weak = weak_from_this();
    return Action([weak, step = std::move(step)] {
        const std::shared_ptr<TransitionHandler> self = weak.lock();
        if (!self || !self->IsCurrent()) return;
        try {
            step(*self);
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(kChannel, "Transition", e);
            self->StopNow();
        } catch (...) {
            KorviDebugExtensions::Exception(kChannel, "Transition", std::current_exception());
            self->StopNow();
        }
    });
}

engine::RoutineHandle TransitionHandler::StartOwnRoutine(engine::Routine routine) {
    std::erase_if(routines_, [](engine::RoutineHandle h) { return !h.IsRunning(); });
    const engine::RoutineHandle handle = CoroutineHandler::Start(std::move(routine), false);
    if (handle.IsRunning()) routines_.push_back(handle);
    return handle;
}

void TransitionHandler::StopRoutines() {
    std::vector<engine::RoutineHandle> routines;
    // The list is emptied before anything is stopped, so code run by a stopping routine cannot
    // disturb this loop.
    routines.swap(routines_);
    for (engine::RoutineHandle h : routines)
        CoroutineHandler::Stop(h);
}

// Clears the record without stopping the routine, which, if still running, stays in routines_ and
// is ended by Finish.
void TransitionHandler::ForgetLoadAction() {
    loadActionSet_ = false;
    loadAction_ = {};
}

void TransitionHandler::SetOperation(std::shared_ptr<engine::AsyncOperation> op) {
    operation_ = std::move(op);
    loadRequested_ = operation_ != nullptr;
}

// ----- common pieces -----

void TransitionHandler::ScreenObscured() {
    if (allow_screen_obscured_event_) SceneLoaderBase::ScreenObscured();
}

OfferReply TransitionHandler::CheckAllOffers(const std::string& current_scene) {
    const OfferReply reply = SceneLoaderBase::CheckAllOffers(current_scene, target_scene_);
    if (!IsCurrent()) return reply;  // an offer stopped the transition
    if (reply == OfferReply::ShowWithAds) {
        OnAdsOfferShown();
        if (IsCurrent()) WaitForAdsHidden();
    } else {
        ContinueLoad();
    }
    return reply;
}

// A non-empty adsWait_ marks a wait in progress, so an earlier subscription is dropped before a
// new one is made. The delegate holds the transition weakly, so the ad event does not keep it
// alive.
void TransitionHandler::WaitForAdsHidden(const Action& show) {
    UnsubscribeAds();
    std::weak_ptr<TransitionHandler> weak = weak_from_this();
    // Subscribed before anything can show or hide the ad, so no change of visibility is missed.
    adsWait_ = Callback<bool>(engine::Delegate<bool>::Keyed(this, [weak](bool visible) {
        if (auto self = weak.lock()) self->ContinueLoadAfterAdsOfferDone(visible);
    }));
    AdsInterop::OnFullscreenAdVisibilityChanged().Add(adsWait_);
    if (!show.IsEmpty()) {
        try {
            show();
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(kChannel, "show ads", e);
        } catch (...) {
            KorviDebugExtensions::Exception(kChannel, "show ads", std::current_exception());
        }
    }
    // If the ad was shown and hidden within show, the callback has already emptied adsWait_ and
    // continued, so nothing is left to do here. Otherwise, with no ad visible, there may be no
    // hide event to wait for, and the wait ends now.
    if (!adsWait_.IsEmpty() && !AdsInterop::isFullscreenAdVisible()) ContinueLoadAfterAdsOfferDone(false);
}

void TransitionHandler::ContinueLoadAfterAdsOfferDone(bool adsVisible) {
    if (adsVisible || adsWait_.IsEmpty()) return;
    // Unsubscribing before going on keeps a later ad in this transition from resuming it a second
    // time.
    UnsubscribeAds();
    if (!IsCurrent()) return;
    Info("Continue transition after all offers done");
    ContinueLoad();
}

void TransitionHandler::UnsubscribeAds() {
    if (adsWait_.IsEmpty()) return;
    AdsInterop::OnFullscreenAdVisibilityChanged().Remove(adsWait_);
    adsWait_ = {};
}

void TransitionHandler::ContinueLoad() {
    if (!IsCurrent()) return;
    if (loadActionSet_) {
        Info(
            "The call to continue loading the scene, after processing the Scene Offers, was ignored "
            "since the load already started.");
        return;
    }
    Info("Start the scene resources loading routine");
    // Set before the routine starts, so a nested ContinueLoad made while it starts is ignored.
    loadActionSet_ = true;
    loadAction_ = StartOwnRoutine(LoadAction());
}

std::shared_ptr<engine::AsyncOperation> TransitionHandler::RequestTargetLoad() {
    Info("Load target scene: " + target_scene_);
    const std::string first = KorviSettings::settings().first_scene_name;
    // The fallback overwrites target_scene_, so later checks wait for the scene really loaded:
    // with "Shop" missing from the build and "Menu" as first scene, the target becomes "Menu". A
    // missing target that is itself the first scene skips the warning and fails below.
    if (engine::SceneManager::BuildIndexOf(target_scene_) < 0 && target_scene_ != first) {
        KorviDebugExtensions::Warning(
            kChannel,
            "Scene " + target_scene_ + " is not in the build; switching to the first scene " + first);
        target_scene_ = first;
    }
    std::shared_ptr<engine::AsyncOperation> op;
    if (engine::SceneManager::BuildIndexOf(target_scene_) >= 0)
        op = engine::SceneManager::LoadSceneAsync(target_scene_, engine::LoadSceneMode::Single);
    if (!op) {
        KorviDebugExtensions::Error(kChannel, "First scene " + target_scene_ + " are not found.");
        SceneServices::ShowNoConnection();
        // Never left covering the screen with the loader blocked: the user gets the warning.
        Complete();
        return nullptr;
    }
    // Applies an AllowSceneActivation made before the load existed; later changes reach it through
    // operation_ in subclasses that pass them on.
    op->SetAllowSceneActivation(allow_done_transition_);
    SetOperation(op);
    return op;
}

// For 2 seconds started at 10, the result is 0.5 at 11.5 and 0 at 13, where the difference is -1.
// Unscaled time keeps a paused or slowed game from stretching the wait.
double TransitionHandler::AnimationTimeLeft(double startUnscaled) const {
    if (animation_duration_ <= 0.f) return 0.0;
    const double left =
        static_cast<double>(animation_duration_) - (engine::Time::UnscaledTime() - startUnscaled);
    return left > 0.0 ? left : 0.0;
}

// ----- steps -----

void TransitionHandler::CoverScreen(const std::string& line) {
    Info(line);
    // Listeners of the obscured event may stop the transition, so it is checked again before
    // OnCovered.
    Cover(Guard([](TransitionHandler& t) {
        t.ScreenObscured();
        if (t.IsCurrent()) t.OnCovered();
    }));
}

void TransitionHandler::Cover(Action on_covered) {
    ServiceFade::FadeScreen(1.f, fade_in_duration_, std::move(on_covered), fade_color_);
}

void TransitionHandler::Uncover() {
    ServiceFade::FadeScreen(0.f, fade_out_duration_, {}, fade_color_);
}

void TransitionHandler::StartLoadingProgress() {
    if (visible_loading_ui_) ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.01f);
}

// The shared_ptr parameter lives in the coroutine frame and keeps the transition alive across
// waits, so each resume can test IsCurrent.
engine::Routine TransitionHandler::LoadTargetScene(std::shared_ptr<TransitionHandler> self,
                                                   float (*progress_of)(float),
                                                   bool (*is_target_active)(const std::string& target)) {
    // Taken before the loadables are awaited, so their time counts towards animation_duration.
    const double start = engine::Time::UnscaledTime();
    if (self->handle_loadables_) {
        if (auto resources = SceneLoaderBase::LoadResourcesAction())
            co_yield engine::Wait::Run(std::move(resources));
        else
            co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    const std::shared_ptr<engine::AsyncOperation> op = self->RequestTargetLoad();
    if (!op) co_return;
    // The load is already under way during this wait, so the two overlap: with no loadables, a
    // load of 1.5 seconds under a 2-second animation adds no time of its own.
    if (const double left = self->AnimationTimeLeft(start); left > 0.0) {
        co_yield engine::Wait::Realtime(left);
        if (!self->IsCurrent()) co_return;
    }
    while (!op->IsDone()) {
        SceneLoaderBase::ChangeLoadProgress(progress_of(op->Progress()));
        co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    SceneLoaderBase::ChangeLoadProgress(1.f);
    // A finished load does not prove that the target is the active scene, so both conditions are
    // polled once a frame, and activation withdrawn meanwhile holds the transition longer.
    while (!self->IsSceneActivationAllowed() || !is_target_active(self->target_scene())) {
        if (!op->TargetScene().IsValid()) {
            // Something else replaced the loaded target: waiting for it would never end.
            KorviDebugExtensions::Warning(
                kChannel, "The target scene " + self->target_scene() + " is gone before it became active");
            break;
        }
        co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    self->Complete();
}

// The caller supplies start, so time spent before this routine also counts towards the animation.
engine::Routine TransitionHandler::SimulatedLoad(std::shared_ptr<TransitionHandler> self, double start,
                                                 void (*then)(TransitionHandler& self)) {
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
    then(*self);
}

// finished_ goes up before Finish, so a Complete reached again from the clean-up returns at once
// and guarded steps stop running.
void TransitionHandler::Complete() {
    if (finished_) return;
    finished_ = true;
    Finish();
}

void TransitionHandler::Stop() {
    const std::shared_ptr<TransitionHandler> active = SceneLoaderBase::GetTransitionHandler();
    if (!active) return;
    Info("Stop transition action");
    active->StopNow();
}

// Goes to Finish directly, not through the virtual Complete, so a subclass's override of Complete
// does not run on a stop. Setting the fade-out to 0 makes Uncover clear the screen at once.
void TransitionHandler::StopNow() {
    const std::shared_ptr<TransitionHandler> keep = weak_from_this().lock();
    finished_ = true;
    if (operation_ && PassesActivationToLoad()) operation_->SetAllowSceneActivation(false);
    fade_out_duration_ = 0.f;
    Finish();
}

void TransitionHandler::Finish() {
    // The loader may drop its reference inside: keep this alive to the end.
    const std::shared_ptr<TransitionHandler> keep = weak_from_this().lock();
    UnsubscribeAds();
    // Complete may be called from inside one of these routines, as LoadTargetScene does, so
    // stopping them can release a reference to this object that the routine held.
    StopRoutines();
    SceneServices::CheckEventSystem();
    if (visible_loading_ui_) ServiceFade::HideLoadingUI();
    // The loader is told after the waits are gone and before the fade-out, so a subscription or
    // routine of this transition cannot act on the next one, and the next switch need not wait for
    // the fade.
    SceneLoaderBase::CompleteTransition(*this);
    Uncover();
}

}  // namespace Korvi::SceneManagement
