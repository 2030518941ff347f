#pragma once
// BannerClearance: keeps a HUD rectangle at the top of the screen out from under the small banner.
// While the banner is on screen and reaches into the rectangle, the rectangle moves down until it
// sits `margin` canvas units below the banner; otherwise it stays where the template put it. It
// follows the banner after the frame's updates, so a banner shown or moved this frame counts.

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"

namespace game {

class BannerClearance : public engine::Component {
public:
    // Canvas units between the banner's lower edge and the rectangle.
    float margin = 6.f;

    void Awake() override;
    void LateUpdate() override;

    // Moves the rectangle clear of `bannerPixels` (screen pixels, y up; empty: no banner).
    void KeepClearOf(const engine::Rect& bannerPixels);
    // The small banner's rectangle in screen pixels while it is shown, else an empty one.
    static engine::Rect ShownBanner();

private:
    engine::Vector2 rest_;
};

}  // namespace game
