// The older advertising entry points forward to the ads manager; and the shared ad state's
// start runs whichever call comes first.

#include "framework/ads/AdsFacade.h"
#include "framework/core/NextFrameCall.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace {

using Korvi::AdsFacade;
using Korvi::AdsManager;
using Korvi::ADS::AdPosition;
using Korvi::ADS::AdType;
using Korvi::ADS::AdTypeFlags;
using Korvi::ADS::Core::AdsInterop;

using CompatibilityTest = adstest::AdsFixture;

TEST_F(CompatibilityTest, AdsFacadeForwardsToTheAdsManager) {
    EXPECT_FALSE(AdsFacade::ShowInterstitial("placement", true)) << "no manager yet";
    Tick();
    EXPECT_EQ(interstitialClosed, 1) << "closed follows next frame, as for the ads manager";

    Enter("MainMenu");
    Create();
    EXPECT_TRUE(AdsFacade::IsNetworkAdsEnabled());
    EXPECT_TRUE(AdsFacade::ShowFullscreenBanner());
    EXPECT_TRUE(AdsManager::IsDisplayedInterstitial());
    Run(1.2f);
    EXPECT_EQ(interstitialClosed, 2);

    AdsFacade::ShowSmallBanner("", AdPosition::TopCenter);
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopCenter);
    EXPECT_TRUE(BannerOn());
    AdsFacade::HideSmallBanner();
    EXPECT_FALSE(BannerOn());
    EXPECT_TRUE(AdsFacade::Show(AdType::Banner, "any network"));
    EXPECT_TRUE(BannerOn());

    int rewardedFails = 0;
    AdsManager::current()->SetEnabled(adsdk::AdType::Rewarded, false);
    AdsManager::OnRewardedClosed() += [&] { ++rewardedFails; };
    EXPECT_FALSE(AdsFacade::ShowRewardedVideoAd()) << "enabled in the saved state, not ready in the SDK";
    Tick();
    EXPECT_EQ(rewardedFails, 1);
}

// Without the manager (ads switched off) a narrower set through InitAndGetAd is saved and
// announced the same whether or not anything touched the shared state before it.
struct FirstCallCase {
    const char* name;
    bool touchedBefore;
};

// A bare world: nothing has used the shared ad state yet.
class InitAndGetAdTest : public fwtest::WorldFixture, public ::testing::WithParamInterface<FirstCallCase> {
protected:
    static engine::KeyValueStore& Store() { return engine::Settings::Store(); }
};

TEST_P(InitAndGetAdTest, NarrowingToTheSupportedTypesIsSavedAlsoOnTheFirstCall) {
    if (GetParam().touchedBefore) (void)AdsInterop::muteSounds();
    const AdTypeFlags supported = AdTypeFlags::Small | AdTypeFlags::Interstitial;
    AdsInterop::InitAndGetAd(supported, AdTypeFlags::None);
    EXPECT_EQ(AdsInterop::enabledAds(), supported);
    EXPECT_EQ(AdsInterop::supportedAds(), supported);
    ASSERT_TRUE(Store().HasKey("typesadsavailable"));
    EXPECT_EQ(Store().GetInt("typesadsavailable"), 3);
}

INSTANTIATE_TEST_SUITE_P(Order, InitAndGetAdTest,
                         ::testing::Values(FirstCallCase{"FirstCallOfTheWorld", false},
                                           FirstCallCase{"AfterAnotherUse", true}),
                         [](const ::testing::TestParamInfo<FirstCallCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
