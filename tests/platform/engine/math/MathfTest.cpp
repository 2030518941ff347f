/*
 * The scalar math helpers are checked mainly with tables of inputs and expected results, chosen
 * where formulas tend to break: the 180 and 360 degree seams, empty ranges, rounding limits and
 * the ends of int. Angle helpers measure differences the short way round, but their results may
 * leave the 0 to 360 range. The damping tests work differently, calling the function repeatedly
 * and feeding value and velocity back in, then checking conditions that must hold at every step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/engine/math/Mathf.h"

namespace engine {
namespace {

struct AngleCase {
    float current;
    float target;
    float delta;  // expected DeltaAngle(current, target)
};

TEST(MathfAngles, DeltaAngleTakesTheShortWayAcrossTheWrap) {
    // Results lie above -180 and up to 180, so a half turn is +180 in both directions. From 0 to
    // 190 the short way is 190 - 360 = -170, and -540 wraps by two turns to 180.
    const AngleCase cases[] = {
        {0, 90, 90},    {350, 10, 20}, {10, 350, -20},    {0, 180, 180},    {180, 0, 180},
        {0, 190, -170}, {720, 45, 45}, {-45, 45, 90},     {-170, 170, -20}, {0, -540, 180},
        {30, 30, 0},    {1e-7f, 0, 0}, {359.5f, 0.5f, 1},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-3f)
            << c.current << " -> " << c.target;
    }
}

TEST(MathfAngles, LerpAngleAndMoveTowardsAngleCrossTheWrap) {
    // The start plus half the short difference: 350 + 20 / 2 = 360, left unwrapped.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.5f), 0, 1e-4f);
    // 270 is reached fastest by -90, so halfway is -45 and not 135.
    EXPECT_NEAR(Mathf::LerpAngle(0, 270, 0.5f), -45, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(0, 90, 2.f), 90, 1e-4f);  // t clamped
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // The allowed 50 exceeds the 20 left, so the result is the target as given, 10, and not the
    // equivalent 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10, 1e-4f);  // lands on the target itself
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
}

TEST(MathfAngles, NormalizeAngleAndClampAngle) {
    const float normalizeCases[][2] = {{0, 0},     {180, 180}, {-180, 180}, {190, -170}, {540, 180},
                                       {-90, -90}, {359, -1},  {-1e-6f, 0}, {720, 0}};
    for (const auto& c : normalizeCases) {
        const float result = Mathf::NormalizeAngle(c[0]);
        EXPECT_NEAR(result, c[1], 1e-4f) << c[0];
        // Strict at the lower end, inclusive at the upper: a half turn has a single form, which is
        // why -180 becomes 180.
        EXPECT_GT(result, -180.f);
        EXPECT_LE(result, 180.f);
    }
    // angle, min, max, expected: wrapped once into (-360, 360), then clamped.
    const float clampCases[][4] = {{45, -80, 80, 45},  {100, -80, 80, 80},   {-100, -80, 80, -80},
                                   {370, -80, 80, 10}, {-370, -80, 80, -10}, {360, -80, 80, 0},
                                   {-360, -80, 80, 0}, {300, -80, 80, 80}};
    // In the case of 300 the angle is already within range and clamps to 80; it is not first read
    // as -60. By contrast, 370 loses one turn and gives 10.
    for (const auto& c : clampCases)
        EXPECT_FLOAT_EQ(Mathf::ClampAngle(c[0], c[1], c[2]), c[3]) << c[0];
}

TEST(MathfScalars, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0.f, 1.f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(1.5f), 1.f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1.f), 2.f);
    // Past the end, the unclamped form extrapolates: 2 + 2 * 1.5 = 5.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 10), 1.f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3), 0.f);  // empty range, no division by zero
    // Zero counts as positive, so the result is never 0 here.
    EXPECT_FLOAT_EQ(Mathf::Sign(0.f), 1.f);
    EXPECT_FLOAT_EQ(Mathf::Sign(-0.1f), -1.f);
    // The midpoint of the curve is unchanged: 3 * 0.25 - 2 * 0.125 = 0.5, hence 5.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2.f), 10.f);
}

TEST(MathfScalars, RepeatPingPongAndMoveTowards) {
    // Negative input wraps upward, -0.5 + 2 = 1.5, where a plain fmod would give -0.5. A length of
    // 0 yields 0 instead of a division.
    const float repeatCases[][3] = {{5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}, {4, 2, 0}, {1, 0, 0}};
    for (const auto& c : repeatCases)
        EXPECT_NEAR(Mathf::Repeat(c[0], c[1]), c[2], 1e-5f) << c[0];
    // Rounding at the extremes must not leave [0, length].
    for (float t : {-1e-45f, -1e-7f, 1e10f, -1e10f, 359.99997f}) {
        const float r = Mathf::Repeat(t, 360.f);
        EXPECT_GE(r, 0.f) << t;
        // The upper end is allowed because -1e-7 + 360 rounds to exactly 360 in float.
        EXPECT_LE(r, 360.f) << t;
    }
    // The wave has a period of twice the length: with length 3, an input of 4 is on the way down
    // at 6 - 4 = 2, and 7 has started over at 1.
    const float pingPongCases[][3] = {{0, 3, 0}, {2, 3, 2}, {4, 3, 2}, {6, 3, 0}, {7, 3, 1}};
    for (const auto& c : pingPongCases)
        EXPECT_NEAR(Mathf::PingPong(c[0], c[1]), c[2], 1e-5f) << c[0];
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.f);
}

TEST(MathfScalars, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));  // half a millionth
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 10.f));
    // Against zero a purely relative tolerance would shrink along with the other operand and
    // reject it, so a small absolute allowance must apply as well.
    EXPECT_TRUE(Mathf::Approximately(0.f, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(0.f, 1e-3f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.0001f));
}

TEST(MathfScalars, IntConversionsSaturateAndRoundHalfAway) {
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 3);
    // Halves go away from zero; rounding half to even would give 2 and -2 for this pair.
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -3);
    EXPECT_EQ(Mathf::RoundToInt(2.4f), 2);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
    // Converting a float outside int's range is undefined in C++, so these inputs must be caught
    // before the cast. NaN can't be ordered against the limits and maps to 0.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathfScalars, NextPowerOfTwo) {
    // The largest power of two an int can hold is 1 << 30, so anything above it gives 0. Inputs
    // below 1 give 1.
    const int cases[][2] = {{-5, 1},
                            {0, 1},
                            {1, 1},
                            {2, 2},
                            {3, 4},
                            {64, 64},
                            {65, 128},
                            {1 << 30, 1 << 30},
                            {(1 << 30) + 1, 0},
                            {INT_MAX, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Mathf::NextPowerOfTwo(c[0]), c[1]) << c[0];
    EXPECT_TRUE(Mathf::IsPowerOfTwo(1024));
    // Zero needs its own exclusion: the common n & (n - 1) test alone would accept it.
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(6));
    EXPECT_FALSE(Mathf::IsFinite(Mathf::Infinity));
    EXPECT_TRUE(Mathf::IsFinite(1.f));
}

struct DampCase {
    float from;
    float to;
    float velocity;  // starting velocity
    float smoothTime;
    // Infinity means no cap.
    float maxSpeed;
    float dt;
};

// Steps the spring for a while: it must approach monotonically, never pass the goal, and arrive.
TEST(MathfSmoothDamp, ConvergesWithoutOvershoot) {
    const DampCase cases[] = {
        {0, 10, 0, 0.3f, Mathf::Infinity, 0.016f},
        {0, 10, 0, 0.3f, Mathf::Infinity, 0.5f},  // large step
        {10, -5, 0, 1.f, Mathf::Infinity, 0.02f},
        {0, 10, 200, 0.3f, Mathf::Infinity, 0.02f},  // rushing at it: the spring alone would overshoot
        {0, 10, 0, 0.f, Mathf::Infinity, 0.02f},
        {0, 100, 0, 0.5f, 5.f, 0.02f},               // speed cap
        {0, 10, -20, 0.3f, Mathf::Infinity, 0.02f},  // moving away
    };
    for (const DampCase& c : cases) {
        float value = c.from;
        // Passed by reference and updated on each call, so it has to live outside the loop;
        // resetting it would restart the spring at every step.
        float velocity = c.velocity;
        // Makes "past the goal" positive whichever way the motion runs: going from 10 to -5, a
        // value of -6 gives (-6 + 5) * -1 = 1 and fails.
        const float direction = c.to > c.from ? 1.f : -1.f;
        bool arrived = false;
        // The limit leaves room for the capped case, which moves at most 5 * 0.02 = 0.1 per step
        // and so needs about 1000 steps to cover 100.
        for (int i = 0; i < 5000 && !arrived; ++i) {
            const float before = value;
            value = Mathf::SmoothDamp(value, c.to, velocity, c.smoothTime, c.maxSpeed, c.dt);
            ASSERT_TRUE(std::isfinite(value) && std::isfinite(velocity));
            // Measured against the goal and not the previous step, since a start at velocity -20
            // may first carry the value away from 10.
            ASSERT_LE((value - c.to) * direction, 1e-5f) << "passed the goal at step " << i;
            if (c.maxSpeed < Mathf::Infinity) {
                // The 1% allows for float rounding.
                ASSERT_LE(std::fabs(value - before), c.maxSpeed * c.dt * 1.01f);
            }
            arrived = std::fabs(value - c.to) < 1e-3f;
        }
        EXPECT_TRUE(arrived) << c.from << " -> " << c.to << " ended at " << value;
    }
}

TEST(MathfSmoothDamp, ZeroDeltaTimeHoldsStillAndAtGoalStops) {
    float velocity = 3.f;
    // With no time passed, neither the value nor the velocity may change. An update that derives
    // velocity from distance over time would divide by zero here.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1.f, 5.f, velocity, 0.3f, Mathf::Infinity, 0.f), 1.f);
    EXPECT_FLOAT_EQ(velocity, 3.f);
    velocity = 0.f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(5.f, 5.f, velocity, 0.3f, Mathf::Infinity, 0.f), 5.f);
    EXPECT_FLOAT_EQ(velocity, 0.f);  // not 0/0
}

TEST(MathfSmoothDamp, AngleVersionGoesTheShortWay) {
    float angle = 350.f;
    float velocity = 0.f;
    for (int i = 0; i < 200; ++i) {
        const float next = Mathf::SmoothDampAngle(angle, 10.f, velocity, 0.2f, Mathf::Infinity, 0.02f);
        // The short way from 350 to 10 runs upward through 360, so a step down means the wrong
        // direction.
        ASSERT_GE(next, angle) << "turned the long way";
        angle = next;
    }
    // The angle isn't wrapped on the way: 350 + 20 = 370. The 200 steps cover 4 seconds, twenty
    // times the smoothing time.
    EXPECT_NEAR(angle, 370.f, 1e-2f);
}

}  // namespace
}  // namespace engine
