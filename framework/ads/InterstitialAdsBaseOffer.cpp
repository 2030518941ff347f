/*
 * Answers a scene change with an interstitial: CanBeShown filters on the scene being left, the
 * show routine decides next, and OnShow runs only after both agree.
 */
#include "framework/ads/InterstitialAdsBaseOffer.h"

#include "framework/ads/AdsManager.h"
#include "framework/scenes/SceneLoaderBase.h"

namespace Korvi::ADS::Core {

using SceneManagement::OfferReply;
using SceneManagement::SceneLoaderBase;

bool InterstitialAdsBaseOffer::CanBeShown(const std::string& current_scene) {
    if (current_scene == SceneLoaderBase::zero_scene) return false;
    const SceneManagement::SceneList list = ScenesList();
    return !SceneManagement::SceneListContains(list, current_scene);
}

OfferReply InterstitialAdsBaseOffer::TryShow(const std::string& current_scene,
                                             const std::string& /*target_scene*/) {
    if (!CanBeShown(current_scene)) return OfferReply::Skipped;
    // A refused request returns before OnShow, so an override of OnShow can rely on the request
    // having been accepted.
    if (!AdsManager::ShowRoutine(AdType::Interstitial, AdsManager::current())) return OfferReply::Skipped;
    OnShow(current_scene);
    return OfferReply::ShowWithAds;
}

}  // namespace Korvi::ADS::Core
