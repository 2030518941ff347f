#pragma once
// The screen as the platform reports it: size in pixels, density, the safe area (the part not
// covered by notches and rounded corners), orientation, sleep timeout and the full-screen flag.
// The window code reports the real values; headless runs keep the defaults.

#include "platform/engine/system/Multicast.h"
#include "platform/engine/system/PlatformTypes.h"

namespace engine {

class ScreenFacts {
public:
    // Defaults of a headless desktop: 1280 x 720 pixels, 96 dpi, landscape, full-screen off.
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96.0f;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Sets the size in pixels; both must be positive (otherwise refused with an error line).
    // Raises OnSizeChanged(width, height) when the size changed.
    void SetSize(int width, int height);

    // Dots per inch; positive and finite, otherwise refused with an error line.
    float Dpi() const { return dpi_; }
    void SetDpi(float dpi);

    // The safe area in pixels: the one set, cut to the screen, or the whole screen when none
    // was set (so it follows size changes until the platform reports one).
    ScreenRect SafeArea() const;
    // An area with a non-finite value or a negative size is refused with an error line.
    void SetSafeArea(const ScreenRect& area);
    void ClearSafeArea() { hasSafeArea_ = false; }

    // The current orientation (never AutoRotation).
    ScreenOrientation Orientation() const { return orientation_; }
    // A fixed orientation turns the screen to it and stops auto-rotation; AutoRotation lets the
    // device turn to the orientations allowed below (the current one stays until it does).
    void SetOrientation(ScreenOrientation orientation);
    bool IsAutoRotation() const { return autoRotation_; }
    // The device reports that it turned; applied only while auto-rotation allows it.
    void ReportDeviceOrientation(ScreenOrientation orientation);

    // Orientations auto-rotation may turn to.
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
    // True when auto-rotation is on and may reach both a portrait and a landscape orientation.
    bool CanRotateBetweenPortraitAndLandscape() const;

    // Seconds of inactivity before the screen dims, or SleepTimeout::NeverSleep /
    // SleepTimeout::SystemSetting. Other values (zero, below -2) are refused with an error line.
    int SleepTimeoutValue() const { return sleepTimeout_; }
    bool SetSleepTimeout(int value);

    bool fullScreen = false;

    // Raised by SetSize with the new width and height in pixels.
    Multicast<int, int> OnSizeChanged;

private:
    bool AllowedByAutoRotation(ScreenOrientation orientation) const;

    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float dpi_ = kDefaultDpi;
    ScreenRect safeArea_;
    bool hasSafeArea_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    bool autoRotation_ = false;
    int sleepTimeout_ = SleepTimeout::SystemSetting;
};

}  // namespace engine
