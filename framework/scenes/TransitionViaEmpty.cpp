/*
 * Leaves the old scene for an empty one behind the cover, then loads the target. OnCovered starts
 * EmptyScene, which unloads the active scene and hands over to CheckAllOffers; LoadAction supplies
 * the routine for the target. Both routines hold a shared pointer to the handler, so it outlives
 * their waits.
 */
#include "framework/scenes/TransitionViaEmpty.h"

#include <algorithm>
#include <utility>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/ServiceFade.h"
#include "platform/engine/scene/AsyncOperation.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/AsciiText.h"

namespace Korvi::SceneManagement {

TransitionViaEmpty::TransitionViaEmpty(std::string target_scene, float duration)
    : TransitionHandler(std::move(target_scene), duration) {}

void TransitionViaEmpty::PrepareTransition() {
    CoverScreen("Prepare transition via empty");
}

void TransitionViaEmpty::OnCovered() {
    StartLoadingProgress();
    // Stored before EmptyScene starts: after the unload another scene is active, and
    // CheckAllOffers still needs the old name.
    current_scene_ = engine::SceneManager::GetActiveScene().Name();
    StartOwnRoutine(EmptyScene(SharedAs<TransitionViaEmpty>()));
}

engine::Routine TransitionViaEmpty::EmptyScene(std::shared_ptr<TransitionViaEmpty> self) {
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "Load empty scene");
    const std::string none(SceneLoaderBase::none_scene);
    const engine::Scene leaving = engine::SceneManager::GetActiveScene();
    // Already in an empty scene (a via-empty switch was stopped half-way): nothing to leave.
    if (leaving.IsValid() && !engine::EqualsIgnoreCaseAscii(leaving.Name(), none)) {
        if (!engine::SceneManager::GetSceneByName(none).IsValid()) engine::SceneManager::CreateScene(none);
        const std::shared_ptr<engine::AsyncOperation> unload =
            engine::SceneManager::UnloadSceneAsync(leaving);
        // A null operation skips the wait. Unload progress fills the first half: 0.8 is reported
        // as 0.4.
        while (unload && !unload->IsDone()) {
            SceneLoaderBase::ChangeLoadProgress(unload->Progress() * 0.5f);
            co_yield engine::Wait::NextFrame();
            // The handler may have stopped being current during the frame; ending here keeps it
            // from asking the offers.
            if (!self->IsCurrent()) co_return;
        }
    }
    self->CheckAllOffers(self->current_scene_);
}

void TransitionViaEmpty::OnAdsOfferShown() {
    ServiceFade::SetAlpha(0.f);
}

engine::Routine TransitionViaEmpty::LoadAction() {
    return Load(SharedAs<TransitionViaEmpty>());
}

engine::Routine TransitionViaEmpty::Load(std::shared_ptr<TransitionViaEmpty> self) {
    // Restores the cover that OnAdsOfferShown may have cleared.
    ServiceFade::SetAlpha(1.f);
    // Loading continues above the unload's 0.5: progress 0.2 gives 0.7, and 0.8 or more gives 1.
    co_yield LoadTargetScene(
        self, [](float progress) { return std::min(progress * 0.5f + 0.6f, 1.f); },
        [](const std::string& target) { return SceneLoaderBase::IsSceneActive(target); });
}

}  // namespace Korvi::SceneManagement
