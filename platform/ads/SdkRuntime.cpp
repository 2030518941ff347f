/*
 * Keeps one Runtime per world and provides what the SDK shares: the clock, the task queue, the
 * network rotation, the impression totals and the interstitial interval. Rt creates the runtime on
 * first use and ties it to the world's frame, while TryRt only looks it up. Schedule fills the
 * queue that StandIn::Step, called by that frame hook, empties.
 */
#include "platform/ads/SdkRuntime.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/ads/BannerView.h"
#include "platform/ads/MediationManager.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace adsdk::detail {

namespace {

engine::WorldLocal<Runtime> g_runtime;

// Kept apart from the runtime so that the frame hook is added once per world.
struct Hooked {
    bool done = false;
};
engine::WorldLocal<Hooked> g_hooked;

// After the routines have resumed: callbacks reach the application at one fixed point of the
// frame, after its updates.
constexpr int kStepOrder = 50;

// Without a world the flag stays false, so the next Rt call tries again; once it is set, neither
// hook is added a second time.
void HookIntoWorld() {
    Hooked& hooked = g_hooked.Get();
    if (hooked.done) return;
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::Log::Error("Ad SDK: no world runs on this thread; callbacks will not be delivered");
        return;
    }
    hooked.done = true;
    world->AddStageHook(
        engine::FrameStage::Routines, [] { StandIn::Step(); }, kStepOrder);
    world->applicationPause.Add(std::function<void(bool)>([](bool paused) {
        Runtime* rt = TryRt();
        if (paused || !rt) return;
        // The copy keeps each manager alive through its call and the loop intact if a resume
        // changes the runtime's map.
        const auto managers = rt->managers;
        for (const auto& [id, manager] : managers)
            manager->OnApplicationResumed();
    }));
}

}  // namespace

Runtime& Rt() {
    Runtime& rt = g_runtime.Get();
    HookIntoWorld();
    return rt;
}

Runtime* TryRt() {
    return g_runtime.TryGet();
}

double Now() {
    return engine::World::Current() ? engine::Time::UnscaledTime() : 0.0;
}

void Schedule(float delaySeconds, std::function<void()> call) {
    Runtime& rt = Rt();
    // A negative, NaN or infinite delay counts as 0: the call is due at once but still waits for a
    // step to run it.
    const double delay = std::isfinite(delaySeconds) ? std::max(0.f, delaySeconds) : 0.f;
    rt.tasks.push_back({Now() + delay, rt.nextSequence++, std::move(call)});
}

bool EvenlyHits(double rate, int n) {
    // The negated comparison makes a NaN rate miss as well.
    if (!(rate > 0.0)) return false;
    if (rate >= 1.0) return true;
    // A small slack so that rates like 0.1 hit where exact arithmetic would.
    constexpr double kSlack = 1e-9;
    // With rate 0.5, request 0 compares 1 with 0 and hits, request 1 compares 1 with 1 and misses,
    // request 2 compares 2 with 1 and hits.
    return std::ceil((n + 1) * rate - kSlack) > std::ceil(n * rate - kSlack);
}

const FormatBehaviour& BehaviourOf(AdType type) {
    const Behaviour& b = Rt().behaviour;
    switch (type) {
        case AdType::Banner:
            return b.banner;
        case AdType::Rewarded:
            return b.rewarded;
        default:
            return b.interstitial;
    }
}

std::string NextNetwork(AdType type) {
    Runtime& rt = Rt();
    // The clamp keeps the index inside the five slots of served.
    const int index = std::clamp(static_cast<int>(type), 0, 4);
    const int turn = rt.served[index]++;
    const auto& networks = rt.behaviour.networks;
    if (networks.empty()) return "StandInNetwork";
    return networks[static_cast<std::size_t>(turn) % networks.size()];
}

ImpressionData RecordImpression(AdType type, const std::string& managerId, const std::string& network) {
    Runtime& rt = Rt();
    ImpressionData data;
    data.adType = type;
    data.network = network;
    data.managerId = managerId;
    data.revenue = BehaviourOf(type).revenuePerImpression;
    // Both totals are raised before they are copied, so an impression counts itself: the first has
    // depth 1.
    rt.impressions += 1;
    rt.lifetimeRevenue += data.revenue;
    data.lifetimeRevenue = rt.lifetimeRevenue;
    data.impressionDepth = rt.impressions;
    if (rt.behaviour.creativeIds)
        data.creativeId = network + "-" + std::string(ToString(type)) + "-" + std::to_string(rt.impressions);
    DebugLog("impression " + std::string(ToString(type)) + " from " + network);
    return data;
}

bool Offline() {
    return engine::Application::GetInternetReachability() == engine::NetworkReachability::NotReachable;
}

void DebugLog(const std::string& line) {
    // TryRt rather than Rt, so that logging never creates a runtime.
    const Runtime* rt = TryRt();
    if (rt && rt->debugMode) engine::Log::Info("[AdSDK] " + line);
}

double IntervalLeft() {
    const Runtime& rt = Rt();
    // The initial start of minus infinity yields 0, so the first interstitial need not wait. An
    // interval of 30 started at 100 leaves 18 seconds at 112.
    const double left = rt.intervalStart + rt.interstitialInterval - Now();
    return left > 0.0 ? left : 0.0;
}

}  // namespace adsdk::detail
