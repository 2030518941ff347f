#pragma once
// BannerAdObject: the SDK's own banner component, for scenes that place a banner without code.
// While active and enabled it keeps the banner view of `size` of the manager of the first
// configured identifier on screen at `position` (once that manager exists). Applications that
// drive the banner themselves check AnyActive() and leave the banner to such a component.

#include <memory>

#include "platform/ads/AdTypes.h"
#include "platform/engine/core/Component.h"

namespace adsdk {

class BannerView;

class BannerAdObject : public engine::Component {
public:
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::BottomCenter;

    void OnEnable() override;
    void OnDisable() override;

    // Some BannerAdObject of the current world is active and enabled.
    static bool AnyActive();

private:
    std::weak_ptr<BannerView> view_;
};

}  // namespace adsdk
