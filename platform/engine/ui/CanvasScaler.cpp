#include "platform/engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Positive(float v, float fallback) {
    return std::isfinite(v) && v > 0.f ? v : fallback;
}
}  // namespace

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return Positive(scaleFactor, 1.f);
        case ScaleMode::ConstantPhysicalSize:
            return Positive(Positive(dpi, referenceDpi) / Positive(referenceDpi, 96.f), 1.f);
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // Without a usable reference resolution there is nothing to scale to.
    if (!(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f)) return 1.f;
    const float w = Positive(screenSize.x, 1.f) / referenceResolution.x;
    const float h = Positive(screenSize.y, 1.f) / referenceResolution.y;
    float scale = 1.f;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending in log space keeps the result symmetric: a screen twice as wide and half as
            // high scales by 1 at match 0.5.
            const float match =
                std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.f, 0.f, 1.f);
            scale = std::exp2(std::log2(w) * (1.f - match) + std::log2(h) * match);
            break;
        }
        case ScreenMatchMode::Expand:
            scale = std::min(w, h);
            break;
        case ScreenMatchMode::Shrink:
            scale = std::max(w, h);
            break;
    }
    return Positive(scale, 1.f);
}

}  // namespace engine
