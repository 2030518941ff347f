/*
 * Checks which ad types are enabled, how that choice is stored, and which changes raise events.
 * The value comes from the key-value store, is narrowed by InitAndGetAd to what the SDK supports,
 * and is changed afterwards through the setter, which writes it back. The tests prepare the store
 * before the first read, since that is where the starting value comes from.
 */
#include "framework/core/AdsInterop.h"

#include <vector>

#include "framework/core/NextFrameCall.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::ADS::AdTypeFlags;
using Korvi::ADS::Core::AdsInterop;

namespace {

class AdsInteropTest : public fwtest::WorldFixture {
protected:
    engine::KeyValueStore& Store() { return engine::Settings::Store(); }
};

constexpr AdTypeFlags kSdkDefaults = AdTypeFlags::Small | AdTypeFlags::Interstitial | AdTypeFlags::Rewarded;

TEST_F(AdsInteropTest, FirstRunEnablesEverythingAndWritesOnlyWhenTheSdkNarrowsIt) {
    std::vector<AdTypeFlags> changes;
    AdsInterop::OnEnabledAdsChanged() += [&](AdTypeFlags f) { changes.push_back(f); };
    EXPECT_EQ(AdsInterop::enabledAds(), AdTypeFlags::Everything);
    // Reading the default must not write it, so a missing key still means that nothing has been
    // chosen.
    EXPECT_FALSE(Store().HasKey("typesadsavailable"));
    EXPECT_TRUE(changes.empty());
    // The ads manager, once the SDK exists, with the SDK's default formats.
    EXPECT_EQ(AdsInterop::InitAndGetAd(kSdkDefaults, AdTypeFlags::None), AdTypeFlags::Everything);
    // InitAndGetAd returned the value from before the narrowing, Everything, while the enabled set
    // is already the smaller one. That single change is stored and raises one event.
    EXPECT_EQ(AdsInterop::enabledAds(), kSdkDefaults);
    EXPECT_EQ(Store().GetInt("typesadsavailable", -1), static_cast<int>(kSdkDefaults));
    EXPECT_EQ(changes, (std::vector<AdTypeFlags>{kSdkDefaults}));
}

TEST_F(AdsInteropTest, StoredZeroMeansNoAds) {
    // Zero differs from a missing key: no key reads as Everything, a stored zero as None, and
    // InitAndGetAd must not turn ads back on.
    Store().SetInt("typesadsavailable", 0);
    EXPECT_EQ(AdsInterop::enabledAds(), AdTypeFlags::None);
    EXPECT_EQ(AdsInterop::InitAndGetAd(kSdkDefaults, AdTypeFlags::None), AdTypeFlags::None);
    EXPECT_FALSE(AdsInterop::AllowAdditionalAd());
}

TEST_F(AdsInteropTest, StoredValueIsASwitchNotAMask) {
    // The setter stores 4 for Rewarded alone, yet 4 reads back as Everything: the stored number
    // tells only on from off.
    Store().SetInt("typesadsavailable", 4);
    EXPECT_EQ(AdsInterop::enabledAds(), AdTypeFlags::Everything);
}

TEST_F(AdsInteropTest, OldKeySwitchesAdsOffUntilTheNextChange) {
    Store().SetInt("AdNetworkDisabled", 1);
    EXPECT_EQ(AdsInterop::enabledAds(), AdTypeFlags::None);
    EXPECT_TRUE(Store().HasKey("AdNetworkDisabled"));
    // The first write drops the old key, which would otherwise go on switching ads off, and the
    // new key takes over.
    AdsInterop::set_enabledAds(AdTypeFlags::Rewarded);
    EXPECT_FALSE(Store().HasKey("AdNetworkDisabled"));
    EXPECT_EQ(Store().GetInt("typesadsavailable"), 4);
    EXPECT_EQ(Korvi::NextFrameCall::QueuedCount(), 1u);  // saved at the next frame
}

TEST_F(AdsInteropTest, SetterMasksAndRaisesOnlyOnChange) {
    // Sets the supported types that the setter masks with. The listener is added afterwards so
    // that this first narrowing is not counted.
    AdsInterop::InitAndGetAd(kSdkDefaults, AdTypeFlags::None);
    int changes = 0;
    AdsInterop::OnEnabledAdsChanged() += [&](AdTypeFlags) { ++changes; };
    AdsInterop::set_enabledAds(AdTypeFlags::Everything);  // masked to the supported types: no change
    EXPECT_EQ(changes, 0);
    // Native is not among the supported types and is masked away, which leaves Small and makes one
    // real change.
    AdsInterop::set_enabledAds(AdTypeFlags::Native | AdTypeFlags::Small);
    EXPECT_EQ(AdsInterop::enabledAds(), AdTypeFlags::Small);
    EXPECT_EQ(changes, 1);
}

TEST_F(AdsInteropTest, MuteRaisesOnChangeVisibilityAlways) {
    std::vector<bool> mute;
    std::vector<bool> visible;
    AdsInterop::OnMuteSoundsChanged() += [&](bool m) { mute.push_back(m); };
    AdsInterop::OnFullscreenAdVisibilityChanged() += [&](bool v) { visible.push_back(v); };
    // Sound starts unmuted, so of the three calls only the first true is a change. Visibility has
    // no such check, and its two equal calls both raise the event.
    AdsInterop::set_muteSounds(false);
    AdsInterop::set_muteSounds(true);
    AdsInterop::set_muteSounds(true);
    AdsInterop::set_isFullscreenAdVisible(false);
    AdsInterop::set_isFullscreenAdVisible(false);
    EXPECT_EQ(mute, (std::vector<bool>{true}));
    EXPECT_EQ(visible, (std::vector<bool>{false, false}));
    EXPECT_TRUE(AdsInterop::muteSounds());
}

TEST_F(AdsInteropTest, AdditionalAdsNeedAPhoneOrAnEditor) {
    engine::Platform::Facts().platform = engine::RuntimePlatform::Desktop;
    EXPECT_FALSE(AdsInterop::AllowAdditionalAd());
    engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
    EXPECT_TRUE(AdsInterop::AllowAdditionalAd());
    // Both conditions are needed: a phone with no enabled types is refused just like a desktop.
    AdsInterop::set_enabledAds(AdTypeFlags::None);
    EXPECT_FALSE(AdsInterop::AllowAdditionalAd());
}

TEST_F(AdsInteropTest, FlagNames) {
    EXPECT_EQ(Korvi::ADS::ToString(AdTypeFlags::None), "None");
    EXPECT_EQ(Korvi::ADS::ToString(AdTypeFlags::Everything), "Everything");
    EXPECT_EQ(Korvi::ADS::ToString(AdTypeFlags::Small | AdTypeFlags::Rewarded), "Small, Rewarded");
    // A bit without a name is printed as its number instead of being dropped.
    EXPECT_EQ(Korvi::ADS::ToString(static_cast<AdTypeFlags>(64)), "64");
}

}  // namespace
