/*
 * Checks when routines resume and what ends them. Test coroutines write the current frame number
 * into a trace, so an entry such as "step1@4" shows the exact frame of a resume. Starting a
 * routine runs it up to its first yield at once, and later steps happen inside world ticks when
 * the yielded wait is over. A routine ends by finishing, by throwing, by being stopped, or
 * together with the component, object or group that owns it. The fixture supplies the current
 * world and collects error lines, which tests count where a start is refused or a step throws.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/routine/Routine.h"

using namespace engine;

namespace {

class RoutineTest : public testing::Test {
protected:
    // The members exist by now, so the sink is fetched with the world current and the callback has
    // a list to fill.
    RoutineTest() {
        CurrentLogSink()->SetConsoleLevel(LogLevel::None);
        CurrentLogSink()->Subscribe([this](const LogLine& l) {
            if (l.level == LogLevel::Error) errors.push_back(l.text);
        });
    }
    // Ticks until `frames` frames have run, 0.1 s each unless told otherwise.
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            world.Tick(dt);
    }
    World world{{.name = "routines", .persistentSettings = false}};
    WorldScope scope{world};
    std::vector<std::string> errors;
    std::vector<std::string> trace;
};

// Writes count + 1 entries, one before each yield and one at the end. The trace is held by
// reference and must outlive the routine, while the wait is copied into the coroutine. Nothing is
// written until the routine is first stepped.
Routine Steps(std::vector<std::string>& trace, Wait wait, int count) {
    for (int i = 0; i < count; ++i) {
        trace.push_back("step" + std::to_string(i) + "@" + std::to_string(Time::FrameCount()));
        co_yield wait;
    }
    trace.push_back("end@" + std::to_string(Time::FrameCount()));
}

// Each wait kind: when the steps after the first one run (frame numbers, 0.1 s frames).
struct WaitCase {
    const char* name;
    // A function instead of a ready value, so the wait is made inside the test body while the
    // fixture's world is current.
    std::function<Wait()> wait;
    std::vector<std::string> expected;
    float timeScale = 1.f;
};

// The world comes from the fixture and the parameter from the interface class. TestWithParam would
// bring in a second testing::Test base.
class WaitKinds : public RoutineTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitKinds, ResumeAtTheRightFrame) {
    const WaitCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    // Moves the start to frame 1, which is why each expected list begins with "step0@1". The six
    // frames run afterwards reach frame 7, the latest one expected.
    world.Tick(0.1f);  // frame 1
    Routines::Start(Steps(trace, c.wait(), 2));
    Run(6);
    EXPECT_EQ(trace, c.expected);
}

// For the 0.25 s waits, the start at 0.1 s sets a deadline of 0.35 s, first reached by frame 4 at
// 0.4 s. The next deadline is 0.65 s, reached by frame 7 at 0.7 s. At time scale 0 game time
// stands still, so the scaled wait never ends. These routines start between ticks, so an
// end-of-frame wait ends in the following frame.
INSTANTIATE_TEST_SUITE_P(
    Table, WaitKinds,
    testing::Values(
        WaitCase{"NextFrame", [] { return Wait::NextFrame(); }, {"step0@1", "step1@2", "end@3"}},
        WaitCase{
            "EndOfFrameOfTheSameFrame", [] { return Wait::EndOfFrame(); }, {"step0@1", "step1@2", "end@3"}},
        // 0.1 s frames: woken at the first frame whose time reaches the deadline.
        WaitCase{"ScaledSeconds", [] { return Wait::Seconds(0.25); }, {"step0@1", "step1@4", "end@7"}},
        WaitCase{"ScaledSecondsStopWithTimeScaleZero", [] { return Wait::Seconds(0.25); }, {"step0@1"}, 0.f},
        WaitCase{"RealSecondsIgnoreTimeScale",
                 [] { return Wait::Realtime(0.25); },
                 {"step0@1", "step1@4", "end@7"},
                 0.f},
        // Five physics steps a frame: the second wait ends at the next step of the same frame.
        WaitCase{"PhysicsStep", [] { return Wait::PhysicsStep(); }, {"step0@1", "step1@2", "end@2"}}),
    [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
    Routines::Start(Steps(trace, Wait::NextFrame(), 1));
    ASSERT_EQ(trace.size(), 1u);
    // No tick has run yet, so the frame number is still 0.
    EXPECT_EQ(trace[0], "step0@0");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheRoutineStageOfTheSameFrame) {
    struct Starter : Component {
        std::vector<std::string>* trace;
        void Update() override {
            // Starts the routine from within a tick, so the end of frame it waits for is that of
            // frame 2 itself.
            if (Time::FrameCount() == 2) StartRoutine(Steps(*trace, Wait::EndOfFrame(), 1));
        }
    };
    GameObject::Create("s")->AddComponent<Starter>().trace = &trace;
    Run(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0@2", "end@2"}));
}

TEST_F(RoutineTest, PredicatesAndOtherRoutines) {
    bool open = false;
    // A coroutine reads its captures through the lambda object on every resume, so the lambda must
    // stay alive as long as the routine runs. A temporary one would be gone after the Start
    // statement.
    auto waiter = [&]() -> Routine {
        co_yield Wait::Until([&] { return open; });
        trace.push_back("until@" + std::to_string(Time::FrameCount()));
        co_yield Wait::While([&] { return open; });
        trace.push_back("while@" + std::to_string(Time::FrameCount()));
    };
    RoutineHandle h = Routines::Start(waiter());
    auto follower = [&]() -> Routine {
        co_yield h;
        trace.push_back("after@" + std::to_string(Time::FrameCount()));
    };
    Routines::Start(follower());
    Run(2);
    open = true;
    Run(1);  // frame 3
    // Frame 4 ends the second wait and with it the routine. The follower waiting on the handle
    // resumes in that same frame.
    open = false;
    Run(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"until@3", "while@4", "after@4"}));
}

TEST_F(RoutineTest, NestedRoutineRunsFirstAndParentContinues) {
    auto child = [&]() -> Routine {
        trace.push_back("child@" + std::to_string(Time::FrameCount()));
        co_yield Wait::NextFrame();
        trace.push_back("child-end@" + std::to_string(Time::FrameCount()));
    };
    auto parent = [&]() -> Routine {
        trace.push_back("parent@" + std::to_string(Time::FrameCount()));
        // Yielding a routine starts it in the same step, so both begin in frame 0. When the child
        // finishes in frame 1 the parent goes on without waiting another frame.
        co_yield child();
        trace.push_back("parent-end@" + std::to_string(Time::FrameCount()));
    };
    Routines::Start(parent());
    Run(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent@0", "child@0", "child-end@1", "parent-end@1"}));
}

TEST_F(RoutineTest, AsyncOperation) {
    struct Op {
        bool done = false;
        bool IsDone() const { return done; }
    };
    auto op = std::make_shared<Op>();
    auto r = [&]() -> Routine {
        // The wait polls IsDone through the shared pointer: two frames pass with it false, and the
        // routine resumes in the third.
        co_yield Wait::Async(op);
        trace.push_back("done@" + std::to_string(Time::FrameCount()));
    };
    Routines::Start(r());
    Run(2);
    op->done = true;
    Run(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"done@3"}));
}

TEST_F(RoutineTest, ExceptionEndsThatRoutineOnly) {
    auto bad = [&]() -> Routine {
        co_yield Wait::NextFrame();
        throw std::runtime_error("broken step");
    };
    // Both routines resume in frame 1, where this one throws. The other still takes its later
    // steps and ends in frame 3, and the exception turns into one logged error.
    RoutineHandle h = Routines::Start(bad());
    RoutineHandle good = Routines::Start(Steps(trace, Wait::NextFrame(), 3));
    Run(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken step"), std::string::npos);
    Run(3);
    EXPECT_EQ(trace.back(), "end@3");
}

TEST_F(RoutineTest, StopByHandleAndFromInside) {
    RoutineHandle h = Routines::Start(Steps(trace, Wait::NextFrame(), 5));
    Run(1);
    Routines::Stop(h);
    Run(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0@0", "step1@1"}));

    RoutineHandle self;
    auto stopsItself = [&]() -> Routine {
        // The first step runs inside Start, before its result is assigned to the handle. This
        // yield puts the Stop call in a later frame, when the handle is valid.
        co_yield Wait::NextFrame();
        Routines::Stop(self);
        trace.push_back("still-runs-to-the-yield");
        co_yield Wait::NextFrame();
        trace.push_back("never");
    };
    self = Routines::Start(stopsItself());
    Run(3);
    EXPECT_EQ(trace.back(), "still-runs-to-the-yield");
    // A stop from inside takes effect at the next yield, after which the routine is no longer
    // counted.
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, OwnedRoutinesEndWithTheirComponentOrItsObject) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto& ca = a->AddComponent<Component>();
    auto& cb = b->AddComponent<Component>();
    RoutineHandle ha = ca.StartRoutine(Steps(trace, Wait::NextFrame(), 10));
    RoutineHandle hb = cb.StartRoutine(Steps(trace, Wait::NextFrame(), 10));
    cb.SetEnabled(false);  // disabling the component alone keeps its routines
    // The handle reads as stopped right after this call, without waiting for the end of the frame.
    Destroy(a);
    EXPECT_FALSE(ha.IsRunning());
    b->SetActive(false);
    EXPECT_FALSE(hb.IsRunning());
    // Activating the object again doesn't revive the routine that deactivation ended.
    b->SetActive(true);
    Run(2);
    EXPECT_EQ(trace.size(), 2u);  // just the two first steps
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    GameObject* a = GameObject::Create("a");
    auto& c = a->AddComponent<Component>();
    a->SetActive(false);
    RoutineHandle h = c.StartRoutine(Steps(trace, Wait::NextFrame(), 1));
    // A refused start gives back an empty handle, never runs the body and logs one error.
    EXPECT_FALSE(h);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RoutineTest, GroupEndsItsRoutines) {
    RoutineHandle h;
    {
        RoutineGroup group;
        h = group.Start(Steps(trace, Wait::NextFrame(), 10));
        Run(1);
        EXPECT_TRUE(h.IsRunning());
    }
    // The group's destructor stopped the routine, which still had steps left.
    EXPECT_FALSE(h.IsRunning());
}

// A hand-written enumerator stepped by the runner and by hand, with Reset.
class Countdown : public IEnumerator {
public:
    explicit Countdown(int n) : start_(n), left_(n) {}
    // For n = 3 this returns true with 2, 1 and 0 left, then false with -1 left. Reset restores
    // the start value, so it can run again.
    bool MoveNext() override { return left_-- > 0; }
    const Wait& Current() const override { return wait_; }
    bool Reset() override {
        left_ = start_;
        return true;
    }
    int Left() const { return left_; }

private:
    int start_, left_;
    Wait wait_ = Wait::NextFrame();
};

TEST_F(RoutineTest, HandSteppedEnumerators) {
    auto countdown = std::make_shared<Countdown>(3);
    // Start takes the first step and frames 1 and 2 the other two, so the routine is still running
    // after two frames. Frame 3 gets false and ends it. The shared pointer keeps the object for
    // the manual Reset below.
    RoutineHandle h = Routines::Start(countdown);
    Run(2);
    EXPECT_TRUE(h.IsRunning());
    Run(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(countdown->Reset());
    EXPECT_TRUE(countdown->MoveNext());

    Routine coroutine = Steps(trace, Wait::NextFrame(), 1);
    EXPECT_TRUE(coroutine.MoveNext());
    EXPECT_EQ(coroutine.Current().kind, Wait::Kind::NextFrame);
    EXPECT_FALSE(coroutine.MoveNext());
    // A coroutine can't be rewound once it has run, so Reset reports false. The restartable form
    // below holds a function that makes a fresh coroutine for each run.
    EXPECT_FALSE(coroutine.Reset());
    Routine restartable = Routine::Restartable([&] { return Steps(trace, Wait::NextFrame(), 1); });
    EXPECT_TRUE(restartable.MoveNext());
    EXPECT_FALSE(restartable.MoveNext());
    EXPECT_TRUE(restartable.Reset());
    EXPECT_TRUE(restartable.MoveNext());
}

}  // namespace
