#pragma once
// InterstitialAdsBaseOffer: the scene offer that shows an interstitial of the main mediation
// manager while a transition has the screen covered, on every scene change except out of
// "InitScene" and out of the scenes of its exclusion list. An application derives it to name
// those scenes (ScenesList(); none: no exclusions).
//
// The ads manager's show routine decides: no ad while another full-screen ad is on screen (the
// offer still answers ShowWithAds, the request counts as handled), none without a ready ad, and
// the SDK's own interstitial interval. Registered offers are shared objects (std::make_shared).

#include <string>

#include "framework/scenes/ISceneOffer.h"

namespace Korvi::ADS::Core {

class InterstitialAdsBaseOffer : public SceneManagement::ISceneOffer {
public:
    static constexpr int kPriority = -300;

    bool IsEmpty() override { return false; }
    bool IsValid() override { return true; }
    int priority() override { return kPriority; }
    // ShowWithAds when CanBeShown(current_scene) and the show routine took the request (OnShow
    // ran); otherwise Skipped.
    SceneManagement::OfferReply TryShow(const std::string& current_scene,
                                        const std::string& target_scene) override;
    // The scenes left without an interstitial; std::nullopt for none.
    SceneManagement::SceneList ScenesList() override = 0;
    std::string OfferScene() override { return {}; }

    // False in "InitScene" and in the scenes of ScenesList().
    virtual bool CanBeShown(const std::string& current_scene);
    // Called after the interstitial was requested.
    virtual void OnShow(const std::string& /*current_scene*/) {}
};

}  // namespace Korvi::ADS::Core
