#pragma once
// CanvasScaler: how big a canvas unit is on the screen, next to a Canvas.

#include <cstdint>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode : std::uint8_t {
        ConstantPixelSize,     // scaleFactor screen pixels per unit
        ScaleWithScreenSize,   // the reference resolution is stretched to the screen
        ConstantPhysicalSize,  // one unit is one pixel at referenceDpi
    };
    enum class ScreenMatchMode : std::uint8_t {
        MatchWidthOrHeight,  // blend of the width and height ratios by matchWidthOrHeight (0 width, 1 height)
        Expand,              // the whole reference area fits on the screen
        Shrink,              // the reference area covers the screen
    };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.f;
    Vector2 referenceResolution{800.f, 600.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.f;
    float referenceDpi = 96.f;

    // Screen pixels per canvas unit for a screen of `screenSize` pixels at `dpi`; always positive.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
};

}  // namespace engine
