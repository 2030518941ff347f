/*
 * Changes scene by way of an empty one, using two coroutines in sequence. OnCovered records the
 * name of the scene being left and starts EmptyScene, which unloads that scene and then asks the
 * offers; their outcome leads to Load through the base class. Both coroutines hold the transition
 * by shared pointer and leave after a resume if it is no longer current. Progress is reported in
 * two stretches, up to 0.5 for the unload and from 0.6 for the load.
 */
#include "framework/scenes/TransitionViaEmpty.h"

#include <algorithm>
#include <utility>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/ServiceFade.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/AsyncOperation.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/AsciiText.h"

namespace Korvi::SceneManagement {

TransitionViaEmpty::TransitionViaEmpty(std::string target_scene, float duration)
    : TransitionHandler(std::move(target_scene), duration) {}

void TransitionViaEmpty::PrepareTransition() {
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "Prepare transition via empty");
    ServiceFade::FadeScreen(1.f, fade_in_duration_,
                            GuardAs<TransitionViaEmpty>([](auto& t) { t.OnCovered(); }), fade_color_);
}

void TransitionViaEmpty::OnCovered() {
    ScreenObscured();
    if (!IsCurrent()) return;
    if (visible_loading_ui_) ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.01f);
    // Must be read before EmptyScene runs: afterwards the active scene may be the empty one, and
    // the offers need the name of the scene that was left.
    current_scene_ = engine::SceneManager::GetActiveScene().Name();
    StartOwnRoutine(EmptyScene(std::static_pointer_cast<TransitionViaEmpty>(shared_from_this())));
}

engine::Routine TransitionViaEmpty::EmptyScene(std::shared_ptr<TransitionViaEmpty> self) {
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "Load empty scene");
    const std::string none(SceneLoaderBase::none_scene);
    const engine::Scene leaving = engine::SceneManager::GetActiveScene();
    // Already in an empty scene (a via-empty switch was stopped half-way): nothing to leave.
    if (leaving.IsValid() && !engine::EqualsIgnoreCaseAscii(leaving.Name(), none)) {
        // Created before the unload begins, so another scene exists while the old one goes. An
        // existing empty scene is reused.
        if (!engine::SceneManager::GetSceneByName(none).IsValid()) engine::SceneManager::CreateScene(none);
        const std::shared_ptr<engine::AsyncOperation> unload =
            engine::SceneManager::UnloadSceneAsync(leaving);
        // A null operation skips the wait and goes straight to the offers.
        while (unload && !unload->IsDone()) {
            SceneLoaderBase::ChangeLoadProgress(unload->Progress() * 0.5f);
            co_yield engine::Wait::NextFrame();
            if (!self->IsCurrent()) co_return;
        }
    }
    self->CheckAllOffers(self->current_scene_);
}

void TransitionViaEmpty::OnAdsOfferShown() {
    // Clears the cover for the ad; Load sets it back to opaque before any loading starts.
    ServiceFade::SetAlpha(0.f);
}

engine::Routine TransitionViaEmpty::LoadAction() {
    return Load(std::static_pointer_cast<TransitionViaEmpty>(shared_from_this()));
}

engine::Routine TransitionViaEmpty::Load(std::shared_ptr<TransitionViaEmpty> self) {
    ServiceFade::SetAlpha(1.f);
    // The clock starts after the unload and any wait for an ad, so neither shortens
    // animation_duration.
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
    if (const double left = self->AnimationTimeLeft(start); left > 0.0) {
        co_yield engine::Wait::Realtime(left);
        if (!self->IsCurrent()) co_return;
    }
    while (!op->IsDone()) {
        // Continues above the unload's range: load progress 0.2 gives 0.7, and from 0.8 on the sum
        // is held at 1.
        SceneLoaderBase::ChangeLoadProgress(std::min(op->Progress() * 0.5f + 0.6f, 1.f));
        co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    SceneLoaderBase::ChangeLoadProgress(1.f);
    while (!self->IsSceneActivationAllowed() || !SceneLoaderBase::IsSceneActive(self->target_scene())) {
        if (!op->TargetScene().IsValid()) {
            KorviDebugExtensions::Warning(
                KorviDebug::SceneLoader,
                "The target scene " + self->target_scene() + " is gone before it became active");
            // Leaves only the waiting loop, so Complete still runs and the screen is uncovered.
            break;
        }
        co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    self->Complete();
}

}  // namespace Korvi::SceneManagement
