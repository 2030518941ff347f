/*
 * Checks that worlds keep their state apart and that a frame runs its stages in a fixed order.
 * Static calls such as Find or the Time functions act on the current world, which a WorldScope
 * selects, so the tests open scopes to choose whose state they read. The frame tests put hooks on
 * stages, tick with chosen deltas and compare the recorded calls. They also cover work posted from
 * other threads and hooks added while a stage is running.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/WorldLocal.h"

using namespace engine;

namespace {

// A "static Instance" singleton as game code declares them.
struct Counter : Component {
    // One declaration but one value per world: the dereference picks the value of the current
    // world, so what it yields depends on the open scope.
    static WorldLocal<Ref<Counter>> instance;
    int updates = 0;
    void Awake() override { *instance = this; }
    void Update() override { ++updates; }
};
WorldLocal<Ref<Counter>> Counter::instance;

TEST(WorldIsolation, TwoWorldsShareNoState) {
    World a({.name = "a", .persistentSettings = false});
    World b({.name = "b", .persistentSettings = false});
    {
        WorldScope scope(a);
        GameObject::Create("only-in-a")->AddComponent<Counter>();
        Time::SetTimeScale(0.5f);
    }
    {
        WorldScope scope(b);
        EXPECT_EQ(GameObject::Find("only-in-a"), nullptr);
        EXPECT_FALSE(*Counter::instance);
        EXPECT_EQ(Time::TimeScale(), 1.f);
    }
    // No scope is open here. Each Tick works on its own world, so a reaches frame 3 while b stays
    // at 1.
    for (int i = 0; i < 3; ++i)
        a.Tick(0.1f);
    b.Tick(0.1f);
    {
        WorldScope scope(a);
        ASSERT_TRUE(*Counter::instance);
        EXPECT_EQ((*Counter::instance)->updates, 3);
        EXPECT_EQ(Time::FrameCount(), 3);
        // Three ticks of 0.1 s at time scale 0.5 make 0.15 s of game time.
        EXPECT_NEAR(Time::GameTime(), 0.15, 1e-6);
    }
    {
        WorldScope scope(b);
        EXPECT_EQ(Time::FrameCount(), 1);
    }
}

// Closing a scope brings back whichever world was current before it, or none at the outermost
// level.
TEST(WorldIsolation, ScopesNestAndRestore) {
    World a({.name = "a", .persistentSettings = false});
    World b({.name = "b", .persistentSettings = false});
    EXPECT_EQ(World::Current(), nullptr);
    {
        WorldScope sa(a);
        {
            WorldScope sb(b);
            EXPECT_EQ(World::Current(), &b);
        }
        EXPECT_EQ(World::Current(), &a);
    }
    EXPECT_EQ(World::Current(), nullptr);
}

TEST(Frame, StagesRunInOrderAndPhysicsStepsCatchUpAtMostAThirdOfASecond) {
    World world({.persistentSettings = false});
    WorldScope scope(world);
    std::vector<std::string> stages;
    const std::pair<FrameStage, const char*> all[] = {
        {FrameStage::Input, "input"},           {FrameStage::PhysicsSimulate, "physics"},
        {FrameStage::Routines, "routines"},     {FrameStage::Tweens, "tweens"},
        {FrameStage::SceneManagement, "scene"}, {FrameStage::NetworkSend, "send"},
        {FrameStage::Render, "render"},         {FrameStage::EndOfFrame, "end"}};
    // Each hook copies the name, because the loop variable is gone by the time Tick calls the
    // hook. The stage list is shared by reference.
    for (auto [stage, name] : all)
        world.AddStageHook(stage, [&stages, name = name] { stages.push_back(name); });
    world.PostNextFrame([&] { stages.push_back("next-frame"); });
    // 0.045 s holds two steps of 0.02 s and leaves 0.005 s for the next frame.
    world.Tick(0.045f);  // two physics steps
    EXPECT_EQ(stages, (std::vector<std::string>{"input", "next-frame", "physics", "physics", "routines",
                                                "tweens", "scene", "send", "render", "end"}));
    stages.clear();
    // The delta is capped at 0.3333 s. With the 0.005 s left over that is 0.3383 s, or 16 whole
    // steps. The unscaled delta isn't capped and still reads 5.
    world.Tick(5.f);  // a long stall: game time advances by the maximum delta only
    EXPECT_EQ(std::count(stages.begin(), stages.end(), "physics"), 16);
    EXPECT_NEAR(Time::GameTime(), 0.045 + 0.3333, 1e-4);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 5.f);

    stages.clear();
    Time::SetTimeScale(0.f);
    world.Tick(0.1f);
    EXPECT_EQ(std::count(stages.begin(), stages.end(), "physics"), 0);
    EXPECT_EQ(Time::DeltaTime(), 0.f);
    Time::SetTimeScale(-1.f);  // refused
    EXPECT_EQ(Time::TimeScale(), 0.f);
}

TEST(Frame, NextFrameCallsFromManyThreadsRunOnTheMainThreadInOrder) {
    World world({.persistentSettings = false});
    WorldScope scope(world);
    // Needs no lock, because the posted calls that touch it run only inside Tick, on this thread.
    std::vector<std::pair<int, int>> seen;
    const auto main = std::this_thread::get_id();
    bool offThread = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                world.PostNextFrame([&, t, i] {
                    offThread |= std::this_thread::get_id() != main;
                    seen.emplace_back(t, i);
                });
        });
    }
    // These ticks run while the threads may still be posting, so the queue is filled and drained
    // at the same time.
    for (int f = 0; f < 50; ++f)
        world.Tick(0.01f);
    for (auto& th : threads)
        th.join();
    // Runs whatever was posted after the last tick of the loop. It must follow the joins, or late
    // posts could be missed.
    world.Tick(0.01f);
    EXPECT_FALSE(offThread);
    ASSERT_EQ(seen.size(), 800u);
    // Order is promised only within one thread, so each has its own last index. Starting at -1
    // makes 0 the first one expected.
    int last[4] = {-1, -1, -1, -1};
    for (auto [t, i] : seen) {
        EXPECT_EQ(i, last[t] + 1);
        last[t] = i;
    }
}

}  // namespace

namespace {
TEST(Frame, AHookMayAddHooksToItsOwnStage) {
    World world({.persistentSettings = false});
    WorldScope scope(world);
    std::vector<int> calls;
    world.AddStageHook(FrameStage::Render, [&] {
        calls.push_back(1);
        // True only on the very first call, so the hooks are added once. The second frame then
        // runs this hook and the 64 new ones: 1 + 1 + 64 = 66.
        if (calls.size() == 1)
            for (int i = 0; i < 64; ++i) world.AddStageHook(FrameStage::Render, [&] { calls.push_back(2); });
    });
    world.Tick(0.02f);
    EXPECT_EQ(calls, std::vector<int>{1});  // added hooks wait for the next frame
    world.Tick(0.02f);
    EXPECT_EQ(calls.size(), 66u);
}
}  // namespace
