#pragma once
// BannerListener: the base of screen elements that follow the banner's size and place (to keep
// buttons clear of it, for example). Enabled, it updates once and then at every change of the
// enabled ad types and every time the banner is switched on or off.

#include "framework/core/AdTypes.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector2.h"

namespace Korvi::ADS::Core {

class BannerListener : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // BannerUpdated with the banner's size in pixels and the anchor of its position while it is
    // visible, otherwise with (0, 0) and the anchor (0.5, 0).
    void UpdateBannerPanel();
    // The screen edge point of a position, as fractions of the screen (y = 1 at the top); (0, 0)
    // for Undefined.
    static engine::Vector2 GetAnchor(AdPosition ad_position);
    // `sz` in pixels, `anchor` as from GetAnchor. Empty in the base.
    virtual void BannerUpdated(engine::Vector2 sz, engine::Vector2 anchor);

private:
    void OnAdsEnabledChanged(bool enabled);
};

}  // namespace Korvi::ADS::Core
