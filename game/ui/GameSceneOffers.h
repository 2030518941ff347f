#pragma once
// The game's configuration of the framework's scene offers and banner: which scene changes may
// show an interstitial (every one except out of "RateMeScene"), the ads-off interstitial and the
// keep-awake offer (both with empty lists, so never registered), and the banner lifecycle that
// keeps the small banner out of the listed scenes.
//
// The offers are marked for automatic registration and the lifecycle is created by a start-up
// hook; both are static registrations, so an application calls LinkGameHooks() once to have
// them (and the ads manager's own start-up hook) linked in.

#include <map>
#include <set>
#include <string>

#include "framework/ads/InterstitialAdsBaseOffer.h"
#include "framework/ads/PremiumInterAdBaseOffer.h"
#include "framework/ads/SmallBannerAdLifecycle.h"
#include "framework/scenes/SleeplessSceneBaseOffer.h"

namespace game {

// Links the offer marks, the banner lifecycle's start-up hook and the ads manager's start-up
// hook into the application. Does nothing else.
void LinkGameHooks();

// Every scene change may show an interstitial, except when leaving the scenes listed here.
class InterstitialAdsOffer final : public Korvi::ADS::Core::InterstitialAdsBaseOffer {
public:
    std::set<std::string> not_allowed_interstitial{"RateMeScene"};
    Korvi::SceneManagement::SceneList ScenesList() override;
};

// With ads switched off, an interstitial of the second manager after these scenes (none).
class PremiumInterAdOffer final : public Korvi::ADS::PremiumInterAdBaseOffer {
public:
    std::set<std::string> showInterAfterScenes;
    Korvi::SceneManagement::SceneList ScenesList() override;
};

// Scenes in which the screen never sleeps (none).
class SleeplessSceneOffer final : public Korvi::SceneManagement::SleeplessSceneBaseOffer {
public:
    std::set<std::string> slepless_scenes;
    Korvi::SceneManagement::SceneList ScenesList() override;
};

}  // namespace game

namespace Korvi::ADS {

// The game's banner lifecycle: no banner in the listed scenes (unless a command of that scene
// forces it), and a per-scene position where one is listed. Replaces the default lifecycle at
// start-up (StartupOrder::SmallBannerLifecycle).
class SmallBannerLifecycle : public Core::SmallBannerAdLifecycle {
public:
    std::set<std::string> not_allowed_scenes{"RateMeScene", "Squid_Game", "Desert", "Land"};
    std::map<std::string, AdPosition> position_override_scenes;

    bool IsVisibleOnScene(const std::string& scene_name) override;
    AdPosition GetPositionOnScene(const std::string& scene_name) override;
};

}  // namespace Korvi::ADS
