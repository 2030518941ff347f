/*
 * Drives a world frame by frame and compares an ordered trace of component callbacks and scene
 * events with the expected one. Load requests are queued and take effect in a later stage, so a
 * test asks first, ticks, and then looks at the trace, the scene handles and the counts. The
 * fixture registers the scenes and feeds one shared trace, which tests clear when they care only
 * about what follows. Refused requests are seen through the fixture's error list. The
 * parameterised suites run one body over a table of timings, progress values or unload targets,
 * and the last test builds its own world and completes its load without a frame.
 */
#include "platform/engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/routine/Routine.h"
#include "tests/platform/engine/scene/SceneTestSupport.h"

using engine::AsyncOperation;
using engine::FrameStage;
using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;
using engine::Time;
using scenetest::Probe;
using scenetest::Trace;

namespace {

// Three build-list scenes, each with one object carrying a Probe; every scene event goes into
// the trace as well, so that one trace shows callbacks and events in order.
class SceneManagerTest : public scenetest::WorldFixture {
protected:
    // The builders run long after this loop, so they hold their own copy of the label. The name
    // pointer may be kept as it is, because it points at a string literal.
    SceneManagerTest() {
        for (const char* name : {"Menu", "Level", "Extra"}) {
            const std::string label = Lower(name);
            SceneManager::RegisterScene(
                name, [this, name, label] { MakeObject(std::string(name) + "Obj", label); });
        }
        // A scene that is already unloaded has an empty name. That is why a single load is traced
        // as "active:->Menu", with nothing before the arrow.
        SceneManager::ActiveSceneChanged().Add(
            [this](Scene from, Scene to) { trace.push_back("active:" + from.Name() + "->" + to.Name()); });
        SceneManager::SceneLoaded().Add([this](Scene s, LoadSceneMode mode) {
            trace.push_back("loaded:" + s.Name() + (mode == LoadSceneMode::Single ? "/Single" : "/Additive"));
        });
        SceneManager::SceneUnloaded().Add([this](Scene s) { trace.push_back("unloaded:" + s.Name()); });
    }

    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    static std::string Lower(std::string s) {
        for (char& ch : s)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }
    // Creation puts the object into whichever scene is receiving new objects at that moment, so
    // the same helper serves the builders and the test bodies.
    GameObject* MakeObject(const std::string& name, const std::string& label) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<Probe>(&trace, label);
        return o;
    }
    // Loads Menu, then Extra additively, and forgets the trace so far.
    void LoadMenuAndExtra() {
        // Both requests complete in the same tick and in the order made: Menu replaces the
        // starting scene first, so Extra is added beside it and Menu stays active.
        SceneManager::LoadScene("Menu");
        SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
        Tick();
        trace.clear();
    }
};

TEST_F(SceneManagerTest, SingleLoadReplacesTheOldSceneInOrder) {
    SceneManager::LoadScene("Menu");
    Tick();
    // The starting scene Untitled holds no traced object, so only its unload event shows before
    // Menu's object wakes.
    EXPECT_EQ(trace, (Trace{"unloaded:Untitled", "menu.Awake@Menu/0", "menu.OnEnable", "active:->Menu",
                            "loaded:Menu/Single"}));
    trace.clear();

    // The handle is valid at once, but the scene counts as loaded only after the tick. The same
    // handle then compares equal to the active scene.
    const Scene level = SceneManager::LoadScene("Level");
    EXPECT_TRUE(level.IsValid());
    EXPECT_FALSE(level.IsLoaded());
    Tick();
    // Old objects are gone before the new ones wake, and the new scene is active by then.
    EXPECT_EQ(trace, (Trace{"menu.OnDisable", "menu.OnDestroy", "unloaded:Menu", "level.Awake@Level/0",
                            "level.OnEnable", "active:->Level", "loaded:Level/Single"}));
    EXPECT_TRUE(level.IsLoaded());
    EXPECT_EQ(SceneManager::GetActiveScene(), level);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(GameObject::Find("MenuObj"), nullptr);
    EXPECT_EQ(GameObject::Find("LevelObj")->GetScene(), level);
    EXPECT_EQ(level.BuildIndex(), SceneManager::BuildIndexOf("Level"));
    EXPECT_DOUBLE_EQ(Time::TimeSinceLevelLoad(), 0.0);
    // Level time restarts at the load, and two further ticks make 0.2, so one default tick lasts
    // 0.1 seconds.
    Tick(2);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.2, 1e-6);
}

// A synchronous load completes at the first SceneManagement stage after the request.
struct TimingCase {
    const char* name;
    std::optional<FrameStage> requestAt;  // none: before the first frame
    int completedFrame;
};

// Adds the table parameter to the fixture, so each row runs with a fresh world and trace.
class SyncLoadTiming : public SceneManagerTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(SyncLoadTiming, CompletesAtTheNextSceneManagementStage) {
    const TimingCase& c = GetParam();
    int loadedAt = -1;
    SceneManager::SceneLoaded().Add([&](Scene, LoadSceneMode) { loadedAt = Time::FrameCount(); });
    bool requested = false;
    // A stage hook runs again in each frame, so the flag keeps this to one request. Without it
    // later loads would overwrite loadedAt.
    auto request = [&] {
        if (requested) return;
        requested = true;
        SceneManager::LoadScene("Level");
    };
    if (c.requestAt)
        world.AddStageHook(*c.requestAt, request);
    else
        request();
    // Three frames leave room for the slowest row, which completes in frame 2, and one more in
    // which a stray second load would show.
    Tick(3);
    EXPECT_EQ(loadedAt, c.completedFrame);
}

// Input and Routines come before the SceneManagement stage, so those requests finish in frame 1.
// Render and EndOfFrame come after it, so theirs wait for frame 2.
INSTANTIATE_TEST_SUITE_P(Table, SyncLoadTiming,
                         testing::Values(TimingCase{"BeforeTheFirstFrame", std::nullopt, 1},
                                         TimingCase{"InputStage", FrameStage::Input, 1},
                                         TimingCase{"RoutinesStage", FrameStage::Routines, 1},
                                         TimingCase{"RenderStage", FrameStage::Render, 2},
                                         TimingCase{"EndOfFrame", FrameStage::EndOfFrame, 2}),
                         [](const testing::TestParamInfo<TimingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheOthers) {
    SceneManager::LoadScene("Menu");
    Tick();
    trace.clear();
    // No "active:" or "unloaded:" line is expected: Menu stays active and loaded, yet the new
    // object already reports Extra as its scene in Awake.
    const Scene extra = SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    Tick();
    // While an additive scene is built it receives the new objects, then the active scene is back.
    EXPECT_EQ(trace, (Trace{"extra.Awake@Extra/0", "extra.OnEnable", "loaded:Extra/Additive"}));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
    ASSERT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(0).Name(), "Menu");
    EXPECT_EQ(SceneManager::GetSceneAt(1), extra);
    EXPECT_EQ(SceneManager::GetSceneByName("Extra"), extra);
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(SceneManager::BuildIndexOf("Extra")), extra);
    EXPECT_EQ(GameObject::Find("ExtraObj")->GetScene(), extra);
    EXPECT_NE(GameObject::Find("MenuObj"), nullptr);

    // A single load replaces every loaded scene.
    trace.clear();
    SceneManager::LoadScene("Level");
    Tick();
    // The objects of both old scenes are destroyed before the first unload event, so a listener to
    // that event finds none of them left.
    EXPECT_EQ(trace, (Trace{"menu.OnDisable", "menu.OnDestroy", "extra.OnDisable", "extra.OnDestroy",
                            "unloaded:Menu", "unloaded:Extra", "level.Awake@Level/0", "level.OnEnable",
                            "active:->Level", "loaded:Level/Single"}));
    EXPECT_FALSE(extra.IsValid());
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

// Async progress after each frame; the request is made during frame 1.
struct AsyncCase {
    const char* name;
    bool allowAtStart;
    int releaseAfterFrame;  // 0: never touched
    // One expected value per tick. The length also sets how many frames the test runs, and the
    // load must be done exactly at the last value.
    std::vector<float> progress;
};

class AsyncLoad : public SceneManagerTest, public testing::WithParamInterface<AsyncCase> {};

TEST_P(AsyncLoad, ReportsProgressFrameByFrame) {
    const AsyncCase& c = GetParam();
    SceneManager::LoadScene("Menu");
    Tick();
    std::shared_ptr<AsyncOperation> op;
    std::vector<int> completedAt;
    // The request is made from inside a frame, at the Routines stage. The check on op keeps the
    // hook from starting a second load in the following frames.
    world.AddStageHook(FrameStage::Routines, [&] {
        if (op) return;
        op = SceneManager::LoadSceneAsync("Level");
        op->SetAllowSceneActivation(c.allowAtStart);
        // Frame numbers are collected in a vector, so a second call would show as an extra element
        // and not merely overwrite the first.
        op->OnCompleted([&](AsyncOperation& done) {
            EXPECT_EQ(&done, op.get());
            completedAt.push_back(Time::FrameCount());
        });
    });
    // Loading Menu took frame 1, so index i belongs to frame i + 2. With five values the load is
    // done in frame 6.
    for (std::size_t i = 0; i < c.progress.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 2));
        Tick();
        ASSERT_NE(op, nullptr);
        EXPECT_NEAR(op->Progress(), c.progress[i], 1e-6f);
        const bool done = i + 1 == c.progress.size();
        EXPECT_EQ(op->IsDone(), done);
        EXPECT_EQ(op->TargetScene().IsLoaded(), done);
        EXPECT_EQ(SceneManager::GetActiveScene().Name(), done ? "Level" : "Menu");
        // The release comes after the tick and its checks, so it takes effect in the next frame.
        // In the held row that is after the sixth value, still 0.9, and the seventh is 1.
        if (static_cast<int>(i) + 1 == c.releaseAfterFrame) op->SetAllowSceneActivation(true);
    }
    const int lastFrame = static_cast<int>(c.progress.size()) + 1;
    EXPECT_EQ(completedAt, (std::vector<int>{lastFrame}));
}

// Without permission to activate, progress stops at 0.9 and Menu stays the active scene for as
// long as the hold lasts.
INSTANTIATE_TEST_SUITE_P(
    Table, AsyncLoad,
    testing::Values(AsyncCase{"Allowed", true, 0, {0.f, 0.3f, 0.6f, 0.9f, 1.f}},
                    AsyncCase{
                        "HeldAtPointNineThenReleased", false, 6, {0.f, 0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 1.f}}),
    [](const testing::TestParamInfo<AsyncCase>& info) { return std::string(info.param.name); });

// Covers four kinds of listener: a plain one, one that throws, one bound to a component that is
// destroyed before the load ends, and one added after completion.
TEST_F(SceneManagerTest, CompletionCallbacksFireOnceEvenWhenLate) {
    struct Listener : engine::Component {
        int* calls = nullptr;
        void Done(AsyncOperation&) { ++*calls; }
    };
    auto op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    int early = 0;
    int afterThrow = 0;
    int destroyedCalls = 0;
    op->OnCompleted([&](AsyncOperation&) { ++early; });
    // Placed between two counting callbacks to prove that an exception is logged and the callbacks
    // after it still run.
    op->OnCompleted([](AsyncOperation&) { throw std::runtime_error("bad listener"); });
    op->OnCompleted([&](AsyncOperation&) { ++afterThrow; });
    auto& listener = GameObject::Create("listener")->AddComponent<Listener>();
    listener.calls = &destroyedCalls;
    // The callback is bound to the component, so once the object is destroyed it is skipped and
    // not called on a dead listener.
    op->OnCompleted(AsyncOperation::Callback::Bind<&Listener::Done>(&listener));
    engine::Destroy(&listener.gameObject());

    Tick(6);
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(early, 1);
    EXPECT_EQ(afterThrow, 1);
    EXPECT_EQ(destroyedCalls, 0);
    EXPECT_TRUE(ErrorMentions("bad listener"));

    int late = 0;
    // The operation is already done, so the callback runs inside this call. The tick below shows
    // that neither it nor the early one fires again.
    op->OnCompleted([&](AsyncOperation&) { ++late; });
    EXPECT_EQ(late, 1);
    Tick();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(SceneManagerTest, RoutinesCanWaitForALoad) {
    int resumedAt = -1;
    auto op = SceneManager::LoadSceneAsync("Level");
    // A coroutine lambda reads its captures through the closure object, so waiter has to stay
    // alive until the routine has finished. Starting a temporary lambda here would leave it with
    // dangling captures.
    auto waiter = [&]() -> engine::Routine {
        co_yield engine::Wait::Async(op);
        resumedAt = Time::FrameCount();
    };
    engine::Routines::Start(waiter());
    Tick(6);
    // Done at the SceneManagement stage of frame 4; routines resume earlier in the frame.
    EXPECT_EQ(resumedAt, 5);
}

struct UnloadCase {
    const char* name;
    const char* target;
    Trace expected;
    const char* activeAfter;
};

// Runs the same unload for a scene that is active and for one that is not.
class UnloadScene : public SceneManagerTest, public testing::WithParamInterface<UnloadCase> {};

TEST_P(UnloadScene, DestroysItsObjectsAFrameLater) {
    const UnloadCase& c = GetParam();
    LoadMenuAndExtra();
    // The handle is taken before the unload, so that it can be checked once the scene is gone,
    // when it must no longer be valid.
    const Scene target = SceneManager::GetSceneByName(c.target);
    auto op = SceneManager::UnloadSceneAsync(c.target);
    ASSERT_NE(op, nullptr);
    // The first request goes by name and this one by handle. Both name the same scene, so the
    // pending operation is shared and no second unload is queued.
    EXPECT_EQ(SceneManager::UnloadSceneAsync(target), op);  // the same request
    EXPECT_FALSE(op->IsDone());
    // Asking changes nothing yet: the scene stays loaded until the next tick.
    EXPECT_TRUE(target.IsLoaded());

    Tick();
    EXPECT_EQ(trace, c.expected);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.f);
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), c.activeAfter);
}

// Unloading the active scene passes the role to the one that remains. That event comes after the
// unload, so the old name is already empty in "active:->Extra".
INSTANTIATE_TEST_SUITE_P(
    Table, UnloadScene,
    testing::Values(
        UnloadCase{"Additive", "Extra", {"extra.OnDisable", "extra.OnDestroy", "unloaded:Extra"}, "Menu"},
        UnloadCase{"Active",
                   "Menu",
                   {"menu.OnDisable", "menu.OnDestroy", "unloaded:Menu", "active:->Extra"},
                   "Extra"}),
    [](const testing::TestParamInfo<UnloadCase>& info) { return std::string(info.param.name); });

TEST_F(SceneManagerTest, PersistentObjectsSurviveSingleLoads) {
    SceneManager::LoadScene("Menu");
    Tick();
    // Both objects start in Menu. Only the parent is marked as persistent, and the child must
    // follow it out of the scene.
    GameObject* keeper = MakeObject("Keeper", "keeper");
    GameObject* child = GameObject::Create("KeeperChild");
    child->transform().SetParent(&keeper->transform());
    engine::DontDestroyOnLoad(keeper);
    // The reference tells whether the object still exists, so the raw pointer is used only after
    // the assertion on it has passed.
    const Ref<GameObject> keeperRef(keeper);
    // Drops the lines from keeper's own creation, because the loop below accepts no line that
    // starts with "keeper.".
    trace.clear();

    // Two single loads, so the object has to survive more than one replacement, including a return
    // to the scene it was made in.
    SceneManager::LoadScene("Level");
    Tick();
    SceneManager::LoadScene("Menu");
    Tick();
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(GameObject::Find("KeeperChild"), child);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. A match would mean keeper got another callback, such as OnDisable or OnDestroy.
    for (const std::string& line : trace)
        EXPECT_EQ(line.rfind("keeper.", 0), std::string::npos) << line;
    EXPECT_EQ(keeper->GetScene().Handle(), world.PersistentSceneHandle());
    EXPECT_EQ(SceneManager::SceneCount(), 1);  // the persistent scene is not counted
}

TEST_F(SceneManagerTest, SetActiveSceneRaisesTheEventAndRestartsLevelTime) {
    SceneManager::LoadScene("Menu");
    Tick(3);
    const Scene extra = SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    Tick();
    // Menu loads in frame 1 and three more frames follow, the last of them with the additive load:
    // 3 * 0.1 = 0.3.
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.3, 1e-6);  // additive loads leave it alone
    trace.clear();

    // Switching takes effect within the call, without a tick. Menu is still loaded, so the event
    // carries both names.
    EXPECT_TRUE(SceneManager::SetActiveScene(extra));
    EXPECT_TRUE(SceneManager::SetActiveScene(extra));  // no change, no event
    EXPECT_EQ(trace, (Trace{"active:Menu->Extra"}));
    EXPECT_EQ(SceneManager::GetActiveScene(), extra);
    EXPECT_DOUBLE_EQ(Time::TimeSinceLevelLoad(), 0.0);
    GameObject* made = GameObject::Create("made");
    EXPECT_EQ(made->GetScene(), extra);

    // Not ticked before the loop, so this scene is still waiting to load and must be refused, like
    // the invalid handle and the persistent scene.
    const Scene loading = SceneManager::LoadScene("Level", LoadSceneMode::Additive);
    for (Scene refused : {Scene(), Scene(world.PersistentSceneHandle()), loading}) {
        errors.clear();
        EXPECT_FALSE(SceneManager::SetActiveScene(refused));
        EXPECT_EQ(errors.size(), 1u);
    }
    EXPECT_EQ(SceneManager::GetActiveScene(), extra);
}

// A bad request returns an invalid scene or a null operation and logs exactly one error. It does
// not throw.
TEST_F(SceneManagerTest, UnknownScenesAndBadRequestsFailSoftly) {
    struct Case {
        const char* name;
        std::function<bool()> failed;
    };
    const Case cases[] = {
        {"LoadScene(name)", [] { return !SceneManager::LoadScene("Nowhere").IsValid(); }},
        {"LoadScene(index)", [] { return !SceneManager::LoadScene(999).IsValid(); }},
        {"LoadSceneAsync(name)", [] { return SceneManager::LoadSceneAsync("Nowhere") == nullptr; }},
        {"LoadSceneAsync(index)", [] { return SceneManager::LoadSceneAsync(-1) == nullptr; }},
        {"UnloadSceneAsync(name)", [] { return SceneManager::UnloadSceneAsync("Nowhere") == nullptr; }},
        {"UnloadSceneAsync(invalid)", [] { return SceneManager::UnloadSceneAsync(Scene()) == nullptr; }},
        {"UnloadSceneAsync(persistent)",
         [this] { return SceneManager::UnloadSceneAsync(Scene(world.PersistentSceneHandle())) == nullptr; }},
        {"GetSceneAt(out of range)", [] { return !SceneManager::GetSceneAt(5).IsValid(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        EXPECT_TRUE(c.failed());
        EXPECT_EQ(errors.size(), 1u);
    }
    // Gives a wrongly queued request time to act. The starting scene must still be the only one.
    Tick(5);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(SceneManagerTest, FailuresDuringALoadAreContained) {
    // The object is made before the throw, so the scene is left partly built. The load still
    // finishes: the scene becomes active and keeps what was created.
    SceneManager::RegisterScene("Faulty", [this] {
        MakeObject("FaultyObj", "faulty");
        throw std::runtime_error("broken builder");
    });
    int lateListener = 0;
    // Added ahead of the counting listener, to show that one failing listener does not stop those
    // after it.
    SceneManager::SceneLoaded().Add(
        [](Scene, LoadSceneMode) { throw std::runtime_error("broken listener"); });
    SceneManager::SceneLoaded().Add([&](Scene, LoadSceneMode) { ++lateListener; });

    SceneManager::LoadScene("Faulty");
    Tick();
    EXPECT_TRUE(ErrorMentions("broken builder"));
    EXPECT_TRUE(ErrorMentions("broken listener"));
    EXPECT_EQ(lateListener, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Faulty");
    EXPECT_NE(GameObject::Find("FaultyObj"), nullptr);
}

TEST_F(SceneManagerTest, CreateSceneAndMoveObjects) {
    // Creating a scene is immediate and needs no tick. It is loaded but not made active, and it
    // has build index -1 because it is not in the build list.
    const Scene empty = SceneManager::CreateScene("Empty");
    ASSERT_TRUE(empty.IsLoaded());
    EXPECT_EQ(empty.BuildIndex(), -1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    // A name already in use and an empty name are both refused, each with one error.
    EXPECT_FALSE(SceneManager::CreateScene("Empty").IsValid());
    EXPECT_FALSE(SceneManager::CreateScene("").IsValid());
    EXPECT_EQ(errors.size(), 2u);

    GameObject* mover = GameObject::Create("mover");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&mover->transform());
    // Moving a root takes its children along. The root count stays 1 because child is not a root.
    EXPECT_TRUE(SceneManager::MoveGameObjectToScene(mover, empty));
    EXPECT_EQ(mover->GetScene(), empty);
    EXPECT_EQ(child->GetScene(), empty);
    EXPECT_EQ(empty.RootCount(), 1);

    errors.clear();
    // Three refusals: an object that has a parent, the persistent scene as target, and a null
    // object. Each logs one error and leaves mover where it was.
    EXPECT_FALSE(SceneManager::MoveGameObjectToScene(child, SceneManager::GetActiveScene()));
    EXPECT_FALSE(SceneManager::MoveGameObjectToScene(mover, Scene(world.PersistentSceneHandle())));
    EXPECT_FALSE(SceneManager::MoveGameObjectToScene(nullptr, empty));
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(mover->GetScene(), empty);
}

TEST_F(SceneManagerTest, BuildListIndicesAndWorldIsolation) {
    const int before = SceneManager::SceneCountInBuildSettings();
    errors.clear();
    // A name already listed, an index already taken and a missing builder each give -1 and add
    // nothing to the list.
    EXPECT_EQ(SceneManager::RegisterScene("Menu", [] {}), -1);
    EXPECT_EQ(SceneManager::RegisterScene(
                  "Other", [] {}, SceneManager::BuildIndexOf("Level")),
              -1);
    EXPECT_EQ(SceneManager::RegisterScene("NoBuilder", nullptr), -1);
    EXPECT_EQ(errors.size(), 3u);

    // Indices may have gaps. An entry added without an index goes one past the highest, so after
    // 40 comes 41.
    EXPECT_EQ(SceneManager::RegisterScene(
                  "Gap", [] { GameObject::Create("GapObj"); }, 40),
              40);
    EXPECT_EQ(SceneManager::RegisterScene("AfterGap", [] {}), 41);
    // The count is the number of entries, not the highest index plus one. An unused index such as
    // 39 therefore has an empty name.
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), before + 2);
    EXPECT_EQ(SceneManager::BuildSceneName(40), "Gap");
    EXPECT_EQ(SceneManager::BuildSceneName(39), "");
    EXPECT_EQ(SceneManager::LoadScene(40).Name(), "Gap");
    Tick();
    EXPECT_NE(GameObject::Find("GapObj"), nullptr);

    // Per-world scenes stay in their world.
    engine::World other({.name = "other", .persistentSettings = false});
    // From here to the end of the test the static calls refer to the other world, which has its
    // own build list and its own starting scene.
    engine::WorldScope otherScope(other);
    EXPECT_EQ(SceneManager::BuildIndexOf("Menu"), -1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
}

}  // namespace

namespace {
TEST(SceneManagerReplace, ARealSceneTakesOverAPlaceholderAndKeepsItsIndex) {
    engine::World world({.persistentSettings = false});
    engine::WorldScope scope(world);
    std::string built;
    const int index = engine::SceneManager::RegisterScene(
        "ReplaceMe", [&] { built = "placeholder"; }, 40);
    // The builder is swapped under the same name and the index stays 40, so code that loads by
    // index reaches the new scene.
    EXPECT_EQ(engine::SceneManager::ReplaceScene("ReplaceMe", [&] { built = "real"; }), index);
    engine::SceneManager::LoadScene("ReplaceMe");
    // Completes the queued load directly, so no frame has to be ticked.
    engine::SceneManager::RunPendingLoads();
    EXPECT_EQ(built, "real");
    EXPECT_EQ(engine::SceneManager::BuildIndexOf("ReplaceMe"), 40);
    // Not listed yet: added like RegisterScene.
    EXPECT_EQ(engine::SceneManager::ReplaceScene(
                  "Fresh", [] {}, 41),
              41);
    // A missing builder is refused even for a name already in the list.
    EXPECT_EQ(engine::SceneManager::ReplaceScene("Fresh", nullptr), -1);
}
}  // namespace
