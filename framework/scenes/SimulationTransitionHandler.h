#pragma once
// SimulationTransitionHandler (SceneLoaderBase::SimulateTransition(on_screen_obscured, show_ads)):
// fades out and back in without changing the scene. In the dark it may ask the caller to show an
// ad and waits until the ad is hidden, runs the pending loadables, then completes and calls
// on_screen_obscured as the screen starts to uncover. Its target reads "Simulation-Scene".

#include <memory>

#include "framework/core/Callback.h"
#include "framework/scenes/TransitionHandler.h"

namespace Korvi::SceneManagement {

class SimulationTransitionHandler : public TransitionHandler {
public:
    // `show_ads` may be empty (no ad); `duration` negative: the project's transition_duration.
    SimulationTransitionHandler(Action on_screen_obscured, Action show_ads, float duration = -1.f);

protected:
    void PrepareTransition() override;
    void OnCovered() override;
    engine::Routine LoadAction() override;

private:
    static engine::Routine Load(std::shared_ptr<SimulationTransitionHandler> self);

    Action show_ads_;
    Action screen_changed_;
};

// Calls a simulated transition's screen-changed callback, logging a failure on the SceneLoader
// channel ("On Screen Changed"): the transition has completed already.
void CallScreenChanged(const Action& screen_changed);

}  // namespace Korvi::SceneManagement
