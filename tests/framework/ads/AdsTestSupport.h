#pragma once
// The ads tests' world: a phone (ads and banners allowed), the ADS channel on, the ad SDK
// stand-in with instant loads and one-second full-screen ads, and counters of the ads manager's
// public events.

#include <gtest/gtest.h>

#include <string>

#include "framework/ads/AdsManager.h"
#include "framework/ads/BaseBannerLifecycle.h"
#include "framework/core/AdsInterop.h"
#include "framework/core/KorviDebug.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/core/FrameworkTestSupport.h"
#include "tests/support/GameScenePlaceholders.h"

namespace adstest {

class AdsFixture : public fwtest::WorldFixture {
protected:
    AdsFixture() {
        game::support::RegisterGameScenePlaceholders();
        engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
        Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::ADS, true);
        adsdk::Behaviour b;
        for (adsdk::FormatBehaviour* f : {&b.banner, &b.interstitial, &b.rewarded}) {
            f->loadLatency = 0.f;
            f->retryDelay = 0.f;
            f->duration = 1.f;
        }
        b.networks = {"Alpha", "Beta"};
        adsdk::StandIn::Configure(b);
        adsdk::GlobalSettings::SetInterstitialInterval(0);
        Count(Korvi::AdsManager::OnInterstitialShown(), interstitialShown);
        Count(Korvi::AdsManager::OnInterstitialClosed(), interstitialClosed);
        Count(Korvi::AdsManager::OnRewardedShown(), rewardedShown);
        Count(Korvi::AdsManager::OnRewardedComplete(), rewardedComplete);
        Count(Korvi::AdsManager::OnRewardedClosed(), rewardedClosed);
        Count(Korvi::AdsManager::OnBannerShown(), bannerShown);
        Count(Korvi::AdsManager::OnBannerHidden(), bannerHidden);
        // Where the application starts; no banner shows here.
        Enter("InitScene");
    }

    // The mediation manager now, initialised, with its first ads loaded.
    void Create() {
        Korvi::AdsManager::CreateManagerNow();
        Tick();
        Tick();
    }
    // Makes `scene` the active scene (a build scene, loaded outside any frame).
    static void Enter(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        engine::SceneManager::RunPendingLoads();
    }
    static engine::KeyValueStore& Store() { return engine::Settings::Store(); }
    static bool BannerOn() {
        auto view = Korvi::AdsManager::bannerView();
        return Korvi::AdsManager::GetBannerVisible() && view && view->IsActive();
    }
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt)
            Tick(dt);
    }

    int interstitialShown = 0, interstitialClosed = 0;
    int rewardedShown = 0, rewardedComplete = 0, rewardedClosed = 0;
    int bannerShown = 0, bannerHidden = 0;

private:
    static void Count(Korvi::SafeEvent<void()>& event, int& counter) {
        event += [&counter] { ++counter; };
    }
};

}  // namespace adstest
