#pragma once
// The advertising enumerations shared by the framework: ad types as a bit set and one by one, the
// banner's position and size. The flag bits 1, 2, 4 and 8 are the ad SDK's own format bits.

#include <array>
#include <cstdint>
#include <string>

#include "framework/core/EnumInfo.h"

namespace Korvi::ADS {

enum class AdTypeFlags : int {
    None = 0,
    Small = 1,  // the small banner
    Interstitial = 2,
    Rewarded = 4,
    Native = 8,
    MediumRectangle = 16,
    Everything = 31,
};

constexpr AdTypeFlags operator|(AdTypeFlags a, AdTypeFlags b) {
    return static_cast<AdTypeFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr AdTypeFlags operator&(AdTypeFlags a, AdTypeFlags b) {
    return static_cast<AdTypeFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr AdTypeFlags operator~(AdTypeFlags a) {
    return static_cast<AdTypeFlags>(~static_cast<int>(a) & static_cast<int>(AdTypeFlags::Everything));
}
// Every bit of `bits` is set in `flags`.
constexpr bool HasAll(AdTypeFlags flags, AdTypeFlags bits) {
    return (flags & bits) == bits;
}

// As a bit set prints: "None", "Everything", a single member's name, or the members'
// names joined by ", " ("Small, Rewarded"); the number for bits outside the members.
std::string ToString(AdTypeFlags flags);

enum class AdType : int { Banner = 0, Interstitial = 1, Rewarded = 2, Native = 3, None = 4 };

// Where the banner is; there is no 6. Undefined: no position chosen.
enum class AdPosition : int {
    TopCenter = 0,
    TopLeft = 1,
    TopRight = 2,
    BottomCenter = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Undefined = 7,
};

// 0 stands for a size not chosen yet.
enum class AdSize : int {
    Banner = 1,
    AdaptiveBanner = 2,
    SmartBanner = 3,
    Leaderboard = 4,
    MediumRectangle = 5,
    AdaptiveFullWidth = 6,
    ThinBanner = 7,
};

}  // namespace Korvi::ADS

namespace Korvi {

template <>
struct EnumInfo<ADS::AdTypeFlags> {
    using F = ADS::AdTypeFlags;
    static constexpr std::array<EnumEntry<F>, 7> kEntries{{
        {F::None, "None"},
        {F::Small, "Small"},
        {F::Interstitial, "Interstitial"},
        {F::Rewarded, "Rewarded"},
        {F::Native, "Native"},
        {F::MediumRectangle, "MediumRectangle"},
        {F::Everything, "Everything"},
    }};
};

template <>
struct EnumInfo<ADS::AdType> {
    using T = ADS::AdType;
    static constexpr std::array<EnumEntry<T>, 5> kEntries{{
        {T::Banner, "Banner"},
        {T::Interstitial, "Interstitial"},
        {T::Rewarded, "Rewarded"},
        {T::Native, "Native"},
        {T::None, "None"},
    }};
};

template <>
struct EnumInfo<ADS::AdPosition> {
    using P = ADS::AdPosition;
    static constexpr std::array<EnumEntry<P>, 7> kEntries{{
        {P::TopCenter, "TopCenter"},
        {P::TopLeft, "TopLeft"},
        {P::TopRight, "TopRight"},
        {P::BottomCenter, "BottomCenter"},
        {P::BottomLeft, "BottomLeft"},
        {P::BottomRight, "BottomRight"},
        {P::Undefined, "Undefined"},
    }};
};

template <>
struct EnumInfo<ADS::AdSize> {
    using S = ADS::AdSize;
    static constexpr std::array<EnumEntry<S>, 7> kEntries{{
        {S::Banner, "Banner"},
        {S::AdaptiveBanner, "AdaptiveBanner"},
        {S::SmartBanner, "SmartBanner"},
        {S::Leaderboard, "Leaderboard"},
        {S::MediumRectangle, "MediumRectangle"},
        {S::AdaptiveFullWidth, "AdaptiveFullWidth"},
        {S::ThinBanner, "ThinBanner"},
    }};
};

}  // namespace Korvi
