/*
 * Exercises loadables, pieces of work that a scene transition waits for before it loads its
 * target. Tests build them from traced routines or engine operations, then queue them for the next
 * transition, bind them to named scenes or start them in the background, and switch scenes until
 * the loader is idle. Work steps and scene loads go into one trace, so its order shows whether the
 * work ran and whether the scene came after it. Byte formatting and address validation are checked
 * without any scene.
 */
#include "framework/scenes/LoadableObject.h"

#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/scenes/LoadableAsyncOperation.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/scene/AsyncOperation.h"
#include "tests/framework/scenes/SceneTestSupport.h"

namespace {

using scenetest::Trace;
using scenetest::SM::LoadableAsyncOperation;
using scenetest::SM::LoadableObject;
using scenetest::SM::SceneLoaderBase;

TEST(BytesToString, CountsInTheUnitOfTheTotal) {
    struct Case {
        double current;
        double total;
        const char* text;
    };
    constexpr double MiB = 1024.0 * 1024.0;
    // The total picks the unit and both numbers are divided by it: 2048 reaches 1024, so 1024 of
    // 2048 becomes "1/2 Kb", while a total of 1000 stays in bytes. At most two decimals are kept
    // and trailing zeros are dropped, so a third of a MiB reads 0.33.
    for (const Case c : {
             Case{1.5 * MiB, 3.25 * MiB, "1.5/3.25 Mb"}, Case{512, 1000, "512/1000 b"},
             Case{1024, 2048, "1/2 Kb"}, Case{1.0 / 3.0 * MiB, MiB, "0.33/1 Mb"},
             Case{0, 0, "0/0 b"},      // no total: bytes, no failure
             Case{5, -10, "5/-10 b"},  // a negative total as well
             Case{0, 3.0 * 1024 * MiB, "0/3 Gb"},
             Case{0, 2048.0 * 1024 * MiB, "0/2048 Gb"},  // no unit beyond Gb
         }) {
        EXPECT_EQ(LoadableObject::BytesToString(c.current, c.total), c.text) << c.text;
    }
}

TEST(BytesToString, DecimalPointIsAlwaysADot) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the facet, so nothing deletes it here. The global locale is
    // shared by the whole process, hence it is put back before the check, and later tests format
    // numbers as usual.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string text = LoadableObject::BytesToString(1.5 * 1024, 3.25 * 1024);
    std::locale::global(previous);
    EXPECT_EQ(text, "1.5/3.25 Kb");
}

TEST(LoadableUrl, OnlyAbsoluteSecureAddressesAreValid) {
    struct Case {
        const char* identifier;
        bool valid;
    };
    // The scheme is matched ignoring case, and a host must follow it; a numeric host with a port
    // passes. An empty host, a space in the host, user information or a relative path makes the
    // address invalid.
    for (const Case c :
         {Case{"https://cdn.example.com/texts/en.json", true}, Case{"HTTPS://cdn.example.com", true},
          Case{"https://127.0.0.1:8443/x", true}, Case{"http://cdn.example.com/x", false},
          Case{"https://", false}, Case{"https:///path", false}, Case{"texts/en.json", false},
          Case{"https://cdn example.com", false}, Case{"https://user@cdn.example.com", false}}) {
        // Validation looks at the identifier alone, so a null enumerator is enough.
        const LoadableObject::LoadableEnumerator loadable(std::shared_ptr<engine::IEnumerator>(),
                                                          c.identifier);
        EXPECT_EQ(loadable.IsValidURL(), c.valid) << c.identifier;
    }
}

// The throw comes after the first yield, so the failure surfaces in a later frame and not at the
// start. The coroutine frame keeps only the pointer, so the message must outlive it; callers pass
// literals.
engine::Routine FailsAfterAFrame(const char* message) {
    co_yield engine::Wait::NextFrame();
    throw std::runtime_error(message);
}

class LoadableTest : public scenetest::SceneFixture {
protected:
    // A loadable whose work takes `frames` frames and records its first step.
    std::shared_ptr<LoadableObject::LoadableEnumerator> Work(const std::string& id, int frames) {
        // The id serves both as the trace step and as the identifier, and the work writes through
        // a pointer to the fixture's trace.
        return std::make_shared<LoadableObject::LoadableEnumerator>(scenetest::TracedWork(&trace, id, frames),
                                                                    id);
    }
    // Call this before the switch: scene loads then land in the same trace as the work, and their
    // frames can be compared.
    void RecordLoads() {
        engine::SceneManager::SceneLoaded().Add(
            [this](engine::Scene scene, engine::LoadSceneMode) { trace.Add("loaded:" + scene.Name()); });
    }
    Trace trace;
};

TEST_F(LoadableTest, RegisteredInTheZeroSceneItIsLoadedByTheFirstTransition) {
    StartIn("InitScene");
    RecordLoads();
    auto texts = Work("texts", 5);
    // In InitScene the call only queues the work, so the trace stays empty until a transition runs
    // it.
    texts->LoadOnZeroScene();
    EXPECT_FALSE(texts->IsLoading());
    EXPECT_EQ(trace.steps.size(), 0u);
    SceneLoaderBase::SwitchToScene("MainMenu", 0.f);
    RunUntilIdle();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"texts", "loaded:MainMenu"}));
    // The work spans five frames from its first step, so a smaller distance would mean the scene
    // was loaded without waiting.
    EXPECT_GE(trace.FrameOf("loaded:MainMenu") - trace.FrameOf("texts"), 5);
    EXPECT_TRUE(texts->isDone());
    EXPECT_EQ(texts->loadMode, LoadableObject::modeLoadForNextScene);

    // Done: refused the second time.
    texts->LoadOnZeroScene();
    EXPECT_EQ(log.Count("LoadableObject already loaded, but you try call LoadOnZeroScene().",
                        engine::LogLevel::Error),
              1);
}

TEST_F(LoadableTest, RegisteredInALaterSceneItLoadsAtOnceAndTheTransitionOnlyWaits) {
    StartIn("MainMenu");
    RecordLoads();
    auto config = Work("config", 8);
    // Outside InitScene the same call starts the work inside itself: its first step is in the
    // trace before any frame has run.
    config->LoadOnZeroScene();
    EXPECT_TRUE(config->IsLoading());
    EXPECT_EQ(config->loadMode, LoadableObject::modeLoadAsync);
    EXPECT_EQ(trace.steps, std::vector<std::string>{"config"});
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    // Its work ran once, started before the transition; the transition waited for its end.
    EXPECT_EQ(trace.Count("config"), 1);
    EXPECT_GE(trace.FrameOf("loaded:Desert") - trace.FrameOf("config"), 8);
    EXPECT_TRUE(config->isDone());
}

TEST_F(LoadableTest, BoundToAScenesItIsWaitedForOnlyByTransitionsGoingThere) {
    StartIn("Land");
    RecordLoads();
    auto map = Work("desert-data", 4);
    // Binding registers the loadable as an offer. The work is not started; the loader decides at
    // each transition, by the target's name, whether it is needed.
    map->SetNecessaryFor({"Desert"});
    EXPECT_TRUE(SceneLoaderBase::HasOffer(map.get()));
    // Going from Land to MainMenu does not involve Desert, so the work must neither run nor lose
    // its binding.
    SceneLoaderBase::SwitchToScene("MainMenu", 0.f);
    RunUntilIdle();
    EXPECT_EQ(trace.steps, std::vector<std::string>{"loaded:MainMenu"});
    EXPECT_FALSE(map->isDone());

    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"loaded:MainMenu", "desert-data", "loaded:Desert"}));
    EXPECT_TRUE(map->isDone());
    SceneLoaderBase::CheckAllOffers("Desert", "Land");  // done: dropped as an offer
    EXPECT_FALSE(SceneLoaderBase::HasOffer(map.get()));
}

TEST_F(LoadableTest, BindingDuringATransitionToItsSceneJoinsThatTransition) {
    StartIn("MainMenu");
    RecordLoads();
    scenetest::SM::DefaultFadeScreen::Register();
    auto map = Work("desert-data", 2);
    SceneLoaderBase::SwitchToScene("Desert", 0.5f);
    // Three frames make 0.15 of the 0.5 second fade, so Desert is not loaded yet and the binding
    // can still hold it back. The work joins the running transition directly instead of waiting as
    // an offer.
    Tick(0.05f, 3);  // still covering
    map->SetNecessaryFor({"Desert"});
    EXPECT_FALSE(SceneLoaderBase::HasOffer(map.get()));
    RunUntilIdle();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"desert-data", "loaded:Desert"}));
}

TEST_F(LoadableTest, RemovalByIdentifierDisposesEveryEntryWithIt) {
    auto a = Work("same", 1);
    auto b = Work("same", 1);
    auto other = Work("other", 1);
    for (const auto& l : {a, b, other})
        l->LoadForNextScene();
    // Both entries with this identifier go, not just the first. Disposal alone makes them report
    // done, as no transition has run their work.
    SceneLoaderBase::RemoveLoadable("same");
    EXPECT_TRUE(a->isDone());
    EXPECT_TRUE(b->isDone());
    EXPECT_FALSE(other->isDone());
    ASSERT_EQ(SceneLoaderBase::Loadables().size(), 1u);
    SceneLoaderBase::RemoveLoadable(std::shared_ptr<scenetest::SM::ILoadable>(other));
    EXPECT_TRUE(SceneLoaderBase::Loadables().empty());
}

TEST_F(LoadableTest, ClearNecessaryAllLeavesWithoutBeingAbandoned) {
    auto map = Work("desert-data", 1);
    map->SetNecessaryFor({"Desert"});
    // The loadable is now known to the loader twice, as an offer for Desert and in the list for
    // the next transition. Clearing must take it out of both without disposing it, which is why
    // isDone stays false.
    map->LoadForNextScene();
    map->ClearNecessaryAll();
    EXPECT_FALSE(SceneLoaderBase::HasOffer(map.get()));
    EXPECT_TRUE(SceneLoaderBase::Loadables().empty());
    EXPECT_FALSE(map->isDone());
    EXPECT_FALSE(map->dependent_scenes.has_value());
}

TEST_F(LoadableTest, ThrowingWorkIsLoggedAndCountsAsFinished) {
    StartIn("MainMenu");
    auto broken =
        std::make_shared<LoadableObject::LoadableEnumerator>(FailsAfterAFrame("table corrupt"), "broken");
    // A failed loadable must count as finished, or the transition would wait for it endlessly and
    // Desert would never become active.
    broken->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle();
    EXPECT_EQ(Active(), "Desert");
    EXPECT_TRUE(broken->isDone());
    EXPECT_EQ(log.Count("table corrupt", engine::LogLevel::Error), 1);
}

TEST_F(LoadableTest, BackgroundLoaderThatDiesIsNotWaitedForForever) {
    StartIn("MainMenu");
    auto broken =
        std::make_shared<LoadableObject::LoadableEnumerator>(FailsAfterAFrame("connection reset"), "broken");
    // The work is started in the background and also queued for the next transition. It fails
    // before any transition looks at it, so the loader finds an entry that is neither loading nor
    // going to end by itself.
    broken->LoadAsync();
    broken->LoadForNextScene();
    Tick(0.05f, 3);  // the background loader has failed meanwhile
    EXPECT_FALSE(broken->IsLoading());
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    RunUntilIdle(0.05f, 100);
    EXPECT_EQ(Active(), "Desert");
    EXPECT_TRUE(SceneLoaderBase::Loadables().empty());
}

TEST_F(LoadableTest, AsyncOperationLoadableWithoutOperationIsDoneAndCallsBackAtOnce) {
    // With no operation there is nothing to wait for, so the callback runs inside OnComplete and
    // receives null. An empty callback is refused with an error.
    auto none = std::make_shared<LoadableAsyncOperation>(nullptr);
    EXPECT_TRUE(none->isDone());
    EXPECT_EQ(none->identifier(), "");
    int calls = 0;
    none->OnComplete([&](std::shared_ptr<engine::AsyncOperation> op) {
        ++calls;
        EXPECT_EQ(op, nullptr);
    });
    EXPECT_EQ(calls, 1);
    none->OnComplete({});
    EXPECT_EQ(log.Count("onComplete", engine::LogLevel::Error), 1);
}

TEST_F(LoadableTest, AsyncOperationLoadableIsWaitedForAndCallsBackOnCompletion) {
    StartIn("MainMenu");
    RecordLoads();
    auto op = engine::SceneManager::LoadSceneAsync("Dust", engine::LoadSceneMode::Additive);
    // Holding back activation keeps the operation from completing, so the test can watch the
    // transition wait and release it at a chosen moment.
    op->SetAllowSceneActivation(false);
    int calls = 0;
    auto loadable =
        scenetest::SM::LoadableExtensions::OnComplete(op, [&](std::shared_ptr<engine::AsyncOperation> done) {
            ++calls;
            EXPECT_EQ(done, op);
            trace.Add("dust done");
        });
    EXPECT_FALSE(loadable->identifier().empty());
    loadable->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("Desert", 0.f);
    Tick(0.05f, 10);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel()) << "waits for the held load";
    op->SetAllowSceneActivation(true);
    RunUntilIdle();
    EXPECT_EQ(calls, 1);
    // The additive scene activates first, then its callback runs, and only then may the transition
    // load its own target.
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"loaded:Dust", "dust done", "loaded:Desert"}));
}

}  // namespace
