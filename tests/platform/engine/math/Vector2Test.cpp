/*
 * Checks 2D vector arithmetic, the sign of angles and the damped approach to a goal.
 * Counter-clockwise is positive, with x to the right and y up. Vectors too short to normalise
 * count as having no direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/Vector2.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

TEST(Vector2Basics, ArithmeticAndZeroSafeNormalize) {
    Vector2 v{3, 4};
    EXPECT_FLOAT_EQ(v.Magnitude(), 5.f);
    EXPECT_TRUE(Near(v.Normalized(), {0.6f, 0.8f}));
    EXPECT_EQ((Vector2{1e-6f, 0}).Normalized(), Vector2::Zero());
    v -= Vector2::One();
    v /= 2.f;
    // (3, 4) - (1, 1) = (2, 3), halved to (1, 1.5).
    EXPECT_EQ(v, (Vector2{1, 1.5f}));
    EXPECT_EQ(v[1], 1.5f);
    EXPECT_EQ(Vector2::Scale({2, 3}, {4, 5}), (Vector2{8, 15}));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({0, 10}, 2), {0, 2}));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {10, 0}, 4), {4, 0}));
    EXPECT_TRUE(Near(Vector2::Reflect({1, -1}, Vector2::Up()), {1, 1}));
}

TEST(Vector2Angles, CounterClockwiseIsPositive) {
    EXPECT_EQ(Vector2::Perpendicular(Vector2::Right()), Vector2::Up());
    const struct {
        Vector2 from, to;
        float angle;
    } cases[] = {
        {Vector2::Right(), Vector2::Up(), 90}, {Vector2::Up(), Vector2::Right(), -90},
        {Vector2::Right(), {-1, 0}, 180},      {{1, 1}, {2, 2}, 0},
        {Vector2::Zero(), Vector2::Up(), 0},
    };
    for (const auto& c : cases) {
        // Opposite vectors report +180, not -180, and a zero vector reports 0.
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.angle, 1e-4f) << c.from << " " << c.to;
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), std::fabs(c.angle), 1e-4f);
    }
}

TEST(Vector2SmoothDamp, ArrivesWithoutPassingTheGoal) {
    const Vector2 goal{-3, 8};
    Vector2 position{};
    // At 30 times the distance per second, one 0.02 s step would cover 0.6 of the way.
    Vector2 velocity = goal * 30.f;  // rushing at it: the spring alone would overshoot
    for (int i = 0; i < 300; ++i) {
        const Vector2 before = position;
        position = Vector2::SmoothDamp(position, goal, velocity, 0.2f, Mathf::Infinity, 0.02f);
        // The dot product turns positive once the new position lies beyond the goal as seen from
        // the previous one; the small allowance covers rounding.
        ASSERT_LE(Vector2::Dot(position - goal, goal - before), 1e-4f) << "passed the goal at step " << i;
    }
    EXPECT_TRUE(Near(position, goal, 1e-3f));
}

}  // namespace
}  // namespace engine
