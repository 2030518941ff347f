#pragma once
// The ad SDK's enumerations: formats as a bit set and one by one, banner sizes and positions,
// the user's consent and the tagged audience. The numbers are part of the SDK's interface: callers
// may pass them on to their own enumerations of the same values.

#include <string_view>

namespace adsdk {

// Ad formats as a bit set (a manager's allowed and enabled formats).
enum class AdFormat : int {
    None = 0,
    Banner = 1,
    Interstitial = 2,
    Rewarded = 4,
    Native = 8,
};

constexpr AdFormat operator|(AdFormat a, AdFormat b) {
    return static_cast<AdFormat>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr AdFormat operator&(AdFormat a, AdFormat b) {
    return static_cast<AdFormat>(static_cast<int>(a) & static_cast<int>(b));
}
// Every bit of `bits` is set in `formats` (None: true).
constexpr bool HasAll(AdFormat formats, AdFormat bits) {
    return (formats & bits) == bits;
}
// Every format the SDK knows.
inline constexpr AdFormat kAllFormats =
    AdFormat::Banner | AdFormat::Interstitial | AdFormat::Rewarded | AdFormat::Native;

// One ad format, as callbacks and queries name it.
enum class AdType : int { Banner = 0, Interstitial = 1, Rewarded = 2, Native = 3, None = 4 };

// The format bit of a type (None for AdType::None).
constexpr AdFormat FormatOf(AdType type) {
    switch (type) {
        case AdType::Banner:
            return AdFormat::Banner;
        case AdType::Interstitial:
            return AdFormat::Interstitial;
        case AdType::Rewarded:
            return AdFormat::Rewarded;
        case AdType::Native:
            return AdFormat::Native;
        case AdType::None:
            break;
    }
    return AdFormat::None;
}

// Banner sizes; None is a size not chosen.
enum class AdSize : int {
    None = 0,
    Banner = 1,
    AdaptiveBanner = 2,
    SmartBanner = 3,
    Leaderboard = 4,
    MediumRectangle = 5,
    AdaptiveFullWidth = 6,
    ThinBanner = 7,
};

// Where a banner sits on the screen. There is no 6; Undefined is no position.
enum class AdPosition : int {
    TopCenter = 0,
    TopLeft = 1,
    TopRight = 2,
    BottomCenter = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Undefined = 7,
};

enum class ConsentStatus : int { Undefined = 0, Accepted = 1, Denied = 2 };

// Who the application is for, as the publisher tagged it.
enum class Audience : int { Undefined = 0, Children = 1, NotChildren = 2 };

// The member names ("Interstitial", "BottomCenter", "Denied", ...); "Unknown" for other values.
std::string_view ToString(AdType type);
std::string_view ToString(AdSize size);
std::string_view ToString(AdPosition position);
std::string_view ToString(ConsentStatus status);
std::string_view ToString(Audience audience);

}  // namespace adsdk
