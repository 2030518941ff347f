/*
 * Supplies a fixture that owns a world and moves its time forward only when a test asks, so that
 * loads, countdowns and callbacks happen at known frames. A test typically builds a manager, ticks
 * one more frame for the first loads, and then attaches the recorder, which keeps those first
 * loads out of the list. Callbacks append lines to that list, and tests compare it whole or count
 * single lines.
 */
#pragma once
// A world for the ad SDK tests, driven by hand, with helpers that record callbacks in order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdSdk.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"

namespace adstest {

class SdkFixture : public ::testing::Test {
protected:
    // The scope is built from the world, so world_ has to stay declared before scope_: members are
    // built in declaration order and destroyed in reverse.
    SdkFixture() : world_({.name = "ads", .persistentSettings = false}), scope_(world_) {
        if (engine::LogSink* sink = engine::CurrentLogSink()) sink->SetConsoleLevel(engine::LogLevel::None);
    }

    // Frames of `dt` unscaled seconds until `seconds` have passed.
    void Run(float seconds, float dt = 0.05f) {
        // The 1e-4 margin absorbs rounding in the running sum, which could otherwise add a tick:
        // 0.5 seconds at 0.05 is meant to give 10. Steps are whole, so 0.12 seconds ticks 3 times
        // and zero seconds not at all.
        for (float t = 0.f; t < seconds - 1e-4f; t += dt)
            world_.Tick(dt);
    }
    void Frame(float dt = 0.02f) { world_.Tick(dt); }

    // A manager built with `formats` that has initialised.
    std::shared_ptr<adsdk::MediationManager> Manager(adsdk::AdFormat formats, int index = 0) {
        auto manager =
            adsdk::ManagerBuilder().WithEnabledFormats(formats).WithManagerIdAtIndex(index).Initialize();
        // With no initialisation latency this frame completes it; loads report on a later one, so
        // callers tick again before they expect an ad.
        Frame();
        return manager;
    }

    // Every callback of a manager as "<event>" lines, in order.
    void Record(adsdk::MediationManager& m) {
        // The lambdas hold the fixture's pointer, so it must outlive the callbacks. Recording one
        // manager twice would list its events twice.
        m.OnInterstitialAdLoaded.Add(std::function<void()>([this] { events.push_back("inter:loaded"); }));
        // Load failures are listed by the error's name, show failures below by the message text
        // they carry.
        m.OnInterstitialAdFailedToLoad.Add(std::function<void(adsdk::AdError)>([this](adsdk::AdError e) {
            events.push_back("inter:load-failed:" + std::string(adsdk::AdErrorName(e)));
        }));
        m.OnInterstitialAdShowed.Add(std::function<void(const adsdk::ImpressionData&)>(
            [this](const adsdk::ImpressionData& d) { events.push_back("inter:showed:" + d.network); }));
        m.OnInterstitialAdFailedToShow.Add(std::function<void(const std::string&)>(
            [this](const std::string& e) { events.push_back("inter:show-failed:" + e); }));
        m.OnInterstitialAdClosed.Add(std::function<void()>([this] { events.push_back("inter:closed"); }));
        m.OnInterstitialAdClicked.Add(std::function<void()>([this] { events.push_back("inter:clicked"); }));
        m.OnRewardedAdLoaded.Add(std::function<void()>([this] { events.push_back("rew:loaded"); }));
        m.OnRewardedAdFailedToLoad.Add(std::function<void(adsdk::AdError)>([this](adsdk::AdError e) {
            events.push_back("rew:load-failed:" + std::string(adsdk::AdErrorName(e)));
        }));
        m.OnRewardedAdShowed.Add(std::function<void(const adsdk::ImpressionData&)>(
            [this](const adsdk::ImpressionData& d) { events.push_back("rew:showed:" + d.network); }));
        m.OnRewardedAdFailedToShow.Add(std::function<void(const std::string&)>(
            [this](const std::string& e) { events.push_back("rew:show-failed:" + e); }));
        m.OnRewardedAdCompleted.Add(std::function<void()>([this] { events.push_back("rew:completed"); }));
        m.OnRewardedAdClosed.Add(std::function<void()>([this] { events.push_back("rew:closed"); }));
    }

    // Compares whole lines, so a show failure is found only by its full message; a prefix gives 0.
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event;
        return n;
    }

    engine::World world_;
    engine::WorldScope scope_;
    std::vector<std::string> events;
};

}  // namespace adstest
