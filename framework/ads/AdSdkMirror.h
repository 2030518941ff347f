#pragma once
// The framework's advertising enumerations (framework/core/AdTypes.h) keep the ad SDK's numbers
// (platform/ads/AdTypes.h), and the ads manager and the banner lifecycle convert between the two by
// number. Included where they convert, this pins the copies together: a member whose number moves
// fails its line in the table, and a member added to either copy without its line leaves a switch
// of the list below without its case (-Wswitch, an error here).

#include "framework/core/AdTypes.h"
#include "platform/ads/AdTypes.h"

namespace Korvi::ADS::SdkMirror {

template <class Framework, class Sdk>
constexpr bool Same(Framework framework, Sdk sdk) {
    return static_cast<int>(framework) == static_cast<int>(sdk);
}

// ----- the table: one line per member that both copies have

static_assert(Same(AdType::Banner, adsdk::AdType::Banner));
static_assert(Same(AdType::Interstitial, adsdk::AdType::Interstitial));
static_assert(Same(AdType::Rewarded, adsdk::AdType::Rewarded));
static_assert(Same(AdType::Native, adsdk::AdType::Native));
static_assert(Same(AdType::None, adsdk::AdType::None));

static_assert(Same(AdPosition::TopCenter, adsdk::AdPosition::TopCenter));
static_assert(Same(AdPosition::TopLeft, adsdk::AdPosition::TopLeft));
static_assert(Same(AdPosition::TopRight, adsdk::AdPosition::TopRight));
static_assert(Same(AdPosition::BottomCenter, adsdk::AdPosition::BottomCenter));
static_assert(Same(AdPosition::BottomLeft, adsdk::AdPosition::BottomLeft));
static_assert(Same(AdPosition::BottomRight, adsdk::AdPosition::BottomRight));
static_assert(Same(AdPosition::Undefined, adsdk::AdPosition::Undefined));

// The framework has no member for 0: it is a size not chosen, the SDK's None.
static_assert(static_cast<int>(adsdk::AdSize::None) == 0);
static_assert(Same(AdSize::Banner, adsdk::AdSize::Banner));
static_assert(Same(AdSize::AdaptiveBanner, adsdk::AdSize::AdaptiveBanner));
static_assert(Same(AdSize::SmartBanner, adsdk::AdSize::SmartBanner));
static_assert(Same(AdSize::Leaderboard, adsdk::AdSize::Leaderboard));
static_assert(Same(AdSize::MediumRectangle, adsdk::AdSize::MediumRectangle));
static_assert(Same(AdSize::AdaptiveFullWidth, adsdk::AdSize::AdaptiveFullWidth));
static_assert(Same(AdSize::ThinBanner, adsdk::AdSize::ThinBanner));

// The framework's Small is the SDK's banner format.
static_assert(Same(AdTypeFlags::None, adsdk::AdFormat::None));
static_assert(Same(AdTypeFlags::Small, adsdk::AdFormat::Banner));
static_assert(Same(AdTypeFlags::Interstitial, adsdk::AdFormat::Interstitial));
static_assert(Same(AdTypeFlags::Rewarded, adsdk::AdFormat::Rewarded));
static_assert(Same(AdTypeFlags::Native, adsdk::AdFormat::Native));
// MediumRectangle is the framework's own bit and must stay clear of every SDK format.
static_assert((static_cast<int>(AdTypeFlags::MediumRectangle) & static_cast<int>(adsdk::kAllFormats)) == 0);

// ----- the list: every member of either copy, one case each and no default

constexpr bool Listed(AdType value) {
    switch (value) {
        case AdType::Banner:
        case AdType::Interstitial:
        case AdType::Rewarded:
        case AdType::Native:
        case AdType::None:
            return true;
    }
    return false;
}

constexpr bool Listed(adsdk::AdType value) {
    switch (value) {
        case adsdk::AdType::Banner:
        case adsdk::AdType::Interstitial:
        case adsdk::AdType::Rewarded:
        case adsdk::AdType::Native:
        case adsdk::AdType::None:
            return true;
    }
    return false;
}

constexpr bool Listed(AdPosition value) {
    switch (value) {
        case AdPosition::TopCenter:
        case AdPosition::TopLeft:
        case AdPosition::TopRight:
        case AdPosition::BottomCenter:
        case AdPosition::BottomLeft:
        case AdPosition::BottomRight:
        case AdPosition::Undefined:
            return true;
    }
    return false;
}

constexpr bool Listed(adsdk::AdPosition value) {
    switch (value) {
        case adsdk::AdPosition::TopCenter:
        case adsdk::AdPosition::TopLeft:
        case adsdk::AdPosition::TopRight:
        case adsdk::AdPosition::BottomCenter:
        case adsdk::AdPosition::BottomLeft:
        case adsdk::AdPosition::BottomRight:
        case adsdk::AdPosition::Undefined:
            return true;
    }
    return false;
}

constexpr bool Listed(AdSize value) {
    switch (value) {
        case AdSize::Banner:
        case AdSize::AdaptiveBanner:
        case AdSize::SmartBanner:
        case AdSize::Leaderboard:
        case AdSize::MediumRectangle:
        case AdSize::AdaptiveFullWidth:
        case AdSize::ThinBanner:
            return true;
    }
    return false;
}

constexpr bool Listed(adsdk::AdSize value) {
    switch (value) {
        case adsdk::AdSize::None:
        case adsdk::AdSize::Banner:
        case adsdk::AdSize::AdaptiveBanner:
        case adsdk::AdSize::SmartBanner:
        case adsdk::AdSize::Leaderboard:
        case adsdk::AdSize::MediumRectangle:
        case adsdk::AdSize::AdaptiveFullWidth:
        case adsdk::AdSize::ThinBanner:
            return true;
    }
    return false;
}

constexpr bool Listed(AdTypeFlags value) {
    switch (value) {
        case AdTypeFlags::None:
        case AdTypeFlags::Small:
        case AdTypeFlags::Interstitial:
        case AdTypeFlags::Rewarded:
        case AdTypeFlags::Native:
        case AdTypeFlags::MediumRectangle:
        case AdTypeFlags::Everything:
            return true;
    }
    return false;
}

constexpr bool Listed(adsdk::AdFormat value) {
    switch (value) {
        case adsdk::AdFormat::None:
        case adsdk::AdFormat::Banner:
        case adsdk::AdFormat::Interstitial:
        case adsdk::AdFormat::Rewarded:
        case adsdk::AdFormat::Native:
            return true;
    }
    return false;
}

}  // namespace Korvi::ADS::SdkMirror
