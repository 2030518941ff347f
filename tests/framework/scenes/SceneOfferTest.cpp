/*
 * Tests offers, which the scene loader consults at a transition and which may send it to a scene
 * of their own first. RateOffer redirects on leaving the main menu, MarkedOffer is the same offer
 * registered automatically, and AwakeInDesert changes the screen's sleep timeout instead of
 * redirecting. After a redirect the loader remembers the suspended target; completing the offer
 * switches on to it and starts the interval before the offer may show again. Tests set game time
 * and network state directly to steer these decisions.
 */
#include "framework/scenes/SceneOfferBase.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SleeplessSceneBaseOffer.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "tests/framework/scenes/SceneTestSupport.h"

namespace {

using scenetest::SM::OfferReply;
using scenetest::SM::SceneList;
using scenetest::SM::SceneLoaderBase;

// Shown when leaving the main menu; its scene is the rating page.
class RateOffer : public scenetest::SM::SceneOfferBase {
public:
    int priority() override { return 20; }
    std::string OfferScene() override { return offerScene; }
    SceneList ScenesList() override { return scenes; }

    // The overrides answer from these fields, so a test can change what the offer says even after
    // it was registered.
    std::string offerScene = "RateMeScene";
    SceneList scenes = std::vector<std::string>{"MainMenu"};
};

// Marked for automatic registration; empty (never registered) unless a test switches it on.
struct MarkedSwitch {
    bool on = false;
};
// Kept per world and not as a plain global: one test turns the switch on, and another relies on
// finding it off.
engine::WorldLocal<MarkedSwitch> g_marked;

class MarkedOffer final : public RateOffer {
public:
    // While the switch is off, the loader sees an empty offer and leaves it out, so the mark does
    // not disturb the other tests in this program.
    bool IsEmpty() override { return !g_marked->on || RateOffer::IsEmpty(); }
};
// Constructed during static initialization, before any test runs. The offer itself is created
// later, on the first offer operation.
const scenetest::SM::InitializeSceneOffer<MarkedOffer> g_mark;

class SceneOfferTest : public scenetest::SceneFixture {
protected:
    SceneOfferTest() { StartIn("MainMenu"); }
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // to its own checks.
    void Switch(const std::string& target) {
        ASSERT_TRUE(SceneLoaderBase::SwitchToScene(target, 0.f).accepted());
        RunUntilIdle();
    }
    // Moves the clock in one step, so intervals of a minute need no long run of frames.
    static void SetGameTime(double seconds) { engine::Time::State().time = seconds; }
};

TEST_F(SceneOfferTest, FirstOfferShowsAtOnceAndTheRedirectReturnsToTheSuspendedScene) {
    auto offer = std::make_shared<RateOffer>();
    // The lowest float lies so far in the past that any interval has already passed, so a new
    // offer can show even at time zero.
    EXPECT_EQ(offer->last_show_time, static_cast<double>(std::numeric_limits<float>::lowest()));
    SceneLoaderBase::AddOffer(offer);
    Switch("Desert");
    EXPECT_EQ(Active(), "RateMeScene");
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "Desert");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "MainMenu");

    offer->OnComplete();  // the rating page is done: on to the first target
    RunUntilIdle();
    EXPECT_EQ(Active(), "Desert");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "MainMenu");  // never the offer scene
    EXPECT_EQ(log.Count("Complete Offer and continue load: Desert"), 1);
}

TEST_F(SceneOfferTest, CompletedOfferWaitsItsIntervalOfGameTime) {
    auto offer = std::make_shared<RateOffer>();
    SceneLoaderBase::AddOffer(offer);
    SetGameTime(100.0);
    // The time of completion is stored even though the switch that follows is refused.
    offer->OnComplete();  // outside any transition, nothing suspended: a refused switch
    EXPECT_EQ(log.Count("Switch to Null scene is impossible!", engine::LogLevel::Error), 1);
    EXPECT_DOUBLE_EQ(offer->last_show_time, 100.0);

    struct Case {
        double time;
        const char* arrival;
    };
    // About 50, 64.8 and 65.5 seconds have passed since the completion at 100. The first two are
    // still inside the interval and the last one is beyond it.
    for (const Case c : {Case{150.0, "Desert"}, Case{164.8, "Desert"}, Case{165.5, "RateMeScene"}}) {
        // The offer applies to leaving MainMenu, so each case has to start there again.
        StartIn("MainMenu");
        SetGameTime(c.time);
        Switch("Desert");
        EXPECT_EQ(Active(), c.arrival) << c.time;
    }
}

TEST_F(SceneOfferTest, ReloadingTheSameSceneShowsTheOfferOnlyWhenAllowed) {
    for (const bool allow : {false, true}) {
        auto offer = std::make_shared<RateOffer>();
        offer->allowOnSameScene = allow;
        SceneLoaderBase::AddOffer(offer);
        StartIn("MainMenu");
        Switch("MainMenu");
        EXPECT_EQ(Active(), allow ? "RateMeScene" : "MainMenu") << allow;
        // Offers stay registered between rounds; without the removal the second round would also
        // ask the first round's offer.
        SceneLoaderBase::RemoveOffer(offer);
    }
}

TEST_F(SceneOfferTest, OfferWithoutAUsableSceneIsEmptyAndNeverRegistered) {
    struct Case {
        std::string offerScene;
        SceneList scenes;
        bool empty;
    };
    const std::vector<Case> cases = {
        {"None", std::vector<std::string>{"MainMenu"}, true},
        {"", std::vector<std::string>{"MainMenu"}, true},
        {"NotInTheBuild", std::vector<std::string>{"MainMenu"}, true},
        {"RateMeScene", std::vector<std::string>{}, true},
        {"RateMeScene", std::nullopt, true},
        {"RateMeScene", std::vector<std::string>{"MainMenu"}, false},
    };
    // An offer is empty when its scene is missing, "None" or not in the build, or when it has no
    // list of scenes or an empty one. Only the last case has both parts.
    for (const Case& c : cases) {
        auto offer = std::make_shared<RateOffer>();
        offer->offerScene = c.offerScene;
        offer->scenes = c.scenes;
        EXPECT_EQ(offer->IsEmpty(), c.empty) << c.offerScene;
        SceneLoaderBase::AddOffer(offer);
        EXPECT_EQ(SceneLoaderBase::HasOffer(offer.get()), !c.empty) << c.offerScene;
        // This also runs for offers that AddOffer turned away, so removing an unknown offer has to
        // be harmless.
        SceneLoaderBase::RemoveOffer(offer);
    }
}

TEST_F(SceneOfferTest, OfferSkipsWithoutNetworkAndWhenItsOwnSceneIsTheTarget) {
    auto offer = std::make_shared<RateOffer>();
    SceneLoaderBase::AddOffer(offer);
    engine::Platform::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    Switch("Desert");
    EXPECT_EQ(Active(), "Desert");
    // The network is back before the second half, so there the skip can only come from the target
    // being the offer's own scene.
    engine::Platform::Facts().internetReachability =
        engine::NetworkReachability::ReachableViaLocalAreaNetwork;

    StartIn("MainMenu");
    Switch("RateMeScene");  // an offer scene is never entered through its own offer
    EXPECT_EQ(Active(), "RateMeScene");
    // The direct switch is reported as an error but still carried out, as the active scene shows.
    EXPECT_EQ(log.Count("You can't call transition to RateMeScene! You must configure offer handler in "
                        "CustomSettings scripts.",
                        engine::LogLevel::Error),
              1);
}

class AwakeInDesert final : public scenetest::SM::SleeplessSceneBaseOffer {
public:
    SceneList ScenesList() override { return scenes; }
    SceneList scenes = std::vector<std::string>{"Desert"};
};

TEST_F(SceneOfferTest, SleeplessOfferKeepsTheScreenAwakeInItsScenesOnly) {
    auto offer = std::make_shared<AwakeInDesert>();
    SceneLoaderBase::AddOffer(offer);
    Switch("Desert");
    EXPECT_EQ(engine::Screen::GetSleepTimeout(), engine::SleepTimeout::NeverSleep);
    Switch("MainMenu");
    EXPECT_EQ(engine::Screen::GetSleepTimeout(), 60);
    // A value that the offer itself does not set here, so any write during the reload would be
    // noticed.
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
    Switch("MainMenu");  // reloading the same scene changes nothing
    EXPECT_EQ(engine::Screen::GetSleepTimeout(), engine::SleepTimeout::SystemSetting);

    offer->scenes = std::vector<std::string>{};  // emptied: dropped at the next check, timeout restored
    // With its old list the offer would have kept the screen awake in Desert; an empty one must
    // not leave NeverSleep behind.
    Switch("Desert");
    EXPECT_FALSE(SceneLoaderBase::HasOffer(offer.get()));
    EXPECT_EQ(engine::Screen::GetSleepTimeout(), 60);
}

TEST_F(SceneOfferTest, MarkedOffersAreCreatedOnTheFirstOfferOperation) {
    // Has to come before any offer operation, because the first one creates the marked offers and
    // decides by IsEmpty which to register.
    g_marked->on = true;
    EXPECT_NE(SceneLoaderBase::FindOffer<MarkedOffer>(), nullptr);
    EXPECT_EQ(log.Count("Initialize Scene Offers count: 1"), 1);
    Switch("Desert");
    EXPECT_EQ(Active(), "RateMeScene");
    SceneLoaderBase::RemoveOffers<MarkedOffer>();
    // Looking it up again must not create it anew: the automatic registration happens once.
    EXPECT_EQ(SceneLoaderBase::FindOffer<MarkedOffer>(), nullptr);
}

TEST_F(SceneOfferTest, MarkedOfferThatIsEmptyIsNotRegistered) {
    // The lookup is itself the first offer operation, so it triggers the registration, which ends
    // with a count of 0 because the switch is off.
    EXPECT_EQ(SceneLoaderBase::FindOffer<MarkedOffer>(), nullptr);
    EXPECT_EQ(log.Count("Initialize Scene Offers count: 0"), 1);
}

}  // namespace
