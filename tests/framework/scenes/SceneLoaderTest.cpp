/*
 * Drives SceneLoaderBase through whole transitions and checks what it accepts, which scene ends up
 * active and what it logs. A switch asks the registered offers, which can redirect it, and waits
 * for the registered loadables before it loads the target. Tests plug scripted offers, loadables
 * that do not finish properly and progress subscribers into these stages, then run frames until
 * the loader is idle. One transition can run at a time, and offers, loadables and the running
 * handler are state shared through static calls, so a test must finish or stop one switch before
 * it starts the next.
 */
#include "framework/scenes/SceneLoaderBase.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/SceneLoadingProbe.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/SceneServices.h"
#include "framework/scenes/TransitionHandlerMain.h"
#include "tests/framework/scenes/SceneTestSupport.h"

namespace {

using scenetest::ScriptedOffer;
using scenetest::Trace;
using scenetest::SM::OfferReply;
using scenetest::SM::SceneLoaderBase;
using scenetest::SM::TransitionHandler;

class SceneLoaderTest : public scenetest::SceneFixture {
protected:
    // Each test starts in MainMenu, which gives the checks of the previous scene and of refused
    // switches a known origin.
    SceneLoaderTest() { StartIn("MainMenu"); }
    // The default reply lets the walk go on to the next offer. The offer is returned so that a
    // test can still set its callback or scene after registration.
    std::shared_ptr<ScriptedOffer> Offer(int priority, OfferReply reply = OfferReply::Skipped,
                                         std::string redirect = {}) {
        auto offer = std::make_shared<ScriptedOffer>(trace, priority, reply, std::move(redirect));
        SceneLoaderBase::AddOffer(offer);
        return offer;
    }
    Trace trace;
};

TEST_F(SceneLoaderTest, SecondSwitchInTheSameFrameIsRefusedAndGetsTheRunningTransition) {
    const auto first = SceneLoaderBase::SwitchToScene("Desert", 0.f);
    // The refused call hands out the handler of the running transition, so accepted(), not the
    // handler, tells the two results apart.
    const auto second = SceneLoaderBase::SwitchToScene("Land", 0.f);
    EXPECT_TRUE(first.accepted());
    EXPECT_FALSE(second.accepted());
    EXPECT_EQ(second.handler(), first.handler());
    EXPECT_EQ(log.Count("There is still a transition to the scene, so the next transition is impossible!",
                        engine::LogLevel::Error),
              1);
    RunUntilIdle();
    EXPECT_EQ(Active(), "Desert");
}

TEST_F(SceneLoaderTest, SwitchToNoSceneIsRefusedAndChainingOnTheRefusalIsHarmless) {
    // An empty name and "None" in any case all mean no scene, so three attempts give three errors
    // and no transition.
    for (const char* target : {"None", "", "none"}) {
        const auto result = SceneLoaderBase::SwitchToScene(target);
        EXPECT_FALSE(result) << target;
        EXPECT_FALSE(result.accepted());
        // A refused result must still be usable through the arrow, because callers chain options
        // without testing it first.
        result->AllowSceneActivation(false).VisibleLoading(false);
    }
    EXPECT_EQ(log.Count("Switch to Null scene is impossible!", engine::LogLevel::Error), 3);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    Tick(0.05f, 5);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(SceneLoaderTest, TransitionMethodChoosesTheFadeDuration) {
    WriteResource("ProjectSettings.json", R"({"transition_method": "None", "transition_duration": 0.8})");
    struct Case {
        Korvi::TransitionMethod method;
        float duration;
        float expected;
    };
    // None forces 0 whatever duration is passed, and Default takes the method from the settings,
    // here None as well. An explicit Tween overrides the settings' method, and a negative duration
    // takes their transition_duration, 0.8.
    for (const Case c : {Case{Korvi::TransitionMethod::None, 0.3f, 0.f},
                         Case{Korvi::TransitionMethod::Default, 0.3f, 0.f},  // the settings say None
                         Case{Korvi::TransitionMethod::Tween, 0.3f, 0.3f},
                         Case{Korvi::TransitionMethod::Tween, -1.f, 0.8f}}) {
        const auto result = SceneLoaderBase::SwitchToScene("Desert", c.method, c.duration);
        ASSERT_TRUE(result.accepted());
        EXPECT_FLOAT_EQ(result.handler()->fade_in_duration(), c.expected);
        EXPECT_FLOAT_EQ(result.handler()->fade_out_duration(), c.expected);
        // Without this the transition would still be running, and the next case would be refused.
        TransitionHandler::Stop();
    }
}

TEST_F(SceneLoaderTest, OffersAreAskedFromTheHighestPriorityUntilOneDoesNotSkip) {
    // The offers are added as 10, 80, 50 so that registration order cannot pass for priority
    // order. 80 skips, 50 answers, and 10 is therefore not asked.
    Offer(10);
    Offer(80);
    Offer(50, OfferReply::ShownNoAds, "RateMeScene");
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"offer:80", "offer:50"}));
    EXPECT_EQ(Active(), "RateMeScene");
    // The redirect replaces the target, and the scene first asked for is kept as the suspended one
    // so that the journey can go on later.
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "Desert");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "MainMenu");
}

TEST_F(SceneLoaderTest, OfferThatThrowsIsLoggedAndTheNextOneIsAsked) {
    Offer(10);
    // A throwing offer counts as one that skips: the walk goes on to priority 10 and the switch
    // still reaches Desert.
    Offer(50)->onShow = [] { throw std::runtime_error("broken offer"); };
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"offer:50", "offer:10"}));
    // The offer's own text also contains this word, so a count of one means that a single error
    // line reports the failure.
    EXPECT_EQ(log.Count("offer", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("broken offer", engine::LogLevel::Error), 1);
    EXPECT_EQ(Active(), "Desert");
}

TEST_F(SceneLoaderTest, OffersAreWalkedOverACopy) {
    auto removed = Offer(50);
    auto added = std::make_shared<ScriptedOffer>(trace, 60);
    Offer(10);
    // Both changes are made while 80 is being asked and concern priorities 50 and 60, the part of
    // the walk still ahead. Walking the live list could ask the new offer or lose its place.
    Offer(80)->onShow = [&] {
        SceneLoaderBase::RemoveOffer(removed);
        SceneLoaderBase::AddOffer(added);
    };
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    // The removed offer is skipped; the one added during the walk is asked from the next check.
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"offer:80", "offer:10"}));
    EXPECT_TRUE(SceneLoaderBase::HasOffer(added.get()));
}

TEST_F(SceneLoaderTest, InvalidOffersAreDroppedAtTheNextCheck) {
    // Not empty, so it can be registered, but no longer valid, so the next check must drop it.
    // TryShow throws to mark that such an offer is not to be asked.
    struct Spent final : scenetest::SM::ISceneOffer {
        bool IsEmpty() override { return false; }
        bool IsValid() override { return false; }
        int priority() override { return 5; }
        OfferReply TryShow(const std::string&, const std::string&) override {
            throw std::logic_error("asked");
        }
        scenetest::SM::SceneList ScenesList() override { return std::nullopt; }
        std::string OfferScene() override { return {}; }
    };
    auto spent = std::make_shared<Spent>();
    SceneLoaderBase::AddOffer(spent);
    EXPECT_EQ(SceneLoaderBase::CheckAllOffers("MainMenu", "Desert"), OfferReply::Skipped);
    EXPECT_FALSE(SceneLoaderBase::HasOffer(spent.get()));
    EXPECT_EQ(log.Count("Check Scene Offers removed invalid: "), 1);
}

TEST_F(SceneLoaderTest, PreviousSceneIsNeverAnOfferScene) {
    auto offer = Offer(50);
    offer->offerScene = "RateMeScene";
    // The check records its first argument as the previous scene, unless a registered offer names
    // that scene as its own. Leaving RateMeScene therefore keeps Desert, and going back does not
    // lead to an offer page.
    SceneLoaderBase::CheckAllOffers("Desert", "Land");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "Desert");
    SceneLoaderBase::CheckAllOffers("RateMeScene", "Land");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "Desert");
}

TEST_F(SceneLoaderTest, RedirectAnsweringShowWithAdsStillRecordsTheSuspendedScene) {
    // Only the kind of reply differs from the ShownNoAds case above; the redirect must record the
    // suspended scene in both.
    Offer(50, OfferReply::ShowWithAds, "RateMeScene");
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "Desert");
    EXPECT_EQ(Active(), "RateMeScene");
}

TEST_F(SceneLoaderTest, IsSceneActiveMatchesIgnoringCaseAndNoneMeansTheZeroScene) {
    EXPECT_TRUE(SceneLoaderBase::IsSceneActive("mainmenu"));
    // "none" matches only while the zero scene is active: it is false in MainMenu and becomes true
    // in InitScene.
    EXPECT_FALSE(SceneLoaderBase::IsSceneActive("none"));
    StartIn("InitScene");
    EXPECT_TRUE(SceneLoaderBase::IsSceneActive("none"));
    EXPECT_TRUE(SceneLoaderBase::IsSceneActive("InitScene"));
    EXPECT_TRUE(SceneLoaderBase::IsSceneLoaded("InitScene"));
    EXPECT_FALSE(SceneLoaderBase::IsSceneLoaded("MainMenu"));
}

TEST_F(SceneLoaderTest, SetTargetSceneNeedsARunningTransitionThatHasNotRequestedItsLoad) {
    EXPECT_FALSE(SceneLoaderBase::SetTargetScene("Land"));
    EXPECT_EQ(log.Count("You can set the target scene only when switching the scene transition.",
                        engine::LogLevel::Error),
              1);
    const auto result = SceneLoaderBase::SwitchToScene("Desert", 0.f);
    // Holding activation stops the transition between requesting the load and showing the scene,
    // which gives the test time to try a new target on both sides of the request.
    result->AllowSceneActivation(false);
    EXPECT_TRUE(SceneLoaderBase::SetTargetScene("Land"));
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "Land");
    RunUntil([&] { return result.handler()->IsLoadRequested(); });
    // The load of Land is under way: a new target would never become active.
    EXPECT_FALSE(SceneLoaderBase::SetTargetScene("Dust"));
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "Land");
    result->AllowSceneActivation(true);
    RunUntilIdle();
    EXPECT_EQ(Active(), "Land");
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "Land");  // no transition: the current scene
}

TEST_F(SceneLoaderTest, CompleteTransitionClearsOnlyTheTransitionThatCalls) {
    const auto stopped = SceneLoaderBase::SwitchToScene("Desert", 0.f);
    TransitionHandler::Stop();
    const auto running = SceneLoaderBase::SwitchToScene("Land", 0.f);
    ASSERT_TRUE(running.accepted());
    // Imitates a late completion from the stopped transition, whose handler the first result still
    // holds. The loader must compare the caller with the running handler, or it would forget the
    // transition to Land.
    SceneLoaderBase::CompleteTransition(*stopped.handler());
    EXPECT_EQ(SceneLoaderBase::GetTransitionHandler(), running.handler());
    RunUntilIdle();
    EXPECT_EQ(Active(), "Land");
}

TEST_F(SceneLoaderTest, ProgressSubscriberThatThrowsIsLoggedAndTheOthersStillRun) {
    std::vector<float> seen;
    // The throwing subscriber is added first, so the second one receives values only if each call
    // is guarded separately. Two changes give two errors.
    SceneLoaderBase::OnLoadProgressChange().Add([](float) { throw std::runtime_error("bad bar"); });
    SceneLoaderBase::OnLoadProgressChange().Add([&](float p) { seen.push_back(p); });
    SceneLoaderBase::ChangeLoadProgress(0.25f);
    SceneLoaderBase::ChangeLoadProgress(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(log.Count("OnLoadProgressChange", engine::LogLevel::Error), 2);
}

// ----- loadables -----

// A loadable that never says it is done: its routine ends, throws or is missing.
class StubbornLoadable final : public scenetest::SM::ILoadable {
public:
    enum class Ending { Ends, Throws, NoRoutine };
    explicit StubbornLoadable(Ending ending) : ending_(ending) {}
    std::string identifier() const override { return "stubborn"; }
    // Done only once disposed, so the end of its routine alone cannot satisfy a loader that checks
    // isDone.
    bool isDone() const override { return disposed; }
    float progress() const override { return 0.5f; }
    std::string GetProgressBytesString() const override { return {}; }
    std::shared_ptr<engine::IEnumerator> GetEnumerator() override {
        // Counted before the null return, so a run is recorded for each kind of ending and a
        // loader that tried again would show up as 2.
        ++runs;
        if (ending_ == Ending::NoRoutine) return nullptr;
        // The ending is passed by value to a static function, so the coroutine frame has its own
        // copy and does not depend on this object.
        return std::make_shared<engine::Routine>(Work(ending_));
    }
    void Dispose() override { disposed = true; }

    int runs = 0;
    bool disposed = false;

private:
    static engine::Routine Work(Ending ending) {
        // Yields first so that the throw happens while the loader is already waiting, not when the
        // routine is started.
        co_yield engine::Wait::NextFrame();
        if (ending == Ending::Throws) throw std::runtime_error("download failed");
    }
    Ending ending_;
};

TEST_F(SceneLoaderTest, LoadableThatEndsWithoutBeingDoneIsDisposedAndRemoved) {
    for (const auto ending : {StubbornLoadable::Ending::Ends, StubbornLoadable::Ending::Throws,
                              StubbornLoadable::Ending::NoRoutine}) {
        auto loadable = std::make_shared<StubbornLoadable>(ending);
        SceneLoaderBase::AddLoadable(loadable);
        // Each round begins where the last one ended, so the target alternates Desert, Land,
        // Desert and is always a real change of scene.
        const std::string target = Active() == "Desert" ? "Land" : "Desert";
        SceneLoaderBase::SwitchToScene(target, 0.f);
        RunUntilIdle(0.05f, 60);
        EXPECT_EQ(Active(), target);
        EXPECT_EQ(loadable->runs, 1);
        EXPECT_TRUE(loadable->disposed);
        EXPECT_TRUE(SceneLoaderBase::Loadables().empty());
    }
    // Three rounds give three warnings, while only the Throws round adds an error.
    EXPECT_EQ(log.Count("download failed", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("ended without being done", engine::LogLevel::Warning), 3);
}

TEST_F(SceneLoaderTest, LoadResourcesActionWithOnlyFinishedLoadablesIsNoneAndEmptiesTheList) {
    auto done = std::make_shared<StubbornLoadable>(StubbornLoadable::Ending::Ends);
    SceneLoaderBase::AddLoadable(done);
    // Marked done after registration, because AddLoadable would have refused it otherwise. A null
    // action tells the caller that there is nothing to wait for.
    done->disposed = true;
    EXPECT_EQ(SceneLoaderBase::LoadResourcesAction(), nullptr);
    EXPECT_TRUE(SceneLoaderBase::Loadables().empty());
    EXPECT_EQ(log.Count("Not found waiting respurces for target scene"), 1);
}

TEST_F(SceneLoaderTest, AddLoadableIgnoresNoneDoneAndDuplicates) {
    auto loadable = std::make_shared<StubbornLoadable>(StubbornLoadable::Ending::Ends);
    SceneLoaderBase::AddLoadable(nullptr);
    // Adding the same object twice must keep one entry, or its routine could be run twice. With
    // the null and the finished one also refused, the size stays 1.
    SceneLoaderBase::AddLoadable(loadable);
    SceneLoaderBase::AddLoadable(loadable);
    auto done = std::make_shared<StubbornLoadable>(StubbornLoadable::Ending::Ends);
    done->disposed = true;
    SceneLoaderBase::AddLoadable(done);
    EXPECT_EQ(SceneLoaderBase::Loadables().size(), 1u);
    EXPECT_EQ(SceneLoaderBase::FindLoadable<StubbornLoadable>(), loadable);
}

// Transfers bytes: progress 1.5 of 3.25 MiB for a few frames.
class Download final : public scenetest::SM::LoadableObject {
public:
    // 3407872 is 3.25 * 1048576, and the current amount follows from the progress: 1.5 / 3.25 of
    // it is 1.5 MiB.
    Download() : LoadableObject("https://cdn.example/texts") { content_length = 3407872; }
    float progress() const override { return 1.5f / 3.25f; }
    std::shared_ptr<engine::IEnumerator> GetInstruction() override {
        // The routine writes to this object's own trace, so the object must outlive it; the tests
        // hold it until the loader is idle.
        return std::make_shared<engine::Routine>(scenetest::TracedWork(&trace, "download", 3));
    }
    Trace trace;
};

// Replaces the message on screen and keeps its texts in order, so that the first one shown can be
// checked after it was hidden.
class RecordingMessage final : public scenetest::SM::IServiceMessage {
public:
    void SetText(std::string text) override { texts.push_back(std::move(text)); }
    void Hide() override { hidden = true; }
    std::vector<std::string> texts;
    bool hidden = false;
};

TEST_F(SceneLoaderTest, DownloadMessageShowsTheBytesFollowedByTheMessageOfTheCurrentLanguage) {
    struct Case {
        Korvi::Languages::Language language;
        std::string message;
    };
    // German gets the English text as the fallback. The leading space separates the message from
    // the byte counts put before it.
    for (const Case& c :
         {Case{Korvi::Languages::Language::Russian, " Пожалуйста, подождите, скачивается обновление."},
          Case{Korvi::Languages::Language::German, " Please wait, the update is downloading."}}) {
        auto message = std::make_shared<RecordingMessage>();
        scenetest::SM::ServiceMessageRequest shown;
        // The callbacks refer to locals of this iteration, so the transition has to finish inside
        // the loop body. The next iteration installs its own set.
        scenetest::SM::SceneServices::Install(
            {.showServiceMessage = [&](const scenetest::SM::ServiceMessageRequest& r)
                 -> std::shared_ptr<scenetest::SM::IServiceMessage> {
                 shown = r;
                 return message;
             },
             .currentLanguage = [&] { return c.language; }});
        auto download = std::make_shared<Download>();
        download->LoadForNextScene();
        SceneLoaderBase::SwitchToScene(Active() == "Desert" ? "Land" : "Desert", 0.f);
        RunUntilIdle();
        // The request carries the message alone; the byte counts first appear through SetText.
        EXPECT_EQ(shown.text, c.message);
        EXPECT_FALSE(shown.autoHide);
        EXPECT_EQ(shown.alignment, engine::TextAnchor::UpperRight);
        EXPECT_EQ(shown.anchor.y, 0.f);
        ASSERT_FALSE(message->texts.empty());
        EXPECT_EQ(message->texts.front(), "1.5/3.25 Mb" + c.message);
        EXPECT_TRUE(message->hidden);
        EXPECT_TRUE(download->isDone());
    }
}

TEST_F(SceneLoaderTest, LoadProgressMovesInUnscaledTimeWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.f);
    std::vector<float> seen;
    SceneLoaderBase::OnLoadProgressChange().Add([&](float p) { seen.push_back(p); });
    auto download = std::make_shared<Download>();
    download->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    EXPECT_EQ(Active(), "Desert");
    // 0.01 from the transition, then the resource loader's smoothed values: rising although the
    // game's clock stands still, by at most one frame's unscaled time per update.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], 0.01f);
    // Compared with zero and one frame of 0.05, not with the first value, because the smoothed
    // progress starts over from zero and may lie below 0.01 at first.
    EXPECT_GT(seen[1], 0.f);
    EXPECT_LE(seen[1], 0.05f + 1e-6f);
    EXPECT_GT(seen[2], seen[1]);
}

// ----- the room's map scene, loaded by the network layer straight through the engine -----

// Stands in for the network layer: waits while the loader is busy, then loads the map itself.
engine::Routine NetworkLoadsLevel(std::string map, bool* loaded) {
    // Gives control back until the loader is idle. Loading at once would put a second scene change
    // into the middle of the running transition.
    co_yield SceneLoaderBase::WaitWhileLoadingLevel();
    // This bypasses SwitchToScene, so the loader has to learn of the new scene from the engine.
    // The map name is a parameter by value and thus survives the wait above.
    engine::SceneManager::LoadScene(map);
    *loaded = true;
}

TEST_F(SceneLoaderTest, MapSceneLoadedByTheNetworkLayerIsAcceptedAndWaitsForTheRunningTransition) {
    // The registered fade gives the transition a covering and an uncovering phase, so it is still
    // busy for some frames after its scene has become active.
    scenetest::SM::DefaultFadeScreen::Register();
    SceneLoaderBase::SwitchToScene("ChoosedMap");
    EXPECT_TRUE(Korvi::SceneLoadingProbe::IsLoadingLevel());
    bool loaded = false;
    engine::Routines::Start(NetworkLoadsLevel("Desert", &loaded));
    // Stops in the frame in which ChoosedMap becomes active. The waiting routine must not have
    // loaded Desert by then, as the transition has not ended.
    RunUntil([&] { return Active() == "ChoosedMap"; });
    EXPECT_FALSE(loaded) << "the direct load must wait for the transition";
    RunUntil([&] { return Active() == "Desert"; });
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_FALSE(Korvi::SceneLoadingProbe::IsLoadingLevel());
    // No transition led to Desert, yet both names must follow the scene that the engine made
    // active.
    EXPECT_EQ(SceneLoaderBase::GetCurrentSceneName(), "Desert");
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "Desert");

    // Leaving the map goes through the loader as from any scene.
    RunUntilIdle();
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("ChoosedMap").accepted());
    RunUntilIdle();
    EXPECT_EQ(Active(), "ChoosedMap");
    // Desert counts as the previous scene although the loader did not load it, because a switch
    // starts from the scene that is active.
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "Desert");
    // The cover must be gone once the loader is idle, or the player would be left behind the fade.
    EXPECT_FALSE(scenetest::SM::ServiceFade::IsCovering());
}

}  // namespace
