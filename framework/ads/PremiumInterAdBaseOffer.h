#pragma once
// PremiumInterAdBaseOffer: the interstitial offer for when ads are switched off. It shows an
// interstitial of the ads manager's second mediation manager (promo(), created only when no ad
// type is enabled and the SDK has a second manager identifier) after the scenes of its inclusion
// list. While ads are enabled it never shows, so it and InterstitialAdsBaseOffer exclude each
// other: at most one interstitial per scene change. Without a promo manager it skips.
//
// An empty or missing list makes the offer empty (it is then never registered).

#include <string>

#include "framework/scenes/ISceneOffer.h"

namespace Korvi::ADS {

class PremiumInterAdBaseOffer : public SceneManagement::ISceneOffer {
public:
    static constexpr int kPriority = -290;

    bool IsEmpty() override;
    bool IsValid() override { return true; }
    int priority() override { return kPriority; }
    SceneManagement::OfferReply TryShow(const std::string& current_scene,
                                        const std::string& target_scene) override;
    // The scenes after which an interstitial is shown.
    SceneManagement::SceneList ScenesList() override = 0;
    std::string OfferScene() override { return {}; }

    // False in "InitScene", while ads are enabled, and outside the scenes of ScenesList().
    virtual bool CanBeShown(const std::string& current_scene);
    virtual void OnShow(const std::string& /*current_scene*/) {}
};

}  // namespace Korvi::ADS
