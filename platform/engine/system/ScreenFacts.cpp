/*
 * Holds the screen's state and refuses bad sizes, densities, safe areas and timeouts with a log
 * line, leaving the old value in place. The safe area is stored as given and fitted to the screen
 * size on each read. Orientation has two sources, a direct request and the device's report, and
 * the report counts only during auto-rotation.
 */
#include "platform/engine/system/ScreenFacts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/system/Log.h"

namespace engine {

void ScreenFacts::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("screen size refused: " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // Both sides are stored before the raise, so a subscriber that reads the size sees the new
    // one.
    OnSizeChanged.Raise(width, height);
}

void ScreenFacts::SetDpi(float dpi) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
        Log::Error("screen dpi refused: " + std::to_string(dpi));
        return;
    }
    dpi_ = dpi;
}

void ScreenFacts::SetSafeArea(const ScreenRect& area) {
    const bool finite = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                        std::isfinite(area.height);
    if (!finite || area.width < 0.0f || area.height < 0.0f) {
        Log::Error("screen safe area refused");
        return;
    }
    safeArea_ = area;
    hasSafeArea_ = true;
}

ScreenRect ScreenFacts::SafeArea() const {
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    if (!hasSafeArea_) return {0.0f, 0.0f, w, h};
    const float x0 = std::clamp(safeArea_.x, 0.0f, w);
    const float y0 = std::clamp(safeArea_.y, 0.0f, h);
    // The far edges are clamped from x0 and y0 upwards, so no side turns negative. At width 1920,
    // x 100 with width 1900 ends at 1920 and leaves 1820; an area starting at 2000 gets width 0.
    const float x1 = std::clamp(safeArea_.XMax(), x0, w);
    const float y1 = std::clamp(safeArea_.YMax(), y0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScreenFacts::SetOrientation(ScreenOrientation orientation) {
    if (orientation == ScreenOrientation::AutoRotation) {
        // The present orientation stays until the device reports an allowed one.
        autoRotation_ = true;
        return;
    }
    autoRotation_ = false;
    orientation_ = orientation;
}

void ScreenFacts::ReportDeviceOrientation(ScreenOrientation orientation) {
    if (autoRotation_ && AllowedByAutoRotation(orientation)) orientation_ = orientation;
}

bool ScreenFacts::AllowedByAutoRotation(ScreenOrientation orientation) const {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return autorotateToPortrait;
        case ScreenOrientation::PortraitUpsideDown:
            return autorotateToPortraitUpsideDown;
        case ScreenOrientation::LandscapeLeft:
            return autorotateToLandscapeLeft;
        case ScreenOrientation::LandscapeRight:
            return autorotateToLandscapeRight;
        case ScreenOrientation::AutoRotation:
            // AutoRotation is a mode, not a position a device can be held in.
            return false;
    }
    return false;
}

bool ScreenFacts::CanRotateBetweenPortraitAndLandscape() const {
    // One allowed orientation of each kind is needed; both portrait ones alone do not suffice.
    return autoRotation_ && (autorotateToPortrait || autorotateToPortraitUpsideDown) &&
           (autorotateToLandscapeLeft || autorotateToLandscapeRight);
}

bool ScreenFacts::SetSleepTimeout(int value) {
    // 30, -1 and -2 pass; 0 and -3 are refused.
    if (value <= 0 && value != SleepTimeout::NeverSleep && value != SleepTimeout::SystemSetting) {
        Log::Error("screen sleep timeout refused: " + std::to_string(value));
        return false;
    }
    sleepTimeout_ = value;
    return true;
}

}  // namespace engine
