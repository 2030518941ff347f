#pragma once
// AdsInterop: the advertising state that framework parts need without depending on the ads
// module: the enabled ad types, the ad-sound mute flag and the fullscreen-ad visibility flag, each
// with a change event. Per world; its first use computes the enabled types from the persisted
// state, with every type supported, so they are known before the ad SDK exists.
//
// Persisted: "typesadsavailable" (int) is a switch, not a mask: 0 means no ads, any other value
// all supported types. The older key "AdNetworkDisabled" (non-zero: no ads) is read only while the
// newer one is absent, and deleted by the first change of the enabled types.

#include <string_view>

#include "framework/core/AdTypes.h"
#include "framework/core/SafeEvent.h"

namespace Korvi::ADS::Core {

class AdsInterop {
public:
    static constexpr std::string_view enabledAdTypesInPrefs = "typesadsavailable";
    static constexpr std::string_view deprecatedAdStateInPrefs = "AdNetworkDisabled";

    // Sets the supported types and computes the enabled ones from the persisted state: the
    // current value (or all supported types while it is None), None when "typesadsavailable" is
    // stored as 0 or, without it, when "AdNetworkDisabled" is non-zero. Applied through the enabledAds
    // setter while some type is enabled, otherwise stored directly (no save, no event). Returns
    // the result. `minimumAds` is not used.
    static AdTypeFlags InitAndGetAd(AdTypeFlags supportedAds, AdTypeFlags minimumAds);

    static AdTypeFlags enabledAds();
    // Masked with the supported types; a change writes "typesadsavailable", deletes
    // "AdNetworkDisabled", flushes the store at the next frame and raises OnEnabledAdsChanged.
    static void set_enabledAds(AdTypeFlags value);
    static AdTypeFlags supportedAds();
    // Always None: the value that stands for ads off.
    static AdTypeFlags minimumAds() { return AdTypeFlags::None; }

    static bool muteSounds();
    // Only a change is stored, and raises OnMuteSoundsChanged.
    static void set_muteSounds(bool value);

    static bool isFullscreenAdVisible();
    // Always stored, and always raises OnFullscreenAdVisibilityChanged, also for the same value.
    static void set_isFullscreenAdVisible(bool value);

    // Some ad type is enabled, and the application runs on a phone or tablet or in an editor.
    static bool AllowAdditionalAd();

    static SafeEvent<void(AdTypeFlags)>& OnEnabledAdsChanged();
    static SafeEvent<void(bool)>& OnMuteSoundsChanged();
    static SafeEvent<void(bool)>& OnFullscreenAdVisibilityChanged();
};

}  // namespace Korvi::ADS::Core
