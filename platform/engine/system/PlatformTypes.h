#pragma once
// Small value types shared by the platform facts: which platform runs, how the device reaches
// the internet, the screen's orientation and rectangles in screen pixels.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class RuntimePlatform : std::uint8_t { Desktop, Editor, Android, IPhone };

// Phones and tablets: the platforms that run the touch interface, ads and store bridges.
constexpr bool IsMobile(RuntimePlatform platform) {
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhone;
}
constexpr bool IsEditor(RuntimePlatform platform) {
    return platform == RuntimePlatform::Editor;
}

// "Desktop", "Editor", "Android", "IPhone".
const char* RuntimePlatformName(RuntimePlatform platform);
// Parses the names above without regard to case (for command lines).
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name);

// Numbered as the framework stores it: not reachable 0, mobile data 1, local network 2.
enum class NetworkReachability : std::uint8_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

const char* NetworkReachabilityName(NetworkReachability reachability);
// Parses the member names without regard to case, and the short forms "none", "carrier", "lan".
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name);

enum class ScreenOrientation : std::uint8_t {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation,
};

constexpr bool IsLandscape(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft ||
           orientation == ScreenOrientation::LandscapeRight;
}

// Screen sleep timeout values besides a positive number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// A rectangle in screen pixels: origin at the bottom-left corner, x to the right, y up.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace engine
