#pragma once
// The SDK's per-world runtime, internal to platform/ads: the global settings, the managers by
// identifier, the callbacks scheduled for the SDK's step, the full-screen ad on screen, the
// counters and the overlay. Public code goes through GlobalSettings, ManagerBuilder, StandIn.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/ImpressionData.h"
#include "platform/ads/StandIn.h"
#include "platform/ads/Tunables.h"

namespace adsdk {
class MediationManager;
}

namespace adsdk::detail {

struct FullscreenSession {
    std::weak_ptr<MediationManager> manager;
    AdType type = AdType::None;
    std::string network;
    bool lastPage = false;
    // Unscaled time of the show and the ad's length in unscaled seconds.
    double start = 0.0;
    float duration = 0.f;
    bool opened = false;
    bool completed = false;
    bool closeRequested = false;
};

struct Runtime {
    Behaviour behaviour;

    int interstitialInterval = tunables::kInterstitialIntervalSeconds;
    double intervalStart = -std::numeric_limits<double>::infinity();
    bool callbacksOnMainThread = false;
    bool allowInterstitialWhenCostLower = false;
    bool debugMode = false;
    Audience audience = Audience::Undefined;
    ConsentStatus consent = ConsentStatus::Undefined;
    bool mutedAdSounds = false;
    int bannerRefreshInterval = tunables::kBannerRefreshSeconds;

    std::map<std::string, std::shared_ptr<MediationManager>> managers;

    struct Task {
        double due;
        std::uint64_t sequence;
        std::function<void()> call;
    };
    std::vector<Task> tasks;
    std::uint64_t nextSequence = 0;

    std::optional<FullscreenSession> fullscreen;

    int impressions = 0;
    double lifetimeRevenue = 0.0;
    int debuggerOpens = 0;
    // Fills per AdType value, to serve the networks in turn.
    int served[5] = {0, 0, 0, 0, 0};

    AdOverlay overlay;
};

// The current world's runtime; the first use hooks the SDK's step into the world's frame.
Runtime& Rt();
// The runtime when it exists.
Runtime* TryRt();
// Unscaled seconds of the current world.
double Now();
// Runs `call` at the first SDK step at least `delaySeconds` of unscaled time from now (in the
// order of scheduling among equal due times). A call that throws is logged.
void Schedule(float delaySeconds, std::function<void()> call);
// Request n (from 0) is hit by a rate spread evenly (see StandIn.h).
bool EvenlyHits(double rate, int n);
const FormatBehaviour& BehaviourOf(AdType type);
// The network that fills the next load of `type`.
std::string NextNetwork(AdType type);
// Counts an impression and returns its data.
ImpressionData RecordImpression(AdType type, const std::string& managerId, const std::string& network);
// The device has no internet connection.
bool Offline();
// SDK debug lines (only in debug mode).
void DebugLog(const std::string& line);
// Seconds left of the interstitial interval.
double IntervalLeft();

}  // namespace adsdk::detail
