/*
 * Drives the simulated ads one step at a time and offers the controls and counters around them.
 * Step runs the due tasks, advances the full-screen ad, steps the banners and finally brings the
 * overlay in line with the result. The user controls raise no callback themselves: closing sets a
 * flag and clicking schedules a task, and a step acts on both. Most state lives in the world's
 * Runtime, which the read-only queries look up without creating it.
 */
#include "platform/ads/StandIn.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/ads/BannerView.h"
#include "platform/ads/MediationManager.h"
#include "platform/ads/SdkRuntime.h"
#include "platform/engine/system/Log.h"

namespace adsdk {

using detail::Rt;
using detail::Runtime;

namespace {

void RunDueTasks(Runtime& rt, double now) {
    // Only what is due when the step begins: a call scheduled by a call runs at a later step.
    std::vector<Runtime::Task> due;
    // Tasks still waiting move to the front and due ones to the tail, which is then cut off as one
    // range.
    auto split = std::stable_partition(rt.tasks.begin(), rt.tasks.end(),
                                       [now](const Runtime::Task& t) { return t.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(rt.tasks.end()));
    // The due tasks leave the queue before any of them runs, so a call may schedule more without
    // disturbing the loop below.
    rt.tasks.erase(split, rt.tasks.end());
    // Sequence breaks ties: tasks (due 2.0, sequence 7), (1.5, 9) and (2.0, 3) run as 9, 3, 7.
    std::sort(due.begin(), due.end(), [](const Runtime::Task& a, const Runtime::Task& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const Runtime::Task& task : due) {
        // Each call has its own guard, so one that throws does not stop those after it.
        try {
            task.call();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Ad SDK: a callback failed: ") + e.what());
        } catch (...) {
            engine::Log::Error("Ad SDK: a callback failed");
        }
    }
}

// An overlay ad otherwise stays up after its duration until closeRequested is set.
bool ClosesByItself(const Runtime& rt) {
    return rt.behaviour.presentation == Presentation::Headless || rt.behaviour.closeOverlayAutomatically;
}

// Takes the ad through opened, completed (rewarded only) and closed, in that order. After a long
// frame all of them can happen in a single step.
void StepFullscreen(Runtime& rt, double now) {
    if (!rt.fullscreen) return;
    std::shared_ptr<MediationManager> manager = rt.fullscreen->manager.lock();
    if (!manager) {
        // With its manager gone the ad just disappears: no closed callback is raised and the
        // interstitial interval does not restart.
        rt.fullscreen.reset();
        return;
    }
    const AdType type = rt.fullscreen->type;
    if (!rt.fullscreen->opened) {
        // Set before the callback, so that a nested step could not record a second impression.
        rt.fullscreen->opened = true;
        const ImpressionData impression =
            detail::RecordImpression(type, manager->managerId(), rt.fullscreen->network);
        manager->RaiseShowed(type, impression);
        // The callback runs application code that may have ended the session, so it is checked
        // again before further use.
        if (!rt.fullscreen) return;
    }
    const double elapsed = now - rt.fullscreen->start;
    const bool ran = elapsed >= rt.fullscreen->duration;
    // Tested before closing, so a rewarded ad with start 10 and duration 5 that closes at 15 or
    // later is completed first; one closed at 13 never is.
    if (type == AdType::Rewarded && ran && !rt.fullscreen->completed) {
        rt.fullscreen->completed = true;
        manager->RaiseCompleted();
        if (!rt.fullscreen) return;
    }
    if (rt.fullscreen->closeRequested || (ran && ClosesByItself(rt))) {
        // The session is cleared before the manager is told, so subscribers to the closed callback
        // find no ad on screen. The interval counts from this close, not from the show.
        rt.fullscreen.reset();
        if (type == AdType::Interstitial) rt.intervalStart = now;
        manager->FullscreenEnded(type);
        manager->RaiseClosed(type);
    }
}

void SyncOverlay(Runtime& rt, double now) {
    if (rt.behaviour.presentation != Presentation::Overlay) {
        // Done on each headless step, so switching the presentation while running also clears the
        // overlay.
        rt.overlay.HideAll();
        return;
    }
    AdOverlay::FullscreenState fullscreen;
    if (rt.fullscreen) {
        fullscreen.type = rt.fullscreen->type;
        fullscreen.network = rt.fullscreen->network;
        const double left = rt.fullscreen->duration - (now - rt.fullscreen->start);
        fullscreen.secondsLeft = left > 0.0 ? static_cast<float>(left) : 0.f;
        // Matches the rule in CloseFullscreenAd; keep the two together.
        fullscreen.canClose = rt.fullscreen->type == AdType::Rewarded || left <= 0.0;
    }
    // The two lists run in parallel: a label belongs to the banner at the same index.
    std::vector<std::pair<const BannerView*, engine::Rect>> banners;
    std::vector<std::string> labels;
    for (const auto& [id, manager] : rt.managers) {
        for (const auto& weak : manager->BannerViews()) {
            const std::shared_ptr<BannerView> view = weak.lock();
            if (!view || !view->IsActive() || !view->IsReady()) continue;
            banners.emplace_back(view.get(), view->RectInPixels());
            labels.push_back(view->ServingNetwork());
        }
    }
    rt.overlay.Sync(fullscreen, banners, labels);
}

}  // namespace

Behaviour& StandIn::behaviour() {
    return Rt().behaviour;
}

void StandIn::Configure(Behaviour behaviour) {
    // Replaces the whole struct, so fields the caller left alone return to their defaults.
    Rt().behaviour = std::move(behaviour);
}

AdType StandIn::ShowingFullscreen() {
    const Runtime* rt = detail::TryRt();
    return rt && rt->fullscreen ? rt->fullscreen->type : AdType::None;
}

bool StandIn::CloseFullscreenAd() {
    Runtime& rt = Rt();
    if (!rt.fullscreen) return false;
    // An interstitial with start 10 and duration 5 refuses at 12 and accepts from 15 on.
    if (rt.fullscreen->type == AdType::Interstitial &&
        detail::Now() - rt.fullscreen->start < rt.fullscreen->duration)
        return false;
    rt.fullscreen->closeRequested = true;
    return true;
}

bool StandIn::ClickAd() {
    Runtime& rt = Rt();
    if (rt.fullscreen) {
        // The task holds a weak pointer, so a click whose manager is gone by the next step is
        // dropped.
        std::weak_ptr<MediationManager> weak = rt.fullscreen->manager;
        const AdType type = rt.fullscreen->type;
        detail::Schedule(0.f, [weak, type] {
            if (auto manager = weak.lock()) manager->RaiseClicked(type);
        });
        return true;
    }
    for (const auto& [id, manager] : rt.managers) {
        for (const auto& weak : manager->BannerViews()) {
            const std::shared_ptr<BannerView> view = weak.lock();
            if (!view || !view->IsActive() || !view->IsReady()) continue;
            std::weak_ptr<BannerView> target = view;
            detail::Schedule(0.f, [target] {
                if (auto v = target.lock()) v->RaiseClicked();
            });
            return true;
        }
    }
    return false;
}

float StandIn::FullscreenSecondsLeft() {
    const Runtime* rt = detail::TryRt();
    if (!rt || !rt->fullscreen) return 0.f;
    const double left = rt->fullscreen->duration - (detail::Now() - rt->fullscreen->start);
    return left > 0.0 ? static_cast<float>(left) : 0.f;
}

int StandIn::ImpressionCount() {
    const Runtime* rt = detail::TryRt();
    return rt ? rt->impressions : 0;
}

double StandIn::LifetimeRevenue() {
    const Runtime* rt = detail::TryRt();
    return rt ? rt->lifetimeRevenue : 0.0;
}

int StandIn::DebuggerOpenCount() {
    const Runtime* rt = detail::TryRt();
    return rt ? rt->debuggerOpens : 0;
}

AdOverlay* StandIn::Overlay() {
    Runtime* rt = detail::TryRt();
    return rt ? &rt->overlay : nullptr;
}

void StandIn::Step() {
    Runtime* rt = detail::TryRt();
    if (!rt) return;
    // The time is read once, so tasks, ads, banners and overlay agree on it within a step.
    const double now = detail::Now();
    // Tasks run first, so a click made just before a close is reported ahead of the closed
    // callback.
    RunDueTasks(*rt, now);
    StepFullscreen(*rt, now);
    const auto managers = rt->managers;
    for (const auto& [id, manager] : managers) {
        for (const auto& weak : manager->BannerViews())
            if (auto view = weak.lock()) view->Step(now);
    }
    SyncOverlay(*rt, now);
}

}  // namespace adsdk
