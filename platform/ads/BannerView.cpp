/*
 * Runs a banner's load, show and refresh cycle as delayed tasks on the SDK's scheduler. Load
 * schedules FinishLoad, which on a fill marks the view loaded and, if it is active, reports the
 * impression; Step starts the next load once the refresh interval has run out. The tasks hold weak
 * pointers, so a pending one neither keeps the view alive nor acts after it is gone. A negative
 * shownSince_ means that no impression has been reported since the view was last switched off or
 * its format disabled.
 */
#include "platform/ads/BannerView.h"

#include <algorithm>

#include "platform/ads/GlobalSettings.h"
#include "platform/ads/MediationManager.h"
#include "platform/ads/SdkRuntime.h"
#include "platform/ads/Tunables.h"
#include "platform/engine/system/Platform.h"

namespace adsdk {

namespace {

// Size in density-independent pixels; adaptive sizes are worked out in pixels by the caller.
bool FixedSize(AdSize size, float& width, float& height) {
    // A false result leaves width and height untouched and tells RectInPixels to derive them from
    // the screen.
    switch (size) {
        case AdSize::Leaderboard:
            width = tunables::kLeaderboardWidth;
            height = tunables::kLeaderboardHeight;
            return true;
        case AdSize::MediumRectangle:
            width = tunables::kMediumRectangleWidth;
            height = tunables::kMediumRectangleHeight;
            return true;
        case AdSize::ThinBanner:
            width = tunables::kBannerWidth;
            height = tunables::kThinBannerHeight;
            return true;
        case AdSize::AdaptiveBanner:
        case AdSize::SmartBanner:
        case AdSize::AdaptiveFullWidth:
            return false;
        case AdSize::None:
        case AdSize::Banner:
            break;
    }
    width = tunables::kBannerWidth;
    height = tunables::kBannerHeight;
    return true;
}

}  // namespace

BannerView::BannerView(std::weak_ptr<MediationManager> manager, AdSize size)
    : manager_(std::move(manager)), size_(size == AdSize::None ? AdSize::Banner : size) {}

void BannerView::SetPosition(AdPosition position) {
    if (position == AdPosition::Undefined) return;
    position_ = position;
}

engine::Rect BannerView::RectInPixels() const {
    const float screenWidth = static_cast<float>(engine::Screen::Width());
    const float screenHeight = static_cast<float>(engine::Screen::Height());
    const float dpi = engine::Screen::Dpi();
    // A screen that reports no dpi is treated as scale 1, one pixel per density-independent pixel.
    const float scale = dpi > 0.f ? dpi / tunables::kReferenceDpi : 1.f;
    float width = 0.f;
    float height = 0.f;
    if (FixedSize(size_, width, height)) {
        width *= scale;
        height *= scale;
    } else {
        width = screenWidth;
        // std::clamp needs its lower bound not to exceed the upper one, so kBannerHeight must stay
        // at or below kLeaderboardHeight.
        height = std::clamp(screenHeight * tunables::kAdaptiveHeightFraction, tunables::kBannerHeight * scale,
                            tunables::kLeaderboardHeight * scale);
    }
    // Capping the size to the screen keeps x and y from going negative. A 600 pixel banner on a
    // 1000 pixel wide screen then starts at 0 on the left, 200 centred or 400 on the right.
    width = std::min(width, screenWidth);
    height = std::min(height, screenHeight);
    float x = (screenWidth - width) * 0.5f;
    if (position_ == AdPosition::TopLeft || position_ == AdPosition::BottomLeft) x = 0.f;
    if (position_ == AdPosition::TopRight || position_ == AdPosition::BottomRight) x = screenWidth - width;
    const bool top = position_ == AdPosition::TopCenter || position_ == AdPosition::TopLeft ||
                     position_ == AdPosition::TopRight;
    const float y = top ? screenHeight - height : 0.f;
    return {x, y, width, height};
}

void BannerView::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (!active) {
        shownSince_ = -1.0;
        return;
    }
    if (!loaded_) {
        Load();
        return;
    }
    std::weak_ptr<BannerView> weak = weak_from_this();
    detail::Schedule(0.f, [weak] {
        auto view = weak.lock();
        // Switching on, off and on again within a frame queues two tasks; the second finds
        // shownSince_ set by the first and reports nothing.
        if (view && view->active_ && view->loaded_ && view->shownSince_ < 0.0) view->ReportImpression();
    });
}

void BannerView::Load() {
    if (loading_) return;
    auto manager = manager_.lock();
    // Gives up without a retry. The manager calls Load again when it finishes initialising or the
    // format is enabled.
    if (!manager || !manager->IsInitialized() || !manager->IsEnabled(AdType::Banner)) return;
    loading_ = true;
    const int generation = ++generation_;
    std::weak_ptr<BannerView> weak = weak_from_this();
    detail::Schedule(detail::BehaviourOf(AdType::Banner).loadLatency, [weak, generation] {
        if (auto view = weak.lock()) view->FinishLoad(generation);
    });
}

void BannerView::FinishLoad(int generation) {
    if (generation != generation_ || !loading_) return;
    loading_ = false;
    const FormatBehaviour& behaviour = detail::BehaviourOf(AdType::Banner);
    AdError error = AdError::NoFill;
    bool filled = false;
    // An offline attempt doesn't advance loadRequests_, so it leaves the fill sequence where it
    // was.
    if (detail::Offline())
        error = AdError::NoConnection;
    else
        filled = detail::EvenlyHits(behaviour.fillRate, loadRequests_++);
    if (!filled) {
        // A banner on screen keeps its last ad until a reload fills.
        OnFailed.InvokeGuarded("BannerView.OnFailed", error);
        std::weak_ptr<BannerView> weak = weak_from_this();
        detail::Schedule(behaviour.retryDelay, [weak] {
            if (auto view = weak.lock()) view->Load();
        });
        return;
    }
    loaded_ = true;
    network_ = detail::NextNetwork(AdType::Banner);
    OnLoaded.InvokeGuarded("BannerView.OnLoaded");
    // Both flags are tested after the event because an OnLoaded handler may switch the view off or
    // disable the format.
    if (active_ && loaded_) ReportImpression();
}

void BannerView::ReportImpression() {
    auto manager = manager_.lock();
    shownSince_ = detail::Now();
    const ImpressionData data =
        detail::RecordImpression(AdType::Banner, manager ? manager->managerId() : std::string(), network_);
    OnImpression.InvokeGuarded("BannerView.OnImpression", data);
}

void BannerView::FormatEnabled(bool enabled) {
    if (enabled) {
        Load();
        return;
    }
    // The new number makes FinishLoad drop a load still under way, even if another has started
    // since. active_ stays as it was, so an active banner returns by itself after the format is
    // enabled and a load fills.
    generation_ += 1;
    loading_ = false;
    loaded_ = false;
    shownSince_ = -1.0;
}

void BannerView::Step(double now) {
    const int refresh = GlobalSettings::BannerRefreshInterval();
    if (!active_ || !loaded_ || loading_ || shownSince_ < 0.0 || refresh <= 0) return;
    if (now - shownSince_ < refresh) return;
    // Moved forward before the outcome is known, so a refused or failed reload isn't requested
    // again on the next frame.
    shownSince_ = now;
    Load();
}

void BannerView::RaiseClicked() {
    OnClicked.InvokeGuarded("BannerView.OnClicked");
}

}  // namespace adsdk
