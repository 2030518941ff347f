#pragma once
// SleeplessSceneBaseOffer: an offer that never interrupts a transition but sets the device's
// screen-sleep policy for the scene being entered: never sleep in the scenes of its ScenesList(),
// a 60-second timeout elsewhere. IsNeverSleepScreen() true keeps the screen awake for the whole run
// (the offer is then not registered).

#include <string>

#include "framework/scenes/ISceneOffer.h"

namespace Korvi::SceneManagement {

class SleeplessSceneBaseOffer : public ISceneOffer {
public:
    static constexpr int kSleepTimeoutSeconds = 60;

    int priority() override { return OfferPriority::Sleepless; }
    std::string OfferScene() override { return {}; }
    bool IsEmpty() override;
    // False (after restoring the 60-second timeout) once the scene set is empty.
    bool IsValid() override;
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;

    virtual bool IsNeverSleepScreen() { return false; }
    virtual bool IsNotSleep(const std::string& target_scene);

    // Never sleep when true, else a 60-second timeout.
    static void SetNeverSleep(bool neverSleep);
    static void SetSleepTimeout(bool neverSleep) { SetNeverSleep(neverSleep); }
};

}  // namespace Korvi::SceneManagement
