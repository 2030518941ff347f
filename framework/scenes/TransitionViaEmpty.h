#pragma once
// TransitionViaEmpty (SceneLoaderBase::SwitchViaEmpty): like the default transition, but behind the
// cover it first switches to an empty scene "None" and unloads the scene being left, so that the
// old scene is gone before the offers are asked and the target loads. An ad offer shows over the
// empty scene (the cover is cleared while the ad is up).

#include <memory>
#include <string>

#include "framework/scenes/TransitionHandler.h"

namespace Korvi::SceneManagement {

class TransitionViaEmpty : public TransitionHandler {
public:
    explicit TransitionViaEmpty(std::string target_scene, float duration = -1.f);

    // The scene being left, known once the screen is covered.
    const std::string& current_scene() const { return current_scene_; }

protected:
    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    void OnCovered() override;
    void OnAdsOfferShown() override;
    bool PassesActivationToLoad() const override { return true; }

private:
    static engine::Routine EmptyScene(std::shared_ptr<TransitionViaEmpty> self);
    static engine::Routine Load(std::shared_ptr<TransitionViaEmpty> self);

    std::string current_scene_;
};

}  // namespace Korvi::SceneManagement
