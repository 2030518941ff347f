#pragma once
// AdOverlay: how the stand-in shows its ads in a window. One persistent screen-space canvas
// "AdSdkOverlay" sorted above every other canvas (tunables::kOverlaySortingOrder), holding the
// full-screen ad (a dark cover with the format, the serving network, a countdown and a close
// button; tapping it elsewhere counts as a click) and one strip per banner on screen. Built on
// first need, only with the Overlay presentation; drawn by whatever draws canvases.
//
// Internal to platform/ads: the runtime syncs it once per SDK step. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace adsdk {

class BannerView;

class AdOverlay {
public:
    // What the full-screen ad shows this step.
    struct FullscreenState {
        AdType type = AdType::None;  // None: no full-screen ad
        std::string network;
        float secondsLeft = 0.f;
        bool canClose = false;
    };

    // Brings the canvas in line with the ads on screen. `banners` lists the banners to draw with
    // their rectangles in screen pixels.
    void Sync(const FullscreenState& fullscreen,
              const std::vector<std::pair<const BannerView*, engine::Rect>>& banners,
              const std::vector<std::string>& bannerLabels);
    // Hides everything it drew (the presentation went headless).
    void HideAll();

    // For tests and screenshots: the canvas root, the full-screen panel and its close button, or
    // null when not built.
    engine::GameObject* Root() const { return root_.Get(); }
    engine::GameObject* FullscreenPanel() const { return panel_.Get(); }
    engine::Button* CloseButton() const { return close_.Get(); }
    // The banner strips currently shown.
    int VisibleBannerCount() const;

private:
    bool EnsureBuilt();
    engine::GameObject* StripFor(const BannerView* view);

    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Text> network_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Button> close_;
    struct Strip {
        const BannerView* view;
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Text> label;
    };
    std::vector<Strip> strips_;
};

}  // namespace adsdk
