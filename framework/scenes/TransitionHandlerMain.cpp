/*
 * Runs the default scene change as a chain of callbacks ending in one coroutine. PrepareTransition
 * starts the fade-in, whose callback OnCovered raises the event and asks the offers; from there
 * the base class starts LoadAction. Load holds a shared pointer to the transition, so the object
 * outlives each suspension. After each resume it checks IsCurrent, because the transition may have
 * been stopped or replaced in between.
 */
#include "framework/scenes/TransitionHandlerMain.h"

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

TransitionHandlerMain::TransitionHandlerMain(std::string target_scene, float duration)
    : TransitionHandler(std::move(target_scene), duration) {}

void TransitionHandlerMain::PrepareTransition() {
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "Prepare default transition");
    ServiceFade::FadeScreen(1.f, fade_in_duration_,
                            GuardAs<TransitionHandlerMain>([](auto& t) { t.OnCovered(); }), fade_color_);
}

void TransitionHandlerMain::OnCovered() {
    ScreenObscured();
    // Handlers of the event may stop this transition, and then the offers must not be asked.
    if (!IsCurrent()) return;
    CheckAllOffers(engine::SceneManager::GetActiveScene().Name());
}

engine::Routine TransitionHandlerMain::LoadAction() {
    return Load(std::static_pointer_cast<TransitionHandlerMain>(shared_from_this()));
}

engine::Routine TransitionHandlerMain::Load(std::shared_ptr<TransitionHandlerMain> self) {
    if (self->visible_loading_ui_) ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.01f);
    // Taken before the loadables run, so their time counts towards animation_duration: with 2 s
    // configured and 1.5 s already spent, about 0.5 s is left to wait.
    const double start = engine::Time::UnscaledTime();
    if (self->handle_loadables_) {
        if (auto resources = SceneLoaderBase::LoadResourcesAction())
            co_yield engine::Wait::Run(std::move(resources));
        else
            co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    const std::shared_ptr<engine::AsyncOperation> op = self->RequestTargetLoad();
    // On null, RequestTargetLoad has already reported the error and called Complete.
    if (!op) co_return;
    if (const double left = self->AnimationTimeLeft(start); left > 0.0) {
        co_yield engine::Wait::Realtime(left);
        if (!self->IsCurrent()) co_return;
    }
    while (!op->IsDone()) {
        SceneLoaderBase::ChangeLoadProgress(std::min(op->Progress() + 0.05f, 1.f));
        co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    SceneLoaderBase::ChangeLoadProgress(1.f);
    // Both conditions are read again each frame, so AllowSceneActivation can still release or hold
    // the transition here.
    while (
        !self->IsSceneActivationAllowed() ||
        !engine::EqualsIgnoreCaseAscii(engine::SceneManager::GetActiveScene().Name(), self->target_scene())) {
        if (!op->TargetScene().IsValid()) {
            // Something else replaced the loaded target: waiting for it would never end.
            KorviDebugExtensions::Warning(
                KorviDebug::SceneLoader,
                "The target scene " + self->target_scene() + " is gone before it became active");
            break;
        }
        co_yield engine::Wait::NextFrame();
        if (!self->IsCurrent()) co_return;
    }
    self->Complete();
}

}  // namespace Korvi::SceneManagement
