#pragma once
// Placement of objects relative to the camera's view and the device's safe area:
// - Alignment: puts its object at an edge or the centre of the orthographic camera's view, plus an
//   offset (world units), or at a fraction of the half-view (centerRelative).
// - SafeAreaContainer: fits a UI rectangle's anchors to the safe area (the part of the screen no
//   notch or rounded corner covers), when created and whenever the safe area changes.
// - SafeAreaAlignment: like Alignment, against the safe area's edges when relativeSafeArea.
//
// The camera is the one GetScreen::FindCamera reports. Main thread only.

#include <array>
#include <functional>
#include <optional>

#include "framework/core/GetScreen.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/system/PlatformTypes.h"

namespace engine {
class RectTransform;
}

namespace Korvi {

class Alignment : public engine::Component {
public:
    enum class VerticalAlign : int { none = 0, top = 1, center = 2, bottom = 3, centerRelative = 4 };
    enum class HorizontalAlign : int { none = 0, left = 1, center = 2, right = 3, centerRelative = 4 };

    bool awakeApply = true;
    // Both axes as centerRelative.
    bool relative = false;
    VerticalAlign vAlign = VerticalAlign::none;
    HorizontalAlign hAlign = HorizontalAlign::none;
    float xOffset = 0.f;
    float yOffset = 0.f;

    void Awake() override;
    void Start() override;

    // Places the object for the found camera (nothing without one).
    void SetAlignment();
    // Turns the current position into relative offsets; both alignments become centerRelative.
    void GetRelativePosition();

    // The new position (z unchanged) for a view from `min` to `max` around `center`.
    static engine::Vector3 CalculatePosition(engine::Vector3 min, engine::Vector3 max, engine::Vector3 center,
                                             HorizontalAlign hAlign, VerticalAlign vAlign,
                                             engine::Vector3 position, float xOffset, float yOffset);
    static engine::Vector3 CalculatePosition(const CameraView& camera, HorizontalAlign hAlign,
                                             VerticalAlign vAlign, engine::Vector3 position, float xOffset,
                                             float yOffset);
    // The relative offsets (x, y) that put an object at `position`; 0 on an axis with no extent.
    static engine::Vector3 CalculateOffsetForPosition(const CameraView& camera, engine::Vector3 position);

private:
    bool applied_ = false;
};

class SafeAreaContainer : public engine::Component {
public:
    bool ignoreX = false;
    bool ignoreY = false;
    engine::Ref<engine::RectTransform> rect;

    // Fits `rect` to the safe area (see FitAnchors). While the screen size is not known yet
    // (width or height below 1) the fit is retried at the next frame.
    static void Refresh(engine::RectTransform& rect, bool IgnoreX = false, bool IgnoreY = false);
    // The anchors (min x, min y, max x, max y) of the safe area on a W x H screen; nullopt when
    // W or H is below 1. IgnoreX / IgnoreY take the whole width / height.
    static std::optional<std::array<float, 4>> FitAnchors(float W, float H, engine::ScreenRect safeArea,
                                                          bool IgnoreX, bool IgnoreY);
    // Where the screen size and safe area come from (the platform by default); tests install
    // another for the current world.
    struct ScreenReading {
        float width = 0.f;
        float height = 0.f;
        engine::ScreenRect safeArea;
    };
    static void SetScreenSource(std::function<ScreenReading()> source);
    static ScreenReading ReadScreen();

    void Awake() override;
    void Update() override;

    // The current safe area in pixels, and its edges.
    static engine::ScreenRect SafeArea();
    static float left();
    static float right();
    static float bottom();
    static float top();
    // Its corners and centre in the found camera's world (the view's corners without a camera).
    static engine::Vector3 MinSafeAreaWorld();
    static engine::Vector3 MaxSafeAreaWorld();
    static engine::Vector3 CenterSafeAreaWorld();

private:
    engine::ScreenRect lastSafeArea_;
};

class SafeAreaAlignment : public engine::Component {
public:
    using VerticalAlign = Alignment::VerticalAlign;
    using HorizontalAlign = Alignment::HorizontalAlign;

    bool awakeApply = true;
    VerticalAlign vAlign = VerticalAlign::none;
    HorizontalAlign hAlign = HorizontalAlign::none;
    float xOffset = 0.f;
    float yOffset = 0.f;
    bool relativeSafeArea = false;

    void Awake() override;
    void Start() override;
    void SetAlignment();

private:
    bool applied_ = false;
};

}  // namespace Korvi
