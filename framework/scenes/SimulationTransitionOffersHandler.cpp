/*
 * Drives a simulated transition that may pause on an offer scene. With the screen covered, the
 * reply from CheckAllOffers picks the path: wait for ads, show the offer, or continue. On the
 * offer path OfferScene activates the loaded scene, uncovers it and ends; CompleteOffer later
 * covers the screen again and resumes with ContinueLoad. Load then removes an offer scene if one
 * is loaded, restores the active scene and completes. The members original_scene_ and offerShown_
 * and the target scene carry the state between these steps.
 */
#include "framework/scenes/SimulationTransitionOffersHandler.h"

#include <utility>
#include <vector>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SceneServices.h"
#include "framework/scenes/ServiceFade.h"
#include "framework/scenes/SimulationTransitionHandler.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/AsyncOperation.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/AsciiText.h"

namespace Korvi::SceneManagement {

namespace {

void Info(const std::string& message) {
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, message);
}

// Only one listener may stay active: the offer scene's first one is switched off.
void DisableFirstAudioListener(engine::Scene scene) {
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        if (auto* listener = root->GetComponentInChildren<engine::AudioListener>(true)) {
            listener->SetEnabled(false);
            return;
        }
    }
}

}  // namespace

// The base class is initialised before the members, so it reads name while the string is still
// intact; only then is name moved into transition_name_.
SimulationTransitionOffersHandler::SimulationTransitionOffersHandler(std::string name,
                                                                     Action on_screen_obscured,
                                                                     float duration)
    : TransitionHandler(name, duration),
      transition_name_(std::move(name)),
      screen_changed_(std::move(on_screen_obscured)) {
    visible_loading_ui_ = false;
    fade_color_ = engine::Color::Black();
}

void SimulationTransitionOffersHandler::PrepareTransition() {
    CoverScreen("Prepare simulation transition without change scene");
}

void SimulationTransitionOffersHandler::OnCovered() {
    // Recorded before an offer scene can become active, because Load needs it to switch back
    // afterwards.
    original_scene_ = engine::SceneManager::GetActiveScene();
    const OfferReply reply = SceneLoaderBase::CheckAllOffers(
        transition_name_, std::string(SceneLoaderBase::transition_simulation));
    // Asking the offers runs their own code, so this transition may no longer be the current one
    // when the reply arrives; the reply is then dropped.
    if (!IsCurrent()) return;
    switch (reply) {
        case OfferReply::ShowWithAds:
            WaitForAdsHidden();
            break;
        case OfferReply::ShownNoAds:
            ShowOfferScene();
            break;
        default:
            ContinueLoad();
            break;
    }
}

void SimulationTransitionOffersHandler::ShowOfferScene() {
    if (visible_loading_ui_) ServiceFade::ShowLoadingUI();
    Info("Load Offer scene: " + target_scene());
    std::shared_ptr<engine::AsyncOperation> op;
    // A target that is not in the build leaves op null, and the transition continues without an
    // offer. offerShown_ then stays false, so a stray CompleteOffer is ignored.
    if (engine::SceneManager::BuildIndexOf(target_scene()) >= 0)
        op = engine::SceneManager::LoadSceneAsync(target_scene(), engine::LoadSceneMode::Additive);
    if (!op) {
        ContinueLoad();
        return;
    }
    SetOperation(op);
    StartOwnRoutine(OfferScene(SharedAs<SimulationTransitionOffersHandler>()));
}

engine::Routine SimulationTransitionOffersHandler::OfferScene(
    std::shared_ptr<SimulationTransitionOffersHandler> self) {
    if (self->animation_duration_ > 0.f) {
        co_yield engine::Wait::Realtime(self->animation_duration_);
        // Another transition can take over while the routine is suspended, so currency is checked
        // again after each wait before any scene or fade is touched.
        if (!self->IsCurrent()) co_return;
    }
    const std::shared_ptr<engine::AsyncOperation> op = self->operation();
    while (op && !op->IsDone()) {
        co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    const engine::Scene offer = op ? op->TargetScene() : engine::Scene();
    if (offer.IsLoaded()) {
        DisableFirstAudioListener(offer);
        engine::SceneManager::SetActiveScene(offer);
    }
    ServiceFade::HideLoadingUI();
    self->ForgetLoadAction();
    // Set before uncovering, so that a CompleteOffer arriving from then on is accepted.
    self->offerShown_ = true;
    self->Uncover();
    SceneServices::CheckEventSystem();
}

void SimulationTransitionOffersHandler::CompleteOffer(const std::shared_ptr<ISceneOffer>& /*offer*/) {
    if (!IsCurrent()) return;
    if (!offerShown_) {
        Info("Complete offer ignored: no offer scene is shown");
        return;
    }
    // Cleared before covering, so a second call for the same offer stops at the check above and
    // the load is not continued twice.
    offerShown_ = false;
    Info("Complete offer");
    Cover(GuardAs<SimulationTransitionOffersHandler>([](auto& t) { t.ContinueLoad(); }));
}

engine::Routine SimulationTransitionOffersHandler::LoadAction() {
    return Load(SharedAs<SimulationTransitionOffersHandler>());
}

engine::Routine SimulationTransitionOffersHandler::Load(
    std::shared_ptr<SimulationTransitionOffersHandler> self) {
    const double start = engine::Time::UnscaledTime();
    // A target that differs from the transition's own name means an offer redirected it. For
    // example, with the name "Menu" and the target "Promo", "Promo" is unloaded and the original
    // scene reactivated; with the target "menu" the names match, as ASCII case is ignored, and the
    // block is skipped. If the offer scene never loaded, unload is null and the loop does not run.
    if (!engine::EqualsIgnoreCaseAscii(self->target_scene(), self->transition_name_)) {
        const engine::Scene offer = engine::SceneManager::GetSceneByName(self->target_scene());
        const std::shared_ptr<engine::AsyncOperation> unload =
            offer.IsLoaded() ? engine::SceneManager::UnloadSceneAsync(offer) : nullptr;
        while (unload && !unload->IsDone()) {
            co_yield engine::Wait::NextFrame();
            if (!self->IsCurrent()) co_return;
        }
        // The engine picks some loaded scene as active; the one the player came from it must be.
        if (self->original_scene_.IsLoaded()) engine::SceneManager::SetActiveScene(self->original_scene_);
    }
    // Puts the pseudo-scene name back as the target, so the rest of the transition no longer
    // refers to the offer scene. The start time was taken before the unload, so the time spent
    // unloading lies after it.
    self->SetTargetInternal(self->transition_name_);
    co_yield SimulatedLoad(self, start, [](TransitionHandler& done) {
        auto& simulation = static_cast<SimulationTransitionOffersHandler&>(done);
        SceneServices::LogScreen(simulation.transition_name_);
        simulation.Complete();
        CallScreenChanged(simulation.screen_changed_);
    });
}

}  // namespace Korvi::SceneManagement
