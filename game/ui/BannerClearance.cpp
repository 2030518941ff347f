/*
 * Recomputes the rectangle's place from scratch in LateUpdate: back to the position saved in
 * Awake, then down by the measured overlap if there is one. Overlap is measured in screen pixels
 * and converted to canvas units for the move.
 */
#include "game/ui/BannerClearance.h"

#include "framework/ads/AdsManager.h"
#include "platform/ads/BannerView.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace game {

void BannerClearance::Awake() {
    rest_ = engine::RectTransform::Ensure(gameObject()).AnchoredPosition();
}

void BannerClearance::LateUpdate() {
    KeepClearOf(ShownBanner());
}

void BannerClearance::KeepClearOf(const engine::Rect& bannerPixels) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(gameObject());
    // Measuring from the rest position keeps last frame's shift from adding up or hiding the
    // overlap.
    rect.SetAnchoredPosition(rest_);
    if (bannerPixels.width <= 0.f || bannerPixels.height <= 0.f) return;
    const engine::Rect here = rect.WorldRect();
    const float units = rect.Size().y;
    if (units <= 0.f || !here.Overlaps(bannerPixels)) return;
    // Pixels per canvas unit: the canvas scale the rectangle is drawn at.
    const float scale = here.height / units;
    // Example: 80 pixels high for 40 units gives scale 2. With the top at 1000, the banner's lower
    // edge at 900 and margin 6, drop is 100 + 12 = 112 pixels, or 56 units.
    const float drop = here.yMax() - bannerPixels.yMin() + margin * scale;
    rect.SetAnchoredPosition({rest_.x, rest_.y - drop / scale});
}

engine::Rect BannerClearance::ShownBanner() {
    const auto view = Korvi::AdsManager::bannerView();
    if (!view || !view->IsActive() || !Korvi::AdsManager::GetBannerVisible()) return {};
    return view->RectInPixels();
}

}  // namespace game
