/*
 * Checks delayed and repeating calls against the scaled and unscaled clocks. Each test schedules
 * callbacks, ticks frames of 0.1 s and compares the number of calls with the time that has passed.
 * Depending on the delay and the arguments, a call becomes a running routine with a handle, goes
 * to the next frame without one, or is refused with an error. Some calls are tied to the active
 * scene and others outlive it.
 */
#include "framework/core/DelayedCallHandler.h"

#include "platform/engine/core/Time.h"
#include "platform/engine/scene/SceneManager.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::DelayedCallHandler;

namespace {

class DelayedCallHandlerTest : public fwtest::WorldFixture {
protected:
    DelayedCallHandlerTest() {
        engine::SceneManager::RegisterScene("A", [] {});
        engine::SceneManager::RegisterScene("B", [] {});
        engine::SceneManager::LoadScene("A");
        // Besides activating the scene, this makes the last frame 0.1 s long, which the test of a
        // delay shorter than one frame depends on.
        Tick(0.1f);
    }
};

TEST_F(DelayedCallHandlerTest, TimeShorterThanTheLastFrameGoesToTheNextFrame) {
    int calls = 0;
    const engine::RoutineHandle h = DelayedCallHandler::Invoke(
        this, [&] { ++calls; }, 0.05f);
    // A delay of 0.05 s is below the 0.1 s frame, so no routine is started and the handle is
    // empty. Callers can't stop such a call through it.
    EXPECT_FALSE(static_cast<bool>(h));
    EXPECT_EQ(calls, 0);
    Tick(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCallHandlerTest, InvokeWaitsItsTime) {
    int calls = 0;
    const engine::RoutineHandle h = DelayedCallHandler::Invoke(
        this, [&] { ++calls; }, 0.3f);
    EXPECT_TRUE(h.IsRunning());
    // After 0.2 s the call is not yet due. The next two frames reach 0.4 s, which leaves room for
    // rounding around 0.3 s.
    Tick(0.1f, 2);
    EXPECT_EQ(calls, 0);
    Tick(0.1f, 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCallHandlerTest, RefusedArguments) {
    EXPECT_FALSE(static_cast<bool>(DelayedCallHandler::Invoke(this, Korvi::Action(), 1.f)));
    EXPECT_FALSE(static_cast<bool>(DelayedCallHandler::InvokeRepeating(this, Korvi::Action(), 1.f)));
    EXPECT_EQ(log.Count("'callback' is missing", engine::LogLevel::Error), 2);
    for (float rate : {0.f, -1.f}) {
        EXPECT_FALSE(static_cast<bool>(DelayedCallHandler::InvokeRepeating(
            this, [] {}, rate)));
    }
    EXPECT_EQ(log.Count("'repeat_rate' cannot be zero", engine::LogLevel::Error), 2);
}

TEST_F(DelayedCallHandlerTest, UnscaledCallsRunWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.f);
    int unscaled = 0;
    int scaled = 0;
    DelayedCallHandler::DelayedCall([&] { ++unscaled; }, 0.5f);
    DelayedCallHandler::DelayedCallScaled([&] { ++scaled; }, 0.5f);
    // One second passes on the unscaled clock while the scaled one stands still, so just the first
    // call becomes due.
    Tick(0.1f, 10);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    engine::Time::SetTimeScale(1.f);
    Tick(0.1f, 7);
    EXPECT_EQ(scaled, 1);
}

TEST_F(DelayedCallHandlerTest, RepeatingCallsUntilStopped) {
    int calls = 0;
    const engine::RoutineHandle h = DelayedCallHandler::InvokeRepeating(
        this, [&] { ++calls; }, 0.2f, true);
    Tick(0.1f, 10);
    // Ten frames of 0.1 s make 1 s, which holds five periods of 0.2 s.
    EXPECT_EQ(calls, 5);
    DelayedCallHandler::StopDelayedCall(h);
    Tick(0.1f, 10);
    EXPECT_EQ(calls, 5);
}

TEST_F(DelayedCallHandlerTest, DestroyableCallsEndWithTheScene) {
    int bound = 0;
    int kept = 0;
    DelayedCallHandler::Invoke(
        this, [&] { ++bound; }, 0.5f);
    DelayedCallHandler::DelayedCall([&] { ++kept; }, 0.5f);
    // The scene changes before the 0.5 s are over, so the call made with Invoke is lost with its
    // scene, while DelayedCall still fires.
    engine::SceneManager::LoadScene("B");
    Tick(0.1f, 10);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(kept, 1);
}

}  // namespace
