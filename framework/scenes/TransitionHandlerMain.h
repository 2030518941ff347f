#pragma once
// TransitionHandlerMain: the default transition (SceneLoaderBase::SwitchToScene). Covers the
// screen, raises the screen-obscured event, asks the scene offers as for leaving the active scene,
// runs the pending loadables, loads the target replacing the loaded scenes (reporting progress 0.01,
// then load progress + 0.05 each frame, then 1), waits until activation is allowed and the target
// is active, and uncovers the screen. When an offer redirected it, it loads and shows the offer
// scene instead; the first target waits in SceneLoaderBase's suspended scene.

#include <memory>
#include <string>

#include "framework/scenes/TransitionHandler.h"

namespace Korvi::SceneManagement {

class TransitionHandlerMain : public TransitionHandler {
public:
    // `duration` seconds for both fades; negative: the project's transition_duration.
    explicit TransitionHandlerMain(std::string target_scene, float duration = -1.f);

protected:
    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    void OnCovered() override;
    bool PassesActivationToLoad() const override { return true; }

private:
    static engine::Routine Load(std::shared_ptr<TransitionHandlerMain> self);
};

}  // namespace Korvi::SceneManagement
