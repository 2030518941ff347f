/*
 * Exercises the deferred-call queue: actions enter through NextFrameCall or through a Poster, and
 * run when the fixture's Tick advances the world. Most tests queue something, tick, then compare
 * order vectors, counters or captured log lines. The threaded test posts from workers while the
 * main thread keeps ticking. The poster test at the end builds its own world instead of using the
 * fixture, because the poster has to outlive that world.
 */
#include "framework/core/NextFrameCall.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/core/Time.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::Action;
using Korvi::NextFrameCall;

namespace {

class NextFrameCallTest : public fwtest::WorldFixture {};

// AppendSeven is a plain function with no captures, so it reaches the test's local vector through
// this pointer. It must be set before a tick runs the action, and the test resets it because the
// vector dies with the test.
std::vector<int>* g_order = nullptr;
void AppendSeven() {
    g_order->push_back(7);
}

TEST_F(NextFrameCallTest, EmptyActionIsRefused) {
    NextFrameCall::Add(Action());
    NextFrameCall::AddOneTimeCall(nullptr);
    EXPECT_EQ(log.Count("NextFrameCall Please remove call to empty Action", engine::LogLevel::Error), 2);
    EXPECT_EQ(NextFrameCall::QueuedCount(), 0u);
}

TEST_F(NextFrameCallTest, EveryAddRunsButOneTimeCallsRunOnce) {
    std::vector<int> order;
    g_order = &order;
    const Action seven = Action::Static<&AppendSeven>();
    for (int i = 0; i < 3; ++i)
        NextFrameCall::Add(seven);
    for (int i = 0; i < 3; ++i)
        NextFrameCall::AddOneTimeCall(seven);  // equal actions are already queued
    EXPECT_TRUE(NextFrameCall::Contains(seven));
    EXPECT_TRUE(order.empty());
    Tick();
    EXPECT_EQ(order, (std::vector<int>{7, 7, 7}));
    EXPECT_FALSE(NextFrameCall::Contains(seven));

    // The tick emptied the queue, so the first one-time call is accepted again and the next two
    // find it queued: one 7 instead of three.
    order.clear();
    for (int i = 0; i < 3; ++i)
        NextFrameCall::AddOneTimeCall(seven);
    Tick();
    EXPECT_EQ(order, (std::vector<int>{7}));
    g_order = nullptr;
}

TEST_F(NextFrameCallTest, ActionsQueuedByActionsRunAtTheFollowingFrame) {
    std::vector<int> frames;
    NextFrameCall::Add([&] {
        frames.push_back(engine::Time::FrameCount());
        // Queued while the current frame's actions are running. It must wait for the next frame,
        // otherwise an action that re-adds itself could keep one frame busy forever.
        NextFrameCall::Add([&] { frames.push_back(engine::Time::FrameCount()); });
    });
    Tick(0.02f, 3);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(NextFrameCallTest, FailingActionIsLoggedAndTheNextRuns) {
    int after = 0;
    // The throwing action is queued first, so the counter in the second one shows that the rest of
    // the queue survives.
    NextFrameCall::Add([] { throw std::runtime_error("action failed"); });
    NextFrameCall::Add([&] { ++after; });
    Tick();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.Count("NextFrameCall std::runtime_error - action failed", engine::LogLevel::Error), 1);
}

TEST_F(NextFrameCallTest, SavePrefsFlushesOncePerFrame) {
    const std::uint64_t before = Korvi::Prefs::FlushCount();
    for (int i = 0; i < 5; ++i)
        NextFrameCall::SavePrefs();
    // Five requests collapse into one queued entry. The first tick therefore raises the flush
    // count by one, and the second tick finds nothing left to flush.
    EXPECT_EQ(NextFrameCall::QueuedCount(), 1u);
    Tick();
    EXPECT_EQ(Korvi::Prefs::FlushCount(), before + 1);
    Tick();
    EXPECT_EQ(Korvi::Prefs::FlushCount(), before + 1);
}

// Four threads post numbered actions while the main thread runs frames: every action runs once,
// on the main thread, and each thread's actions in the order it posted them.
TEST_F(NextFrameCallTest, FilledFromFourThreadsWhileFramesRun) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    const NextFrameCall::Poster poster = NextFrameCall::GetPoster();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    // Neither this counter nor seen is synchronised: they are touched only inside the actions,
    // which must run on the main thread. The workers themselves use just the poster and the
    // atomic.
    int offMain = 0;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                poster.Add([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[static_cast<std::size_t>(t)].push_back(i);
                });
                if (i % 50 == 0) std::this_thread::yield();
            }
            finished.fetch_add(1);
        });
    }
    while (finished.load() < kThreads)
        Tick();
    for (auto& thread : threads)
        thread.join();
    // A worker raises finished after its last post, so all 2000 actions are queued by now, but
    // some may have arrived after the loop's last tick. This one runs them.
    Tick();
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[static_cast<std::size_t>(t)].size(), static_cast<std::size_t>(kPerThread)) << t;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], i) << t;
    }
}

TEST(NextFrameCallPosterTest, PostsAfterTheWorldIsGoneAreDropped) {
    // Declared outside the block so that it survives the world it was taken from.
    NextFrameCall::Poster poster;
    {
        engine::World world({.name = "gone", .persistentSettings = false});
        engine::WorldScope scope(world);
        poster = NextFrameCall::GetPoster();
        ASSERT_TRUE(static_cast<bool>(poster));
    }
    int calls = 0;
    std::thread([&] { poster.Add([&] { ++calls; }); }).join();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(poster.Contains(Action()));
}

}  // namespace
