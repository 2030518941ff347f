// Interstitials between two scenes: a scene transition that an offer interrupts with an ad waits,
// covered, until the stand-in's ad has closed, and the banner is off for the whole transition.

#include <memory>
#include <string>

#include "framework/scenes/ISceneOffer.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/ServiceFade.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace {

using Korvi::AdsManager;
using Korvi::ADS::AdType;
using Korvi::SceneManagement::ISceneOffer;
using Korvi::SceneManagement::OfferReply;
using Korvi::SceneManagement::SceneList;
using Korvi::SceneManagement::SceneLoaderBase;

// Shows an interstitial at every scene change, as the application's interstitial offer does.
class InterstitialEveryChange final : public ISceneOffer {
public:
    bool IsEmpty() override { return false; }
    bool IsValid() override { return true; }
    int priority() override { return -300; }
    // The reply follows the result of ShowRoutine. When an ad starts, ShowWithAds makes the loader
    // wait for it to close. When none can be shown, Skipped lets the transition carry on at once,
    // which the second test relies on.
    OfferReply TryShow(const std::string&, const std::string&) override {
        return AdsManager::ShowRoutine(AdType::Interstitial, AdsManager::current()) ? OfferReply::ShowWithAds
                                                                                    : OfferReply::Skipped;
    }
    SceneList ScenesList() override { return std::nullopt; }
    std::string OfferScene() override { return ""; }
};

// Knows whether a transition has the screen dark (between its two fade announcements).
class FadePhase final : public Korvi::SceneManagement::IFadeCallbackReceiver {
public:
    void OnScreenBeganToGetDark() override { dark = true; }
    void OnScreenBecameFullyVisible() override { dark = false; }
    bool dark = false;
};

class AdsTransitionTest : public adstest::AdsFixture {
protected:
    // MainMenu is entered before the manager is created because the base fixture starts in
    // InitScene, where no banner shows, and the first test needs the banner on from the start.
    AdsTransitionTest() {
        Enter("MainMenu");
        Create();
        SceneLoaderBase::AddOffer(std::make_shared<InterstitialEveryChange>());
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().Name(); }
};

TEST_F(AdsTransitionTest, TheTransitionWaitsCoveredUntilTheInterstitialCloses) {
    auto phase = std::make_shared<FadePhase>();
    Korvi::SceneManagement::ServiceFade::AddReceiver(phase);
    ASSERT_TRUE(BannerOn());
    SceneLoaderBase::SwitchToScene("ChoosedMap", 0.1f);
    bool sawAd = false;
    bool bannerDuringTransition = false;
    // The loop ends with the transition, and the cap of 200 ticks at 0.05 s gives it ten seconds.
    // That leaves ample room for the one-second ad, and a transition that never ends fails the
    // checks below instead of hanging the run.
    for (int i = 0; i < 200 && SceneLoaderBase::IsLoadingLevel(); ++i) {
        Tick(0.05f);
        if (AdsManager::IsDisplayedInterstitial()) {
            sawAd = true;
            EXPECT_EQ(Active(), "MainMenu") << "the target loaded while the ad was on screen";
            EXPECT_EQ(adsdk::StandIn::ShowingFullscreen(), adsdk::AdType::Interstitial);
        }
        // The result is gathered over the whole loop, so a banner that flickers on for a single
        // dark tick is still caught.
        bannerDuringTransition = bannerDuringTransition || (phase->dark && BannerOn());
    }
    // The checks inside the loop run only while an ad is displayed, so without this one they could
    // pass by never running.
    EXPECT_TRUE(sawAd);
    EXPECT_EQ(interstitialClosed, 1);
    EXPECT_FALSE(bannerDuringTransition);
    // Ten more ticks let the banner return after the loader has finished.
    Run(0.5f);
    EXPECT_EQ(Active(), "ChoosedMap");
    EXPECT_TRUE(BannerOn()) << "back once the new scene is shown";
}

TEST_F(AdsTransitionTest, WithoutAReadyAdTheTransitionGoesStraightThrough) {
    // With interstitials disabled the offer has nothing to show and is skipped, so the scene
    // changes and the shown counter stays at zero.
    AdsManager::current()->SetEnabled(adsdk::AdType::Interstitial, false);
    SceneLoaderBase::SwitchToScene("ChoosedMap", 0.1f);
    for (int i = 0; i < 100 && SceneLoaderBase::IsLoadingLevel(); ++i)
        Tick(0.05f);
    EXPECT_EQ(Active(), "ChoosedMap");
    EXPECT_EQ(interstitialShown, 0);
}

}  // namespace
