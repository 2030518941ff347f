/*
 * Checks an instruction that moves a number or vector from a start to a target and reports each
 * value to a callback. The coroutine handler runs it, and the fixture collects the values while
 * ticking frames of 0.1 s. From the recorded sequence the tests read speed, turning points,
 * restarts and the final value. Loops, reversed direction and unscaled time are set on the
 * instruction before it is started.
 */
#include "framework/core/DoSmoothInstruction.h"

#include <memory>
#include <vector>

#include "framework/core/CoroutineHandler.h"
#include "platform/engine/core/Time.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::DoSmoothInstruction;

namespace {

class DoSmoothInstructionTest : public fwtest::WorldFixture {
protected:
    // Runs the instruction by frames of 0.1 s until it ends (at most `frames`); returns the values.
    std::vector<float> Run(const std::shared_ptr<DoSmoothInstruction>& smooth, int frames = 200) {
        // The first step runs inside Start, so `values` can already hold an entry before the first
        // Tick.
        const engine::RoutineHandle h = Korvi::CoroutineHandler::Start(smooth);
        for (int i = 0; i < frames && h.IsRunning(); ++i)
            Tick(0.1f);
        // Lets a test tell an instruction that ended from one that used up the frame limit.
        running = h.IsRunning();
        return values;
    }
    // The callback stores into the fixture's own vector, so several instructions made in one test
    // share it.
    std::shared_ptr<DoSmoothInstruction> Number(float from, float to, float duration) {
        return std::make_shared<DoSmoothInstruction>(from, to, duration,
                                                     [this](float v) { values.push_back(v); });
    }
    std::vector<float> values;
    bool running = false;
};

TEST_F(DoSmoothInstructionTest, ConstantSpeedEndsExactlyOnTarget) {
    int completes = 0;
    auto smooth = Number(0.f, 10.f, 2.f);
    smooth->OnComplete([&] { ++completes; }).OnComplete([&] { ++completes; });
    Run(smooth);
    // One value comes from Start and twenty from the 0.1 s steps of a 2 s run. Rounding may add
    // one more, hence a lower bound.
    ASSERT_GE(values.size(), 21u);
    EXPECT_FLOAT_EQ(values[0], 0.f);  // the first step runs inside Start, in a frame of 0 s
    // The last difference is left out, because the final step is cut to land on the target and may
    // be shorter than 0.5.
    for (std::size_t i = 1; i + 1 < values.size(); ++i)
        EXPECT_NEAR(values[i] - values[i - 1], 0.5f, 1e-4f);  // 5 per second
    EXPECT_EQ(values.back(), 10.f);
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(running);
}

TEST_F(DoSmoothInstructionTest, PingPongLoopsGoThereAndBack) {
    int completes = 0;
    auto smooth = Number(0.f, 10.f, 2.f);
    smooth->SetLoop(3, true).OnComplete([&] { ++completes; });
    Run(smooth);
    std::vector<float> turns;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool extreme = values[i] == 0.f || values[i] == 10.f;
        // Keeps a limit value just when it differs from the previous one kept, so a turning point
        // reported twice counts once. Three ping-pong runs give 0, 10, 0, 10.
        if (extreme && (turns.empty() || turns.back() != values[i])) turns.push_back(values[i]);
    }
    EXPECT_EQ(turns, (std::vector<float>{0.f, 10.f, 0.f, 10.f}));
    EXPECT_EQ(completes, 1);
}

// Without a duration every run jumps to its target, so a loop still ends.
TEST_F(DoSmoothInstructionTest, ZeroDurationLoopsEnd) {
    for (bool yoyo : {false, true}) {
        SCOPED_TRACE(yoyo ? "ping-pong" : "restart");
        values.clear();
        int completes = 0;
        auto smooth = Number(2.f, 4.f, 0.f);
        smooth->SetLoop(3, yoyo).OnComplete([&] { ++completes; });
        Run(smooth, 20);
        EXPECT_FALSE(running);
        EXPECT_EQ(completes, 1);
        // Each of the three runs reports its target once. Restarting gives 4 each time, while
        // ping-pong swaps the ends between runs and gives 4, 2, 4.
        EXPECT_EQ(values, yoyo ? (std::vector<float>{4.f, 2.f, 4.f}) : (std::vector<float>{4.f, 4.f, 4.f}));
    }
}

TEST_F(DoSmoothInstructionTest, FromRunsBackwardsAndLoopsFromTheNewStart) {
    auto smooth = Number(0.f, 1.f, 1.f);
    // From swaps the ends, so the value falls from 1 to 0.
    smooth->From().SetLoop(2);
    Run(smooth);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.front(), 1.f);
    EXPECT_FLOAT_EQ(values.back(), 0.f);
    // The second run starts again at 1 (the start moved with From), not at the old start 0.
    int restarts = 0;
    // Within a run the value falls, so the one rise is the jump from 0 back to 1 between the two
    // runs.
    for (std::size_t i = 1; i < values.size(); ++i)
        restarts += values[i] > values[i - 1];
    EXPECT_EQ(restarts, 1);
}

TEST_F(DoSmoothInstructionTest, VectorsMoveAlongTheLine) {
    std::vector<engine::Vector3> seen;
    auto smooth =
        std::make_shared<DoSmoothInstruction>(engine::Vector3(0.f, 0.f, 0.f), engine::Vector3(3.f, 4.f, 0.f),
                                              1.f, [&](engine::Vector3 v) { seen.push_back(v); });
    Run(smooth);
    ASSERT_GE(seen.size(), 3u);
    // The distance is 5 and takes 1 s, so the first 0.1 s covers 0.5 along the direction (0.6,
    // 0.8), which gives (0.3, 0.4). Entry 0 is the start point.
    EXPECT_NEAR(seen[1].x, 0.3f, 1e-4f);
    EXPECT_NEAR(seen[1].y, 0.4f, 1e-4f);
    EXPECT_EQ(seen.back(), engine::Vector3(3.f, 4.f, 0.f));
}

TEST_F(DoSmoothInstructionTest, UnscaledTimeMovesWhilePaused) {
    engine::Time::SetTimeScale(0.f);
    auto paused = Number(0.f, 1.f, 1.f);
    Run(paused, 5);
    EXPECT_TRUE(running);
    EXPECT_EQ(values.back(), 0.f);
    // The paused instruction has not ended and reports into the same vector, so this removes just
    // what it has delivered so far.
    values.clear();
    auto unscaled = Number(0.f, 1.f, 1.f);
    unscaled->SetUnscaleTime(true);
    Run(unscaled, 20);
    EXPECT_FALSE(running);
    EXPECT_EQ(values.back(), 1.f);
}

}  // namespace
