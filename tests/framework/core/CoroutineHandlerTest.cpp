/*
 * Checks how callbacks and routines are started, stopped, repeated and tied to a scene. The
 * handler works with two runners: one survives scene changes, the other is an object in the active
 * scene and disappears with it. Tests start counting routines or waits on one or both, tick frames
 * of known length and compare the counts. Since a routine's first step runs inside Start, the
 * counts include that step as well as the ticked frames.
 */
#include "framework/core/CoroutineHandler.h"

#include <stdexcept>

#include "platform/engine/core/Time.h"
#include "platform/engine/scene/SceneManager.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::CoroutineHandler;

namespace {

class CoroutineHandlerTest : public fwtest::WorldFixture {
protected:
    CoroutineHandlerTest() {
        engine::SceneManager::RegisterScene("A", [] {});
        engine::SceneManager::RegisterScene("B", [] {});
        engine::SceneManager::LoadScene("A");
        Tick();
    }
    // The load request takes effect during the frame that follows, so the Tick is needed before
    // the new scene can be relied on.
    void SwitchScene(const char* name) {
        engine::SceneManager::LoadScene(name);
        Tick();
    }
};

// Counts before it yields, so the counter is already 1 when Start returns and grows by one with
// each further frame. The pointer has to outlive the routine.
engine::Routine CountFrames(int* frames) {
    while (true) {
        ++*frames;
        co_yield engine::Wait::NextFrame();
    }
}

engine::Routine EndsAtOnce() {
    co_return;
}

TEST_F(CoroutineHandlerTest, StoppingNothingOrSomeoneElsesRoutineDoesNothing) {
    CoroutineHandler::Stop(engine::RoutineHandle{});
    CoroutineHandler::Stop(std::shared_ptr<engine::IEnumerator>());
    int frames = 0;
    const engine::RoutineHandle foreign = engine::Routines::Start(CountFrames(&frames));
    CoroutineHandler::Start(
        engine::Wait::NextFrame(), [] {}, false);  // both runners exist now
    CoroutineHandler::Start(
        engine::Wait::NextFrame(), [] {}, true);
    // The foreign routine was started through the engine and belongs to neither runner, so Stop
    // has to leave it running. Both runners were created first, so each one has the chance to
    // reject the handle.
    CoroutineHandler::Stop(foreign);
    Tick();
    EXPECT_TRUE(foreign.IsRunning());
    engine::Routines::Stop(foreign);
}

TEST_F(CoroutineHandlerTest, StopsRoutinesOfEitherRunnerByHandleOrObject) {
    int persistent = 0;
    int bound = 0;
    const engine::RoutineHandle a = CoroutineHandler::Start(CountFrames(&persistent));
    auto routine = std::make_shared<engine::Routine>(CountFrames(&bound));
    CoroutineHandler::StartOnScene(routine);
    Tick();
    CoroutineHandler::Stop(a);
    // The scene routine is stopped through the object it was started from, without its handle.
    // Both counters end at 2: one step inside Start and one in the single Tick before the stops.
    CoroutineHandler::Stop(std::static_pointer_cast<engine::IEnumerator>(routine));
    Tick(0.02f, 3);
    EXPECT_EQ(persistent, 2);
    EXPECT_EQ(bound, 2);
}

TEST_F(CoroutineHandlerTest, InstructionCallbacksAreBoundToTheSceneByDefault) {
    int bound = 0;
    int persistent = 0;
    // An instruction with a callback goes to the scene runner by default, whereas a Wait object
    // passed to Start goes to the persistent one. After the scene switch, four frames of 0.05 s
    // pass the 0.1 s delay, yet just the persistent callback fires.
    CoroutineHandler::Start(engine::Wait::Seconds(0.1), [&] { ++bound; });
    CoroutineHandler::Start(std::make_shared<CoroutineHandler::Wait>(0.1f, [&] { ++persistent; }));
    ASSERT_NE(CoroutineHandler::SceneRunner(), nullptr);
    EXPECT_EQ(CoroutineHandler::SceneRunner()->gameObject().Name(), "CoroutineOnScene");
    SwitchScene("B");
    Tick(0.05f, 4);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(persistent, 1);
    EXPECT_EQ(CoroutineHandler::SceneRunner(), nullptr);  // went with its scene
}

TEST_F(CoroutineHandlerTest, StopAllOnSceneLeavesThePersistentRunner) {
    int bound = 0;
    int persistent = 0;
    CoroutineHandler::StartOnScene(CountFrames(&bound));
    CoroutineHandler::Start(CountFrames(&persistent));
    CoroutineHandler::StopAllOnScene();
    Tick();
    // The scene routine keeps the one step it made inside Start, while the persistent one gains a
    // second in the Tick.
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(persistent, 2);
}

TEST_F(CoroutineHandlerTest, RepeatingRealtimeWaitRunsWhileTimeStands) {
    engine::Time::SetTimeScale(0.f);
    std::vector<double> calls;
    CoroutineHandler::Start(std::make_shared<CoroutineHandler::Wait>(
        2.f, [&] { calls.push_back(engine::Time::UnscaledTime()); }, true, true));
    const double start = engine::Time::UnscaledTime();
    // With a period of 2 s the calls fall at 2, 4 and 6 s, and the fourth would be due at 8 s,
    // after the run ends. Steps of 0.25 s are exact in binary, so the times can be compared
    // closely.
    Tick(0.25f, 28);  // 7 s
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_DOUBLE_EQ(calls[i] - start, 2.0 * static_cast<double>(i + 1));
}

TEST_F(CoroutineHandlerTest, FailingCallbackIsLoggedAndTheRepeatGoesOn) {
    int calls = 0;
    CoroutineHandler::Start(
        engine::Wait::NextFrame(),
        [&] {
            ++calls;
            // The exception must not leave the handler: it is logged with its type and message,
            // and the repeating wait arms itself again. Three frames therefore give three calls
            // and three error lines.
            throw std::runtime_error("boom");
        },
        false, true);
    Tick(0.02f, 3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(log.Count("CoroutineHandler std::runtime_error - boom", engine::LogLevel::Error), 3);
}

// A repeating wait over a routine that cannot start again: once, then it ends (it would otherwise
// call back in every frame, or spin within one).
TEST_F(CoroutineHandlerTest, RepeatingWaitThatCannotBeRearmedEnds) {
    int calls = 0;
    const engine::RoutineHandle h = CoroutineHandler::Start(std::make_shared<CoroutineHandler::Wait>(
        std::make_shared<engine::Routine>(EndsAtOnce()), [&] { ++calls; }, true));
    Tick(0.02f, 5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(log.Count("cannot be re-armed", engine::LogLevel::Warning), 1);

    int handleCalls = 0;
    int frames = 0;
    const engine::RoutineHandle target = engine::Routines::Start(CountFrames(&frames));
    CoroutineHandler::Start(
        engine::Wait::For(target), [&] { ++handleCalls; }, false, true);
    // Once stopped, the target stays finished, so a repeating wait on its handle would be
    // satisfied at once every time. It calls back once and ends.
    engine::Routines::Stop(target);
    Tick(0.02f, 5);
    EXPECT_EQ(handleCalls, 1);
}

// Re-armable nested routines that end at once call back at most once per frame.
TEST_F(CoroutineHandlerTest, InstantNestedWaitCallsBackOncePerFrame) {
    int calls = 0;
    CoroutineHandler::Start(std::make_shared<CoroutineHandler::Wait>(
        0.f, [&] { ++calls; }, true, true));
    EXPECT_EQ(calls, 0);  // not within the frame it was started in
    Tick(0.02f, 4);
    EXPECT_EQ(calls, 4);

    int restartable = 0;
    // Restartable is given the function and not a running routine, so each repeat can create a new
    // one. That sets it apart from the plain routine above, which could run just once.
    CoroutineHandler::Start(std::make_shared<CoroutineHandler::Wait>(
        std::make_shared<engine::Routine>(engine::Routine::Restartable(EndsAtOnce)), [&] { ++restartable; },
        true));
    Tick(0.02f, 3);
    EXPECT_EQ(restartable, 3);
}

TEST_F(CoroutineHandlerTest, OnCompleteRunsAfterTheTargetEnds) {
    int frames = 0;
    const engine::RoutineHandle target = CoroutineHandler::Start(CountFrames(&frames));
    int done = 0;
    Korvi::CoroutineExtensions::OnComplete(target, [&] { ++done; });
    Tick(0.02f, 2);
    EXPECT_EQ(done, 0);
    // Killing the target counts as completion too: the callback runs in the next frame although
    // the routine never finishes by itself.
    Korvi::CoroutineExtensions::Kill(target);
    Tick();
    EXPECT_EQ(done, 1);
}

TEST_F(CoroutineHandlerTest, WaitResetStartsOver) {
    int calls = 0;
    // The wait is stepped by hand, without a runner. The first MoveNext hands out the instruction
    // and marks the callback as due; the second runs the callback and returns false. Reset clears
    // that mark, so the same two steps can be made again.
    CoroutineHandler::Wait wait(engine::Wait::EndOfFrame(), [&] { ++calls; });
    EXPECT_TRUE(wait.MoveNext());
    EXPECT_TRUE(wait.callAction());
    EXPECT_EQ(wait.Current().kind, engine::Wait::Kind::EndOfFrame);
    EXPECT_FALSE(wait.MoveNext());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(wait.Reset());
    EXPECT_FALSE(wait.callAction());
    EXPECT_TRUE(wait.MoveNext());
    EXPECT_FALSE(wait.MoveNext());
    EXPECT_EQ(calls, 2);
}

}  // namespace
