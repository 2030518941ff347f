/*
 * Carries out the ordinary scene change: the base class sequences it, while the hooks here cover
 * the screen, ask the offers as for leaving the active scene and load the target behind the cover.
 */
#include "framework/scenes/TransitionHandlerMain.h"

#include <algorithm>
#include <utility>

#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/AsciiText.h"

namespace Korvi::SceneManagement {

TransitionHandlerMain::TransitionHandlerMain(std::string target_scene, float duration)
    : TransitionHandler(std::move(target_scene), duration) {}

void TransitionHandlerMain::PrepareTransition() {
    CoverScreen("Prepare default transition");
}

void TransitionHandlerMain::OnCovered() {
    CheckAllOffers(engine::SceneManager::GetActiveScene().Name());
}

engine::Routine TransitionHandlerMain::LoadAction() {
    return Load(SharedAs<TransitionHandlerMain>());
}

engine::Routine TransitionHandlerMain::Load(std::shared_ptr<TransitionHandlerMain> self) {
    self->StartLoadingProgress();
    // The progress shown runs 0.05 ahead of the load and is capped: 0.5 is reported as 0.55, 0.97
    // as 1.
    co_yield LoadTargetScene(
        self, [](float progress) { return std::min(progress + 0.05f, 1.f); },
        [](const std::string& target) {
            return engine::EqualsIgnoreCaseAscii(engine::SceneManager::GetActiveScene().Name(), target);
        });
}

}  // namespace Korvi::SceneManagement
