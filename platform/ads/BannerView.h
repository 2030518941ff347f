#pragma once
// BannerView: a manager's banner of one size. It loads while its manager has the Banner format
// enabled; while it is active and loaded it is on screen, reports an impression, and reloads
// every banner refresh interval (GlobalSettings) with a new impression. Headless it has only its
// state and rectangle; with the overlay presentation it is drawn as a strip at its position.
//
// Callbacks come from the SDK's step of the frame, never inside the call that caused them.
// Main thread only; get one from MediationManager::GetAdView.

#include <memory>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/ImpressionData.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/math/Rect.h"

namespace adsdk {

class MediationManager;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::weak_ptr<MediationManager> manager, AdSize size);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    AdSize Size() const { return size_; }
    bool IsReady() const { return loaded_; }

    AdPosition Position() const { return position_; }
    // Undefined is ignored: a banner is always somewhere.
    void SetPosition(AdPosition position);

    // Where the banner is on the screen, in pixels, origin at the bottom-left, y up (the engine's
    // screen space): its size in density-independent pixels scaled by the screen's dpi over
    // tunables::kReferenceDpi, against the screen edge of its position.
    engine::Rect RectInPixels() const;

    bool IsActive() const { return active_; }
    // On screen while active and loaded; switching on a loaded banner reports an impression.
    void SetActive(bool active);

    // Starts a load now (a load already running is kept).
    void Load();

    engine::Event<> OnLoaded;
    engine::Event<AdError> OnFailed;
    engine::Event<const ImpressionData&> OnImpression;
    engine::Event<> OnClicked;

    // ----- the SDK's own use
    // The format was switched on or off on the manager.
    void FormatEnabled(bool enabled);
    // Per frame: refresh while on screen.
    void Step(double now);
    // Raise OnClicked (guarded).
    void RaiseClicked();
    const std::string& ServingNetwork() const { return network_; }

private:
    void FinishLoad(int generation);
    void ReportImpression();

    std::weak_ptr<MediationManager> manager_;
    AdSize size_;
    AdPosition position_ = AdPosition::BottomCenter;
    bool active_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    int generation_ = 0;
    int loadRequests_ = 0;
    // Unscaled time of the last impression; the next reload is due an interval later.
    double shownSince_ = -1.0;
    std::string network_;
};

}  // namespace adsdk
