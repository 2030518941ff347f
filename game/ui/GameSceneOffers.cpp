/*
 * Turns the game's scene sets into the lists that the framework's scene offers ask for, and
 * overrides where the small banner may show and sit. The marks and the hook are namespace-scope
 * objects that register themselves from their constructors during static initialization. A
 * reference to LinkGameHooks from outside pulls this object file, and so those objects, out of a
 * static library.
 */
#include "game/ui/GameSceneOffers.h"

#include <vector>

#include "framework/ads/AdsManager.h"
#include "framework/core/AwakeStatic.h"

namespace game {

namespace {

// The set yields the names sorted and without duplicates; an empty set yields an empty list.
Korvi::SceneManagement::SceneList ToList(const std::set<std::string>& scenes) {
    return std::vector<std::string>(scenes.begin(), scenes.end());
}

const Korvi::SceneManagement::InitializeSceneOffer<InterstitialAdsOffer> g_interstitialMark;
const Korvi::SceneManagement::InitializeSceneOffer<PremiumInterAdOffer> g_premiumMark;
const Korvi::SceneManagement::InitializeSceneOffer<SleeplessSceneOffer> g_sleeplessMark;

// The gate (AwakeStaticHook) comes first; the new lifecycle takes over the default one's state.
const Korvi::AwakeStaticHook g_bannerLifecycle(
    Korvi::StartupOrder::SmallBannerLifecycle, "SmallBannerLifecycle",
    [] { Korvi::ADS::Core::BaseBannerLifecycle::Create<Korvi::ADS::SmallBannerLifecycle>(); });

}  // namespace

void LinkGameHooks() {
    Korvi::AdsManager::Link();
}

Korvi::SceneManagement::SceneList InterstitialAdsOffer::ScenesList() {
    return ToList(not_allowed_interstitial);
}

Korvi::SceneManagement::SceneList PremiumInterAdOffer::ScenesList() {
    return ToList(showInterAfterScenes);
}

Korvi::SceneManagement::SceneList SleeplessSceneOffer::ScenesList() {
    return ToList(slepless_scenes);
}

}  // namespace game

namespace Korvi::ADS {

bool SmallBannerLifecycle::IsVisibleOnScene(const std::string& scene_name) {
    // The game's own list can only forbid; for other scenes the base class decides.
    if (not_allowed_scenes.contains(scene_name)) return false;
    return SmallBannerAdLifecycle::IsVisibleOnScene(scene_name);
}

AdPosition SmallBannerLifecycle::GetPositionOnScene(const std::string& scene_name) {
    // A lookup with operator[] would insert a default position for each scene asked about, so find
    // is used.
    const auto it = position_override_scenes.find(scene_name);
    if (it != position_override_scenes.end()) return it->second;
    return SmallBannerAdLifecycle::GetPositionOnScene(scene_name);
}

}  // namespace Korvi::ADS
