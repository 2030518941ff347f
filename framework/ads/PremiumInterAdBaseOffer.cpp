/*
 * Answers a scene change with an interstitial of the promo manager: CanBeShown limits it to the
 * listed scenes, and OnShow runs only once the show routine took the request.
 */
#include "framework/ads/PremiumInterAdBaseOffer.h"

#include "framework/ads/AdsManager.h"
#include "framework/core/AdsInterop.h"
#include "framework/scenes/SceneLoaderBase.h"

namespace Korvi::ADS {

using SceneManagement::OfferReply;
using SceneManagement::SceneLoaderBase;

bool PremiumInterAdBaseOffer::IsEmpty() {
    const SceneManagement::SceneList list = ScenesList();
    // The missing list is tested first, because list->empty() needs a value.
    return !list || list->empty();
}

bool PremiumInterAdBaseOffer::CanBeShown(const std::string& current_scene) {
    if (current_scene == SceneLoaderBase::zero_scene) return false;
    // True means that some ad type is enabled on a mobile platform or in an editor, so this offer
    // stands back.
    if (Core::AdsInterop::AllowAdditionalAd()) return false;
    return SceneManagement::SceneListContains(ScenesList(), current_scene);
}

OfferReply PremiumInterAdBaseOffer::TryShow(const std::string& current_scene,
                                            const std::string& /*target_scene*/) {
    if (!CanBeShown(current_scene)) return OfferReply::Skipped;
    if (!AdsManager::ShowRoutine(AdType::Interstitial, AdsManager::promo())) return OfferReply::Skipped;
    OnShow(current_scene);
    return OfferReply::ShowWithAds;
}

}  // namespace Korvi::ADS
