#pragma once
// SimulationTransitionOffersHandler (SceneLoaderBase::SimulateTransition(name, on_screen_obscured)):
// a simulated transition that asks the scene offers as for leaving the pseudo-scene `name`. An
// offer that redirects gets its scene loaded on top of the current one, made active and uncovered
// while this transition stays active; when the offer completes (CompleteOffer) the screen is
// covered again, the offer scene unloaded, the original scene made active again, the screen event
// "LogScreen" sent with `name`, and the transition completes and calls on_screen_obscured.

#include <memory>
#include <string>

#include "framework/core/Callback.h"
#include "framework/scenes/TransitionHandler.h"
#include "platform/engine/scene/Scene.h"

namespace Korvi::SceneManagement {

class SimulationTransitionOffersHandler : public TransitionHandler {
public:
    SimulationTransitionOffersHandler(std::string name, Action on_screen_obscured, float duration = -1.f);

    void CompleteOffer(const std::shared_ptr<ISceneOffer>& offer) override;

    const std::string& transition_name() const { return transition_name_; }
    // An offer scene is shown (between its activation and CompleteOffer).
    bool IsOfferSceneShown() const { return offerShown_; }

protected:
    void PrepareTransition() override;
    void OnCovered() override;
    engine::Routine LoadAction() override;

private:
    static engine::Routine OfferScene(std::shared_ptr<SimulationTransitionOffersHandler> self);
    static engine::Routine Load(std::shared_ptr<SimulationTransitionOffersHandler> self);
    void ShowOfferScene();

    std::string transition_name_;
    Action screen_changed_;
    engine::Scene original_scene_;
    bool offerShown_ = false;
};

}  // namespace Korvi::SceneManagement
