// The two advertising scene offers: when each one asks for an interstitial, which mediation
// manager serves it, and that a transition with both registered shows at most one ad and waits,
// covered, until it has closed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/InterstitialAdsBaseOffer.h"
#include "framework/ads/PremiumInterAdBaseOffer.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace {

using Korvi::AdsManager;
using Korvi::ADS::PremiumInterAdBaseOffer;
using Korvi::ADS::Core::InterstitialAdsBaseOffer;
using Korvi::SceneManagement::OfferReply;
using Korvi::SceneManagement::SceneList;
using Korvi::SceneManagement::SceneLoaderBase;

// The list here names scenes that must not be followed by an ad, so nullopt excludes nothing,
// although leaving InitScene is still skipped by the offer itself. OnShow records the scene it is
// given, which lets a test tell which of two registered offers claimed the ad.
class ExcludingOffer final : public InterstitialAdsBaseOffer {
public:
    explicit ExcludingOffer(SceneList list = std::nullopt) : list_(std::move(list)) {}
    SceneList ScenesList() override { return list_; }
    void OnShow(const std::string& scene) override { shownFrom.push_back(scene); }
    std::vector<std::string> shownFrom;

private:
    SceneList list_;
};

// The list has the opposite meaning to the one in ExcludingOffer: it names the scenes after which
// an ad may be shown. There is no default argument, because without a list this offer counts as
// empty.
class IncludingOffer final : public PremiumInterAdBaseOffer {
public:
    explicit IncludingOffer(SceneList list) : list_(std::move(list)) {}
    SceneList ScenesList() override { return list_; }
    void OnShow(const std::string& scene) override { shownFrom.push_back(scene); }
    std::vector<std::string> shownFrom;

private:
    SceneList list_;
};

class AdOffersTest : public adstest::AdsFixture {
protected:
    // Ads off as a saved choice, and the SDK configured with `ids` manager identifiers.
    void AdsOffWithManagers(int ids) {
        // Call this before Create(), because the saved value and the identifiers decide what the
        // manager is built with. A stored zero means ads off, while an absent key would be a first
        // run with ads on.
        Store().SetInt("typesadsavailable", 0);
        // Identifiers already configured must go first, or the count would not be `ids`. With 2
        // the list becomes id0 and id1 and the promo manager exists; with 1 it does not.
        adsdk::StandIn::behaviour().managerIds.clear();
        for (int i = 0; i < ids; ++i)
            adsdk::StandIn::behaviour().managerIds.push_back("id" + std::to_string(i));
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().Name(); }
    // Runs the transition to its end; counts the frames that had an interstitial on screen while
    // the scene being left was still active.
    int RunTransition() {
        int adFramesBeforeLoad = 0;
        // The cap of 400 steps of 0.05 s gives the transition 20 simulated seconds. One that never
        // finishes then fails the checks after the loop instead of hanging the test run.
        for (int i = 0; i < 400 && SceneLoaderBase::IsLoadingLevel(); ++i) {
            Tick(0.05f);
            // The scene name is fixed, so the count means something only for a transition that
            // leaves MainMenu. A frame with an ad after the target has become active is not
            // counted.
            if (AdsManager::IsDisplayedInterstitial() && Active() == "MainMenu") ++adFramesBeforeLoad;
        }
        return adFramesBeforeLoad;
    }
};

// ----- the interstitial offer

struct InterCase {
    const char* name;
    const char* current;
    bool excludeRateMe;
    bool interstitialEnabled;
    bool rewardedOnScreen;
    OfferReply reply;
    int shownByThisRequest;  // interstitials the SDK started for this request
};

class InterstitialOfferTest : public AdOffersTest, public ::testing::WithParamInterface<InterCase> {};

TEST_P(InterstitialOfferTest, AsksTheShowRoutineOnlyWhereAllowed) {
    const InterCase& c = GetParam();
    adsdk::StandIn::behaviour().presentation = adsdk::Presentation::Overlay;  // ads stay until closed
    Create();
    // This switches the type off in the SDK's manager and leaves the saved ad types alone. The
    // offer therefore meets a type that is enabled but has no ad ready.
    if (!c.interstitialEnabled) AdsManager::current()->SetEnabled(adsdk::AdType::Interstitial, false);
    if (c.rewardedOnScreen) {
        // The rewarded ad must be up before the offer is asked. Since the presentation is Overlay,
        // it stays there for the rest of the test.
        ASSERT_TRUE(AdsManager::ShowRewardedVideoAd());
        Tick();
    }
    ExcludingOffer offer(c.excludeRateMe ? SceneList(std::vector<std::string>{"RateMeScene"}) : std::nullopt);
    // Taken after the setup, so that the difference below covers this request alone.
    const int before = interstitialShown;

    EXPECT_EQ(offer.TryShow(c.current, "ChoosedMap"), c.reply);
    EXPECT_EQ(interstitialShown - before, c.shownByThisRequest);
    // OnShow follows the reply and not the number of ads started. In FullscreenAdAlreadyVisible no
    // interstitial starts, yet the reply is ShowWithAds and OnShow runs once.
    EXPECT_EQ(offer.shownFrom.size(), c.reply == OfferReply::ShowWithAds ? 1u : 0u) << "OnShow";
    EXPECT_FALSE(offer.IsEmpty());
    EXPECT_TRUE(offer.IsValid());
    EXPECT_EQ(offer.priority(), -300);
    EXPECT_EQ(offer.OfferScene(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterstitialOfferTest,
    ::testing::Values(
        InterCase{"NeverOutOfInitScene", "InitScene", false, true, false, OfferReply::Skipped, 0},
        InterCase{"NoListAllowsEveryOtherScene", "MainMenu", false, true, false, OfferReply::ShowWithAds, 1},
        InterCase{"ExcludedScene", "RateMeScene", true, true, false, OfferReply::Skipped, 0},
        InterCase{"OtherSceneWithList", "MainMenu", true, true, false, OfferReply::ShowWithAds, 1},
        InterCase{"NoReadyAd", "MainMenu", false, false, false, OfferReply::Skipped, 0},
        // Handled by the ad already on screen: the transition waits for that one.
        InterCase{"FullscreenAdAlreadyVisible", "MainMenu", false, true, true, OfferReply::ShowWithAds, 0}),
    [](const ::testing::TestParamInfo<InterCase>& info) { return std::string(info.param.name); });

// ----- the ads-off offer

TEST_F(AdOffersTest, PremiumOfferIsEmptyWithoutScenesToShowAfter) {
    // A missing list and a list with no entries are treated alike. For the interstitial offer a
    // missing list means the reverse: it is not empty and allows scenes.
    EXPECT_TRUE(IncludingOffer(std::nullopt).IsEmpty());
    EXPECT_TRUE(IncludingOffer(std::vector<std::string>{}).IsEmpty());
    IncludingOffer filled(std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(filled.IsEmpty());
    EXPECT_TRUE(filled.IsValid());
    EXPECT_EQ(filled.priority(), -290);
}

// MainMenu is in the list, so the scene cannot be the reason for the refusal. What blocks the
// offer is that ads are on, the state of a first run.
TEST_F(AdOffersTest, PremiumOfferNeverShowsWhileAdsAreEnabled) {
    Create();
    IncludingOffer offer(std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(offer.CanBeShown("MainMenu"));
    EXPECT_EQ(offer.TryShow("MainMenu", "ChoosedMap"), OfferReply::Skipped);
    EXPECT_EQ(interstitialShown, 0);
}

TEST_F(AdOffersTest, WithAdsOffThePremiumOfferShowsThroughTheSecondManagerAfterItsScenes) {
    AdsOffWithManagers(2);
    Create();
    ASSERT_TRUE(AdsManager::promo());
    Tick();
    IncludingOffer offer(std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(offer.CanBeShown("InitScene"));
    // The first argument is the scene being left and the second the one being entered. MainMenu is
    // in the list, but as the target it does not count.
    EXPECT_EQ(offer.TryShow("ChoosedMap", "MainMenu"), OfferReply::Skipped) << "not in the list";
    EXPECT_EQ(offer.TryShow("MainMenu", "ChoosedMap"), OfferReply::ShowWithAds);
    EXPECT_EQ(offer.shownFrom, std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(ExcludingOffer().TryShow("MainMenu", "ChoosedMap"), OfferReply::ShowWithAds)
        << "the visible promo ad handles a second request";
    // Long enough for the one-second ad to end. A single close also shows that the second request
    // did not start another ad behind the first.
    Run(1.2f);
    EXPECT_EQ(interstitialClosed, 1);
    EXPECT_FALSE(AdsManager::IsDisplayedInterstitial());
}

// With ads off the interstitial offer has nothing to show, and without a second identifier there
// is no promo manager for the other one. Both must skip, so that the transition does not wait for
// an ad that will not come.
TEST_F(AdOffersTest, WithAdsOffAndOneManagerNeitherOfferShowsAnything) {
    AdsOffWithManagers(1);
    Create();
    ASSERT_FALSE(AdsManager::promo());
    ExcludingOffer inter;
    IncludingOffer premium(std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(inter.TryShow("MainMenu", "ChoosedMap"), OfferReply::Skipped);
    EXPECT_EQ(premium.TryShow("MainMenu", "ChoosedMap"), OfferReply::Skipped);
    EXPECT_EQ(interstitialShown, 0);
}

// ----- in a transition

struct TransitionCase {
    const char* name;
    bool adsOff;  // saved as off, with a second manager for the premium offer
};

class OffersTransitionTest : public AdOffersTest, public ::testing::WithParamInterface<TransitionCase> {};

// Both offers are registered in both modes, and the saved state alone decides which one serves the
// ad. The scene being left suits both lists: it is not excluded by the first and is included by
// the second.
TEST_P(OffersTransitionTest, OneInterstitialBetweenTheScenesAndTheTransitionWaitsForIt) {
    if (GetParam().adsOff) AdsOffWithManagers(2);
    Enter("MainMenu");
    Create();
    auto inter = std::make_shared<ExcludingOffer>(std::vector<std::string>{"RateMeScene"});
    auto premium = std::make_shared<IncludingOffer>(std::vector<std::string>{"MainMenu"});
    SceneLoaderBase::AddOffer(inter);
    SceneLoaderBase::AddOffer(premium);

    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("ChoosedMap", 0.1f).accepted());
    const int adFrames = RunTransition();
    // Time goes on for a while after loading has ended, so that a second ad started late would
    // still be counted below.
    Run(0.5f);

    EXPECT_EQ(Active(), "ChoosedMap");
    EXPECT_EQ(interstitialShown, 1);
    EXPECT_EQ(interstitialClosed, 1);
    // The one-second ad runs about twenty frames of 0.05 s, all before the target loads.
    EXPECT_GE(adFrames, 15) << "the target scene loaded while the ad was still on screen";
    // An offer asked while an ad is visible answers ShowWithAds and records the scene. The zero
    // for the other offer therefore also shows that it was not asked once the first ad was up.
    EXPECT_EQ(inter->shownFrom.size(), GetParam().adsOff ? 0u : 1u);
    EXPECT_EQ(premium->shownFrom.size(), GetParam().adsOff ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, OffersTransitionTest,
                         ::testing::Values(TransitionCase{"AdsOn", false}, TransitionCase{"AdsOff", true}),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) {
                             return std::string(info.param.name);
                         });

// The frame count from RunTransition is ignored because it looks at MainMenu, which is the target
// here. The proof is that no interstitial started at all.
TEST_F(AdOffersTest, LeavingAnExcludedSceneGoesStraightThrough) {
    Enter("RateMeScene");
    Create();
    SceneLoaderBase::AddOffer(std::make_shared<ExcludingOffer>(std::vector<std::string>{"RateMeScene"}));
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("MainMenu", 0.1f).accepted());
    RunTransition();
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(interstitialShown, 0);
}

}  // namespace
