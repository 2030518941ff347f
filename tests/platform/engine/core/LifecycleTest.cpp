/*
 * Checks the order in which components receive their lifecycle callbacks. Recorder components
 * append each call to a trace owned by the test, which is compared with an expected list or
 * searched for single entries. Most scenarios are rows of a table: every row lists frames, and
 * each frame adds its marker, runs an optional step and then ticks the world once. What shows up
 * between a marker and the next callback therefore tells whether a call happened during the step
 * or inside the tick. The separate tests cover teardown, exceptions, delayed destruction and hooks
 * with unusual declarations.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "tests/platform/engine/core/Recorder.h"

using engine::GameObject;
using engine::World;
using engine::WorldScope;
using enginetest::Recorder;
using enginetest::Trace;

namespace {

// The step may be null, which gives a frame that only ticks.
struct Frame {
    std::string marker;  // written into the trace before the step runs
    std::function<void(Trace&)> step;
};

// The expected trace holds the markers as well as the callbacks, so it fixes the frame in which
// each callback runs.
struct LifecycleCase {
    const char* name;
    std::vector<Frame> frames;  // each frame: run `step` then Tick(0.02)
    Trace expected;
};

// Sees active objects only, so a step can't use it to reach an object it has deactivated.
GameObject* Named(const char* name) {
    return GameObject::Find(name);
}

// Two patterns run through the rows. Awake and OnEnable happen inside AddComponent when the object
// is active, before any tick. Start comes in a tick just before the first Update, and no row has a
// FixedUpdate in the frame where Start runs; it appears from the following frame on.
std::vector<LifecycleCase> Cases() {
    return {
        {"added to an active object",
         {{"f1", [](Trace& t) { GameObject::Create("a")->AddComponent<Recorder>(&t, "a"); }},
          {"f2", nullptr}},
         {"f1", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "f2", "a.FixedUpdate",
          "a.Update", "a.LateUpdate"}},
        {"added to an inactive object, then activated",
         {{"f1",
           [](Trace& t) {
               GameObject* o = GameObject::Create("a");
               // Deactivating before the component is added holds back Awake as well, so the whole
               // first frame leaves nothing but its marker.
               o->SetActive(false);
               o->AddComponent<Recorder>(&t, "a");
           }},
          {"f2",
           [](Trace&) {
               // Find skips inactive objects, so look the object up through the scene.
               for (GameObject* o :
                    engine::Scene(engine::CurrentWorld().ActiveSceneHandle()).GetRootGameObjects())
                   o->SetActive(true);
           }}},
         {"f1", "f2", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
        {"disabled right after adding: Start waits until enabled",
         {{"f1",
           [](Trace& t) { GameObject::Create("a")->AddComponent<Recorder>(&t, "a").SetEnabled(false); }},
          {"f2", [](Trace&) { Named("a")->GetComponent<Recorder>()->SetEnabled(true); }}},
         {"f1", "a.Awake", "a.OnEnable", "a.OnDisable", "f2", "a.OnEnable", "a.Start", "a.Update",
          "a.LateUpdate"}},
        {"deactivate and reactivate: no second Awake or Start",
         {{"f1", [](Trace& t) { GameObject::Create("a")->AddComponent<Recorder>(&t, "a"); }},
          {"f2",
           [](Trace&) {
               GameObject* o = Named("a");
               // Both calls act at once, so OnDisable and OnEnable directly follow the marker,
               // ahead of the tick's FixedUpdate.
               o->SetActive(false);
               o->SetActive(true);
           }}},
         {"f1", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "f2", "a.OnDisable",
          "a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"destroy: dead at once, callbacks at the end of the frame",
         {{"f1", [](Trace& t) { GameObject::Create("a")->AddComponent<Recorder>(&t, "a"); }},
          {"f2", [](Trace&) { engine::Destroy(Named("a")); }},
          {"f3", nullptr}},
         {"f1", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "f2", "a.OnDisable",
          "a.OnDestroy", "f3"}},
        {"destroy before Start: Start never runs",
         {{"f1",
           [](Trace& t) {
               GameObject* o = GameObject::Create("a");
               o->AddComponent<Recorder>(&t, "a");
               // Awake and OnEnable have already run inside AddComponent. The object is dead
               // before the tick begins, so the tick skips Start and Update and only delivers
               // OnDisable and OnDestroy at its end.
               engine::Destroy(o);
           }}},
         {"f1", "a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},
        {"destroying a component alone",
         {{"f1",
           [](Trace& t) {
               GameObject* o = GameObject::Create("a");
               o->AddComponent<Recorder>(&t, "a");
               // Awake and OnEnable run as a pair for each component as it is added, while the
               // tick finishes one phase for both components before it begins the next.
               o->AddComponent<Recorder>(&t, "b");
           }},
          {"f2",
           [](Trace&) {
               std::vector<Recorder*> both;
               Named("a")->GetComponents(both);
               // The list comes back in the order of adding, so this is the one labelled "a". Its
               // object lives on, and "b" gets its full frame before the callbacks of "a" arrive
               // at the end.
               engine::Destroy(both[0]);
           }}},
         {"f1", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update",
          "b.Update", "a.LateUpdate", "b.LateUpdate", "f2", "b.FixedUpdate", "b.Update", "b.LateUpdate",
          "a.OnDisable", "a.OnDestroy"}},
        {"parent deactivation reaches children, parent first",
         {{"f1",
           [](Trace& t) {
               GameObject* p = GameObject::Create("p");
               GameObject* c = GameObject::Create("c");
               c->transform().SetParent(&p->transform());
               p->AddComponent<Recorder>(&t, "p");
               c->AddComponent<Recorder>(&t, "c");
               // This happens before the tick, so both are disabled before they could start, and
               // neither gets a Start or Update.
               p->SetActive(false);
           }}},
         {"f1", "p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable"}},
        {"a component destroyed by another's Update gets no Update that frame",
         {{"f1",
           [](Trace& t) {
               GameObject* a = GameObject::Create("a");
               GameObject* b = GameObject::Create("b");
               // The hook can be set after AddComponent because Update runs only in a tick. By
               // then "b" exists and has had its Start, since all Starts precede the first Update;
               // only its Update and LateUpdate are lost.
               a->AddComponent<Recorder>(&t, "a").onUpdate = [] { engine::Destroy(Named("b")); };
               b->AddComponent<Recorder>(&t, "b");
           }}},
         {"f1", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update",
          "a.LateUpdate", "b.OnDisable", "b.OnDestroy"}},
        {"application pause, focus and quit reach active components at the next frame",
         {{"f1", [](Trace& t) { GameObject::Create("a")->AddComponent<Recorder>(&t, "a"); }},
          {"f2",
           [](Trace&) {
               // Posting only queues the events. The tick delivers them in the order posted,
               // before FixedUpdate.
               engine::CurrentWorld().PostApplicationPause(true);
               engine::CurrentWorld().PostApplicationFocus(false);
               engine::CurrentWorld().PostApplicationQuit();
           }}},
         {"f1", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "f2", "a.Pause(true)",
          "a.Focus(false)", "a.Quit", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
    };
}

class LifecycleOrder : public testing::TestWithParam<LifecycleCase> {};

// The trace lives outside the inner block because destroying the world makes surviving recorders
// write to it once more.
TEST_P(LifecycleOrder, CallbacksRunInOrder) {
    const LifecycleCase& c = GetParam();
    Trace trace;
    {
        World world({.name = "lifecycle", .persistentSettings = false});
        WorldScope scope(world);
        for (const Frame& f : c.frames) {
            trace.push_back(f.marker);
            // Calling an empty std::function would throw, so frames without a step are skipped
            // here.
            if (f.step) f.step(trace);
            world.Tick(0.02f);
        }
        // Objects left alive are torn down with the world; that part is not under test here.
        trace.push_back("end");
    }
    // Cuts the marker and everything teardown wrote after it, which leaves only what happened
    // during the listed frames.
    trace.erase(std::find(trace.begin(), trace.end(), "end"), trace.end());
    EXPECT_EQ(trace, c.expected);
}

// Test names may hold only letters, digits and underscores, so every other character is replaced:
// "destroying a component alone" becomes "destroying_a_component_alone".
INSTANTIATE_TEST_SUITE_P(Table, LifecycleOrder, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<LifecycleCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// No tick runs, so there is no Start. The block ends the scope first and then the world, and the
// trace outlives both.
TEST(Lifecycle, WorldTeardownRunsDisableAndDestroy) {
    Trace trace;
    {
        World world({.persistentSettings = false});
        WorldScope scope(world);
        GameObject::Create("a")->AddComponent<Recorder>(&trace, "a");
    }
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    Trace trace;  // outlives the world, whose teardown still writes to it
    World world({.persistentSettings = false});
    WorldScope scope(world);
    std::vector<std::string> errors;
    engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
    engine::CurrentLogSink()->Subscribe([&](const engine::LogLine& l) {
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    });
    // The recorder notes "Update" before it calls this hook, so the throwing call is still counted
    // in the trace.
    GameObject::Create("a")->AddComponent<Recorder>(&trace, "a").onUpdate = [] {
        throw std::runtime_error("boom");
    };
    GameObject::Create("b")->AddComponent<Recorder>(&trace, "b");
    world.Tick(0.02f);
    world.Tick(0.02f);
    // Two ticks give two updates for each component: the throw neither stops "b" in the same frame
    // nor disables "a" for the next one.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.Update"), 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.Update"), 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    // The log line also names the object, in single quotes.
    EXPECT_NE(errors[0].find("'a'"), std::string::npos);
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
    Trace trace;
    World world({.persistentSettings = false});
    WorldScope scope(world);
    GameObject* o = GameObject::Create("a");
    o->AddComponent<Recorder>(&trace, "a");
    engine::Ref<GameObject> ref(o);
    // The delay counts game time. Four ticks reach 0.08 s, so the object is still alive; six reach
    // 0.12 s, past the 0.1 s delay, and the reference reads as empty.
    engine::Destroy(o, 0.1f);
    for (int i = 0; i < 4; ++i)
        world.Tick(0.02f);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 2; ++i)
        world.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(trace.back(), "a.OnDestroy");
}

}  // namespace

namespace {
// Hooks that cannot be named unambiguously still run.
struct OverloadedUpdate : engine::Component {
    int calls = 0;
    void Update() override { ++calls; }
    // Gives the name Update two meanings inside this type. It isn't called here, so a count of 1
    // can only come from the override.
    void Update(int extra) { calls += extra; }
};
struct PrivateStart : engine::Component {
    bool started = false;

private:
    // Access is checked on the type a call is made through, so a private override still runs when
    // it is called virtually through the base class.
    void Start() override { started = true; }
};

TEST(Lifecycle, OverloadedAndPrivateHooksStillRun) {
    World world({.persistentSettings = false});
    WorldScope scope(world);
    auto& overloaded = GameObject::Create("a")->AddComponent<OverloadedUpdate>();
    auto& privateStart = GameObject::Create("b")->AddComponent<PrivateStart>();
    world.Tick(0.02f);
    EXPECT_EQ(overloaded.calls, 1);
    EXPECT_TRUE(privateStart.started);
}
}  // namespace
