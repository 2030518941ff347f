/*
 * Checks the order of phases in a scene transition, for real switches and for simulations that
 * keep the current scene, and what is left when a transition is stopped, fails or is completed
 * twice. TransitionFixture listens to the fade, the loader, the scene manager and the log and
 * writes what it hears into one trace, so a test can compare a whole run as a list of strings. It
 * loads MainMenu before it subscribes, which keeps that load out of the trace. Loading takes
 * ticked frames, so tests call RunUntilIdle() or RunUntil() before they look at the outcome.
 */
#include "framework/scenes/TransitionHandler.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/core/AdsInterop.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SceneOfferBase.h"
#include "framework/scenes/SceneServices.h"
#include "framework/scenes/SimulationTransitionOffersHandler.h"
#include "framework/scenes/TransitionHandlerMain.h"
#include "framework/scenes/TransitionViaEmpty.h"
#include "tests/framework/scenes/SceneTestSupport.h"

namespace {

using Korvi::ADS::Core::AdsInterop;
using scenetest::ScriptedOffer;
using scenetest::Trace;
using scenetest::TraceReceiver;
using scenetest::SM::OfferReply;
using scenetest::SM::SceneLoaderBase;
using scenetest::SM::ServiceFade;
using scenetest::SM::SwitchResult;
using scenetest::SM::TransitionHandler;

// Main goes straight from scene to scene and ViaEmpty passes through a scene named None. The two
// simulations stay in the current scene; SimulationOffers differs by giving a pseudo-scene name.
enum class Kind { Main, ViaEmpty, Simulation, SimulationOffers };

// The result becomes part of a parameterized test's name, which googletest wants unique and made
// of letters, digits and underscores.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Main:
            return "Main";
        case Kind::ViaEmpty:
            return "ViaEmpty";
        case Kind::Simulation:
            return "Simulation";
        default:
            return "SimulationOffers";
    }
}

// Records every phase of a transition into one ordered trace.
class TransitionFixture : public scenetest::SceneFixture {
protected:
    TransitionFixture() {
        StartIn("MainMenu");
        scenetest::SM::DefaultFadeScreen::Register();
        ServiceFade::AddReceiver(std::make_shared<TraceReceiver>(trace));
        SceneLoaderBase::OnScreenObscured().Add([this] { trace.Add("obscured"); });
        SceneLoaderBase::OnLoadProgressChange().Add([this](float p) { progress.push_back(p); });
        engine::SceneManager::SceneLoaded().Add(
            [this](engine::Scene scene, engine::LoadSceneMode) { trace.Add("loaded:" + scene.Name()); });
        engine::SceneManager::SceneUnloaded().Add(
            [this](engine::Scene scene) { trace.Add("unloaded:" + scene.Name()); });
        token_ = engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& line) {
            // "Complete <transition type>: <target>", the loader's line when a transition ends.
            const std::string& t = line.text;
            // Lines about offers can contain "Complete" too. Without the two exclusions, one for
            // each spelling, they would put a false "complete" into the trace.
            if (t.find("\u25BA Complete ") != std::string::npos &&
                t.find("\u25BA Complete offer") == std::string::npos &&
                t.find("\u25BA Complete Offer") == std::string::npos)
                trace.Add("complete");
        });
        // A simulation with a pseudo-scene loads no target scene; the name it reports here is the
        // trace's evidence of the screen it stands for.
        scenetest::SM::SceneServices::Install(
            {.logScreen = [this](const std::string& s) { trace.Add("logscreen:" + s); }});
    }
    // The subscription captures this and must not outlive the fixture.
    ~TransitionFixture() override { engine::CurrentLogSink()->Unsubscribe(token_); }

    // Offers of priorities 10, 80 and 50 that skip, and a loadable for the next transition.
    void AddOffersAndLoadable() {
        // Added as 10, 80, 50 while the tests expect 80, 50, 10, so the order has to come from the
        // priorities and not from the order of adding.
        for (int priority : {10, 80, 50})
            SceneLoaderBase::AddOffer(std::make_shared<ScriptedOffer>(trace, priority));
        // The temporary shared_ptr ends with this statement, so the loader has to hold a share of
        // its own until the next transition runs the work. The routine writes "loadable" on its
        // first step and then waits two frames.
        std::make_shared<scenetest::SM::LoadableObject::LoadableEnumerator>(
            scenetest::TracedWork(&trace, "loadable", 2), "work")
            ->LoadForNextScene();
    }

    // Hides the different entry points behind one call, so that one test body can run the four
    // kinds with the same fade.
    SwitchResult Start(Kind kind, float fade) {
        switch (kind) {
            case Kind::Main:
                return SceneLoaderBase::SwitchToScene("Desert", fade);
            case Kind::ViaEmpty: {
                auto handler = std::make_shared<scenetest::SM::TransitionViaEmpty>("Desert", fade);
                return SceneLoaderBase::ApplyTransition(handler);
            }
            case Kind::Simulation:
                // The null argument stands where a caller would pass the function that shows an
                // ad, so this simulation has no ad to wait for.
                return SceneLoaderBase::SimulateTransition([this] { trace.Add("screen changed"); }, nullptr,
                                                           fade);
            default:
                return SceneLoaderBase::SimulateTransition(
                    "Pseudo", [this] { trace.Add("screen changed"); }, fade);
        }
    }

    Trace trace;
    // The reported values in order of arrival; tests look at the first, the last and the largest.
    std::vector<float> progress;

private:
    int token_ = 0;
};

// ----- a phase trace for each kind, with fades of 0 and 0.5 s, at time scales 0 and 1 -----

class TransitionPhases : public TransitionFixture,
                         public ::testing::WithParamInterface<std::tuple<Kind, float, float>> {};

TEST_P(TransitionPhases, RunInOrder) {
    const auto [kind, fade, timeScale] = GetParam();
    // Set before the transition starts. At scale 0 a phase that waited on scaled time would not
    // end, and RunUntilIdle() would fail after its 600 frames.
    engine::Time::SetTimeScale(timeScale);
    AddOffersAndLoadable();
    ASSERT_TRUE(Start(kind, fade).accepted());
    RunUntilIdle();

    const std::vector<std::string> offers = {"offer:80", "offer:50", "offer:10"};
    std::vector<std::string> expected = {"darkening", "obscured"};
    switch (kind) {
        case Kind::Main:
            expected.insert(expected.end(), offers.begin(), offers.end());
            expected.insert(expected.end(), {"loadable", "unloaded:MainMenu", "loaded:Desert", "complete"});
            break;
        case Kind::ViaEmpty:
            // The old scene goes first, behind the cover; then the offers.
            expected.push_back("unloaded:MainMenu");
            expected.insert(expected.end(), offers.begin(), offers.end());
            // The scene None holds the place between the two real ones, so it is None that is
            // unloaded when Desert comes in, not MainMenu.
            expected.insert(expected.end(), {"loadable", "unloaded:None", "loaded:Desert", "complete"});
            break;
        // The three offers are registered for this case as well, but a simulation without a
        // pseudo-scene name does not ask them.
        case Kind::Simulation:
            expected.insert(expected.end(), {"loadable", "complete"});
            break;
        case Kind::SimulationOffers:
            expected.insert(expected.end(), offers.begin(), offers.end());
            expected.insert(expected.end(), {"loadable", "logscreen:Pseudo", "complete"});
            break;
    }
    const bool simulated = kind == Kind::Simulation || kind == Kind::SimulationOffers;
    // A simulation calls back as the screen starts to uncover: after "visible" only without a fade.
    if (simulated && fade == 0.f) expected.insert(expected.end(), {"visible", "screen changed"});
    if (simulated && fade > 0.f) expected.insert(expected.end(), {"screen changed", "visible"});
    if (!simulated) expected.push_back("visible");
    EXPECT_EQ(trace.steps, expected);

    // Covering takes the fade's duration of unscaled time whatever the time scale.
    const int covering = trace.FrameOf("obscured") - trace.FrameOf("darkening");
    // 0.5 s at 0.05 s a frame makes ten frames; without a fade both steps fall in the same frame.
    // FrameOf() gives -1 for a missing step, so two missing steps would also differ by 0; the
    // comparison of the whole trace above catches that.
    EXPECT_EQ(covering, fade > 0.f ? 10 : 0);
    const int uncovering = trace.FrameOf("visible") - trace.FrameOf("complete");
    EXPECT_EQ(uncovering, fade > 0.f ? 10 : 0);

    ASSERT_FALSE(progress.empty());
    for (float p : progress) {
        EXPECT_GE(p, 0.f);
        EXPECT_LE(p, 1.f);
    }
    // A real switch reports 0.01 first and 1 last. For a simulation, which ends in the scene it
    // began in, just the range from 0 to 1 is checked.
    if (!simulated) {
        EXPECT_FLOAT_EQ(progress.front(), 0.01f);
        EXPECT_FLOAT_EQ(progress.back(), 1.f);
        EXPECT_EQ(Active(), "Desert");
    } else {
        EXPECT_EQ(Active(), "MainMenu");
    }
    EXPECT_FALSE(ServiceFade::IsCovering());
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
}

// Four kinds, two fades and two time scales give 16 cases, with names such as Main_Fade05_Scale0.
// A dot is not allowed in a test name, hence 05 for 0.5.
INSTANTIATE_TEST_SUITE_P(AllKinds, TransitionPhases,
                         ::testing::Combine(::testing::Values(Kind::Main, Kind::ViaEmpty, Kind::Simulation,
                                                              Kind::SimulationOffers),
                                            ::testing::Values(0.f, 0.5f), ::testing::Values(0.f, 1.f)),
                         [](const auto& info) {
                             return std::string(KindName(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) > 0.f ? "_Fade05" : "_Fade0") +
                                    (std::get<2>(info.param) > 0.f ? "_Scale1" : "_Scale0");
                         });

// ----- Stop() at each phase -----

enum class Phase { Accepted, Covering, WaitingForAd, LoadingResources, LoadingScene, HeldActivation };

// One phase to stop in; the name becomes the suffix of the generated test.
struct StopCase {
    Phase phase;
    const char* name;
};

class StopAtPhase : public TransitionFixture, public ::testing::WithParamInterface<StopCase> {};

// A loadable that never finishes by itself.
engine::Routine Forever(Trace* trace) {
    // Written once, when the routine starts. The count therefore tells that the loader has reached
    // this loadable, and later that it was not started again.
    trace->Add("loading");
    while (true)
        co_yield engine::Wait::NextFrame();
}

TEST_P(StopAtPhase, UncoversAtOnceAndTheStoppedTransitionNeverActsAgain) {
    const Phase phase = GetParam().phase;
    if (phase == Phase::WaitingForAd) {
        // Shows an ad the first time; later it answers ShowWithAds with no ad on screen, which
        // must not hold the next transition.
        auto ad = std::make_shared<ScriptedOffer>(trace, 50, OfferReply::ShowWithAds);
        // std::exchange returns the old value, false on the first call and true afterwards, so the
        // ad is raised once. The flag lives inside the lambda, which has to be mutable to change
        // it.
        ad->onShow = [shown = false]() mutable {
            if (!std::exchange(shown, true)) AdsInterop::set_isFullscreenAdVisible(true);
        };
        SceneLoaderBase::AddOffer(ad);
    }
    if (phase == Phase::LoadingResources)
        std::make_shared<scenetest::SM::LoadableObject::LoadableEnumerator>(Forever(&trace), "forever")
            ->LoadForNextScene();
    // Taken before the switch, so that the comparison after Stop() shows whether the wait for the
    // ad has given back its subscription.
    const int adSubscribers = AdsInterop::OnFullscreenAdVisibilityChanged().Count();
    const SwitchResult result = SceneLoaderBase::SwitchToScene("Desert", 0.5f);
    // Held before the first frame runs, so that Desert cannot become active before the test gets
    // to stop the transition.
    if (phase == Phase::HeldActivation) result->AllowSceneActivation(false);
    switch (phase) {
        case Phase::Accepted:
            break;
        case Phase::Covering:
            // Four of the fade's ten frames: alpha is about 0.4 and the screen is not yet
            // obscured.
            Tick(0.05f, 4);
            ASSERT_TRUE(ServiceFade::IsFading());
            break;
        case Phase::WaitingForAd:
            RunUntil([&] { return AdsInterop::isFullscreenAdVisible(); });
            // Lets the wait last a few frames, so that Stop() comes in the middle of it.
            Tick(0.05f, 3);
            break;
        case Phase::LoadingResources:
            RunUntil([&] { return trace.Count("loading") == 1; });
            break;
        case Phase::LoadingScene:
            RunUntil([&] { return result.handler()->IsLoadRequested(); });
            break;
        case Phase::HeldActivation:
            RunUntil([&] { return result.handler()->IsLoadRequested(); });
            // Ten more frames let the load get as far as it can while activation is held back.
            Tick(0.05f, 10);
            break;
    }
    // Makes sure there is still something to stop; a phase that ended too early would make the
    // checks below pass for the wrong reason.
    ASSERT_TRUE(SceneLoaderBase::IsLoadingLevel());
    // Steps from this index on were recorded after the stop.
    const std::size_t before = trace.steps.size();

    TransitionHandler::Stop();
    // Pending loadables wait for the next transition; this one is not wanted there.
    SceneLoaderBase::RemoveLoadable("forever");
    // No frame runs between Stop() and these checks, so the cover has to go at once and not
    // through a fade.
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_FALSE(ServiceFade::IsCovering());
    EXPECT_FLOAT_EQ(ServiceFade::CurrentAlpha(), 0.f);
    EXPECT_TRUE(result.handler()->IsFinished());
    EXPECT_EQ(AdsInterop::OnFullscreenAdVisibilityChanged().Count(), adSubscribers);
    // Takes the ad down for the case that raised it; in the others it is already down.
    AdsInterop::set_isFullscreenAdVisible(false);

    // The next switch is accepted at once and nothing of the stopped one happens meanwhile.
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("Land", 0.f).accepted());
    RunUntilIdle();
    // Twenty frames past the new transition give a leftover of the stopped one, such as its held
    // load, time to act.
    Tick(0.05f, 20);
    EXPECT_EQ(Active(), "Land");
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Desert").IsLoaded(), false);
    const std::vector<std::string> after(trace.steps.begin() + static_cast<std::ptrdiff_t>(before),
                                         trace.steps.end());
    EXPECT_EQ(std::count(after.begin(), after.end(), "obscured"), 1) << "only the new transition covers";
    EXPECT_EQ(std::count(after.begin(), after.end(), "loaded:Desert"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "loading"), 0);
    EXPECT_EQ(log.Count("Stop transition action"), 1);
}

INSTANTIATE_TEST_SUITE_P(EachPhase, StopAtPhase,
                         ::testing::Values(StopCase{Phase::Accepted, "Accepted"},
                                           StopCase{Phase::Covering, "Covering"},
                                           StopCase{Phase::WaitingForAd, "WaitingForAd"},
                                           StopCase{Phase::LoadingResources, "LoadingResources"},
                                           StopCase{Phase::LoadingScene, "LoadingScene"},
                                           StopCase{Phase::HeldActivation, "HeldActivation"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ----- edge cases -----

class TransitionTest : public TransitionFixture {};

TEST_F(TransitionTest, ZeroFadeCoversAndUncoversAtOnceButTheSceneStillLoadsAsynchronously) {
    SceneLoaderBase::AddOffer(std::make_shared<ScriptedOffer>(trace, 10));
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    // With no fade, this one frame is enough to have the screen covered and the offer asked.
    Tick();
    EXPECT_EQ(trace.FrameOf("obscured"), trace.FrameOf("darkening"));
    EXPECT_EQ(trace.Count("offer:10"), 1);
    EXPECT_EQ(Active(), "MainMenu");  // the load needs frames of its own
    RunUntilIdle();
    EXPECT_EQ(Active(), "Desert");
    // Even without a fade the scene arrives more than two frames after the screen is covered, so a
    // caller cannot count on it being there when SwitchToScene() returns.
    EXPECT_GT(trace.FrameOf("loaded:Desert"), trace.FrameOf("obscured") + 2);
}

TEST_F(TransitionTest, HeldActivationKeepsTheScreenCoveredUntilAllowed) {
    const SwitchResult result = SceneLoaderBase::SwitchToScene("Desert", 0.f);
    result->AllowSceneActivation(false);
    // Forty frames are 2 s, far more than a load without a fade needs here, so it is the hold that
    // keeps the loader busy.
    Tick(0.05f, 40);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_TRUE(ServiceFade::IsCovering());
    EXPECT_EQ(Active(), "MainMenu");
    // Progress stays at or below 0.95 while activation is held and reaches 1 after it is allowed.
    // The 1e-6 absorbs float rounding.
    EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 0.95f + 1e-6f);
    result->AllowSceneActivation(true);
    RunUntilIdle();
    EXPECT_EQ(Active(), "Desert");
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
}

TEST_F(TransitionTest, MissingTargetFallsBackToTheFirstScene) {
    // Starts away from MainMenu, since the fallback lands there and could not be told from staying
    // put.
    StartIn("Desert");
    SceneLoaderBase::SwitchToScene("Atlantis", 0.f);
    RunUntilIdle();
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(log.Count("Atlantis is not in the build", engine::LogLevel::Warning), 1);
}

TEST_F(TransitionTest, WhenNeitherTargetNorFirstSceneExistTheScreenIsUncoveredAndTheLoaderIdle) {
    // Names a fallback that is not in the build, so that target and fallback both fail. It has to
    // be written before the switch that reads it.
    WriteResource("ProjectSettings.json", R"({"first_scene_name": "Lost"})");
    int warnings = 0;
    scenetest::SM::SceneServices::Install({.showNoConnection = [&] { ++warnings; }});
    SceneLoaderBase::SwitchToScene("Atlantis", 0.5f);
    RunUntilIdle();
    EXPECT_EQ(log.Count("First scene Lost are not found.", engine::LogLevel::Error), 1);
    // A failed switch must leave the loader usable: the notice is shown once, the cover goes, the
    // old scene stays and the next switch is accepted.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_FALSE(ServiceFade::IsCovering());
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_TRUE(SceneLoaderBase::SwitchToScene("Desert", 0.f).accepted());
}

// Exposes Complete() so that a test can call it twice.
class CompletableTransition final : public scenetest::SM::TransitionHandlerMain {
public:
    using TransitionHandlerMain::TransitionHandlerMain;
    void CompleteNow() { Complete(); }
};

TEST_F(TransitionTest, CompleteTwiceChangesNothingTheSecondTime) {
    auto first = std::make_shared<CompletableTransition>("Desert", 0.f);
    ASSERT_TRUE(SceneLoaderBase::ApplyTransition(first).accepted());
    Tick();  // covered, about to load
    // Completes the transition by hand before Desert has loaded. Its load must be dropped with it,
    // which the missing "loaded:Desert" at the end confirms.
    first->CompleteNow();
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    const SwitchResult second = SceneLoaderBase::SwitchToScene("Land", 0.f);
    first->CompleteNow();  // must not end the transition that runs now
    EXPECT_EQ(SceneLoaderBase::GetTransitionHandler(), second.handler());
    RunUntilIdle();
    EXPECT_EQ(Active(), "Land");
    EXPECT_EQ(trace.Count("loaded:Desert"), 0);
    // One entry comes from the first transition and one from the switch to Land; the second
    // CompleteNow() adds none.
    EXPECT_EQ(trace.Count("complete"), 2);
}

TEST_F(TransitionTest, FinishedTransitionCannotBeAppliedAgain) {
    // The result still holds the handler after the run has ended, which is how a caller could
    // offer the same one again.
    const SwitchResult result = SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    // Applying a finished transition again is refused.
    EXPECT_FALSE(SceneLoaderBase::ApplyTransition(result.handler()));
    EXPECT_EQ(log.Count("The current transition is considered completed and cannot be reused.",
                        engine::LogLevel::Error),
              1);
    TransitionHandler::Stop();  // nothing runs: nothing happens
    EXPECT_EQ(log.Count("Stop transition action"), 0);
    EXPECT_EQ(trace.Count("complete"), 1);
}

TEST_F(TransitionTest, SimulationDoesNotAskForAnAdWhileOneIsShowing) {
    // The ad is up before the simulation starts and stays up to the end. The request is skipped,
    // and the simulation does not wait for this ad to close either.
    AdsInterop::set_isFullscreenAdVisible(true);
    int asked = 0;
    SceneLoaderBase::SimulateTransition([&] { trace.Add("screen changed"); }, [&] { ++asked; }, 0.f);
    RunUntilIdle();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(trace.Count("screen changed"), 1);
}

TEST_F(TransitionTest, SimulationWaitsForTheAdItAskedForAndNeverHangsWhenNoneShows) {
    struct Case {
        const char* name;
        std::function<void()> show;
        bool waits;  // still waiting after the call
    };
    // What counts is whether an ad is visible once show has returned. In the first case it has
    // already closed, so waiting for a close would hang; in the second no close would ever come.
    // The third has to wait.
    const std::vector<Case> cases = {
        {"shows and closes at once",
         [] {
             AdsInterop::set_isFullscreenAdVisible(true);
             AdsInterop::set_isFullscreenAdVisible(false);
         },
         false},
        {"shows nothing", [] {}, false},
        {"shows", [] { AdsInterop::set_isFullscreenAdVisible(true); }, true},
    };
    for (const Case& c : cases) {
        trace.steps.clear();
        SceneLoaderBase::SimulateTransition([&] { trace.Add("screen changed"); }, c.show, 0.f);
        // Ten frames are enough for the cases that do not wait to finish. Taking the ad down
        // afterwards releases the third and changes nothing for the others.
        Tick(0.05f, 10);
        EXPECT_EQ(SceneLoaderBase::IsLoadingLevel(), c.waits) << c.name;
        AdsInterop::set_isFullscreenAdVisible(false);
        RunUntilIdle();
        EXPECT_EQ(trace.Count("screen changed"), 1) << c.name;
    }
}

TEST_F(TransitionTest, ScreenChangedCallbackThatThrowsIsLoggedAfterTheTransitionCompleted) {
    SceneLoaderBase::SimulateTransition([] { throw std::runtime_error("handler broke"); }, nullptr, 0.f);
    RunUntilIdle();
    // The exception must not leave the loader: it ends as one error line, and the loader is idle
    // afterwards.
    EXPECT_EQ(log.Count("On Screen Changed", engine::LogLevel::Error), 1);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
}

// An offer scene of its own, shown when leaving the pseudo-scene "Pseudo".
class RateOffer final : public scenetest::SM::SceneOfferBase {
public:
    int priority() override { return 30; }
    std::string OfferScene() override { return "RateMeScene"; }
    // Names the scenes this offer applies to; "Pseudo" matches the name the tests pass to
    // SimulateTransition().
    scenetest::SM::SceneList ScenesList() override { return std::vector<std::string>{"Pseudo"}; }
};

TEST_F(TransitionTest, OffersSimulationShowsTheOfferSceneOnTopAndReturnsWhenItCompletes) {
    auto offer = std::make_shared<RateOffer>();
    SceneLoaderBase::AddOffer(offer);
    SceneLoaderBase::SimulateTransition(
        "Pseudo", [&] { trace.Add("screen changed"); }, 0.5f);
    RunUntil([] { return engine::SceneManager::GetActiveScene().Name() == "RateMeScene"; });
    // The offer scene becomes active while the screen is still covered, so a second wait is needed
    // before the screen is clear.
    RunUntil([] { return !ServiceFade::IsFading(); });
    EXPECT_FALSE(ServiceFade::IsCovering());
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel()) << "the simulation stays active while the offer is shown";
    // The offer scene is loaded on top of MainMenu, which is therefore still there to return to.
    EXPECT_TRUE(SceneLoaderBase::IsSceneLoaded("MainMenu"));
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "Simulation-Scene");

    // Leaves just the way back in the trace. The screen is covered again for it, but "obscured" is
    // not announced a second time.
    trace.steps.clear();
    offer->OnComplete();
    RunUntilIdle();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"darkening", "unloaded:RateMeScene", "logscreen:Pseudo",
                                                     "complete", "screen changed", "visible"}));
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_FALSE(SceneLoaderBase::IsSceneLoaded("RateMeScene"));
    EXPECT_GT(offer->last_show_time, 0.0);
}

TEST_F(TransitionTest, OriginalSceneIsMadeActiveAgainAfterTheOfferSceneIsUnloaded) {
    // Desert, the scene the player is in, is not the first loaded scene: left alone, the engine
    // would make MainMenu active once the offer scene is gone.
    engine::SceneManager::LoadScene("Desert", engine::LoadSceneMode::Additive);
    engine::SceneManager::RunPendingLoads();
    // Two scenes are loaded now, with Desert active. The simulation has to remember which one was
    // active, since the load order would give the wrong answer.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("Desert"));
    auto offer = std::make_shared<RateOffer>();
    SceneLoaderBase::AddOffer(offer);
    // A null screen-changed callback is accepted.
    SceneLoaderBase::SimulateTransition("Pseudo", nullptr, 0.f);
    RunUntil([] { return engine::SceneManager::GetActiveScene().Name() == "RateMeScene"; });
    // The simulation waits in the offer scene until the offer reports that it is done; this call
    // starts the way back.
    offer->OnComplete();
    RunUntilIdle();
    EXPECT_EQ(Active(), "Desert");
    EXPECT_TRUE(SceneLoaderBase::IsSceneLoaded("MainMenu"));
}

}  // namespace
