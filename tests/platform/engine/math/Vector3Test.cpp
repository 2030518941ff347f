/*
 * Checks 3D vector maths, beginning with the handedness that cross products, signed angles and
 * turns depend on. Later tests cover zero-length input, projection, rotation of one vector towards
 * another, spherical blending and damping. Where opposite vectors leave the turning axis open,
 * Forward to Back is expected to pass through Right, a turn about Up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

TEST(Vector3Conventions, AxesAndCross) {
    // The three axes follow in a cycle, Right, Up, Forward: crossing two in that order gives the
    // third, and swapping the operands negates it.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    // The right of a flat forward f is (f.z, 0, -f.x), which is Cross(Up, f).
    const Vector3 flat[] = {{0, 0, 1}, {1, 0, 0}, {0.6f, 0, -0.8f}, {-1, 0, 0}};
    // For (0.6, 0, -0.8) the right-hand side is (-0.8, 0, -0.6).
    for (const Vector3& f : flat)
        EXPECT_TRUE(Near(Vector3::Cross(Vector3::Up(), f), Vector3{f.z, 0, -f.x}));
}

TEST(Vector3Basics, OperatorsIndexingAndConversions) {
    Vector3 v{1, 2, 3};
    v += Vector3{1, 1, 1};
    v *= 2.f;
    // (1, 2, 3) + (1, 1, 1) = (2, 3, 4), doubled to (4, 6, 8).
    EXPECT_EQ(v, (Vector3{4, 6, 8}));
    EXPECT_EQ(v / 2.f - Vector3::One(), (Vector3{1, 2, 3}));
    EXPECT_EQ(-v, (Vector3{-4, -6, -8}));
    EXPECT_EQ(0.5f * v, (Vector3{2, 3, 4}));
    v[2] = 9.f;
    // Writing through the index changes the vector itself: 4 + 6 + 9 = 19.
    EXPECT_FLOAT_EQ(v[0] + v[1] + v[2], 19.f);
    EXPECT_EQ(Vector3::FromXY({1, 2}, 3), (Vector3{1, 2, 3}));
    EXPECT_EQ((Vector3{1, 2, 3}).XY(), (Vector2{1, 2}));
    EXPECT_EQ(Vector4(Vector3{1, 2, 3}, 1.f), (Vector4{1, 2, 3, 1}));
    EXPECT_EQ((Vector4{1, 2, 3, 4}).XYZ(), (Vector3{1, 2, 3}));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), (Vector3{2, 6, 12}));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 3, 4}), (Vector3{1, 3, 3}));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {2, 3, 4}), (Vector3{2, 5, 4}));
    // One bad component is enough to make the vector non-finite.
    EXPECT_FALSE((Vector3{1, NAN, 0}).IsFinite());
}

TEST(Vector3Basics, NormalizeIsZeroSafe) {
    EXPECT_TRUE(Near((Vector3{3, 0, 4}).Normalized(), Vector3{0.6f, 0, 0.8f}));
    // A length of 1e-6 is treated as zero, because dividing by it would blow rounding noise up
    // into a direction.
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).Normalized(), Vector3::Zero());
    Vector3 zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vector3::Zero());
    EXPECT_FLOAT_EQ((Vector3{3, 0, 4}).Magnitude(), 5.f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.f);
}

TEST(Vector3Angles, AngleAndSignedAngle) {
    // The axis decides the sign: the same 45 degree turn is positive about Forward and negative
    // about Back.
    struct Case {
        Vector3 from, to, axis;
        float signedAngle;
    };
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90},
        {Vector3::Forward(), Vector3::Left(), Vector3::Up(), -90},
        {Vector3::Up(), Vector3::Forward(), Vector3::Right(), 90},
        {Vector3::Forward(), Vector3::Back(), Vector3::Up(), 180},
        {{1, 0, 1}, {3, 0, 3}, Vector3::Up(), 0},
        {{1, 0, 0}, {1, 1, 0}, Vector3::Forward(), 45},
        {{1, 0, 0}, {1, 1, 0}, Vector3::Back(), -45},
        {Vector3::Zero(), Vector3::Right(), Vector3::Up(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f)
            << c.from << " " << c.to;
        // The unsigned angle ignores the axis, so it must match the signed one without its sign.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.signedAngle), 1e-3f);
    }
    // Small angles stay accurate (acos of a dot product would read 0 here).
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), {std::sin(1e-4f), 0, std::cos(1e-4f)}),
                1e-4f * Mathf::Rad2Deg, 1e-5f);
}

TEST(Vector3Projection, ProjectReflectClampAndMove) {
    // The length of the second vector cancels out: Dot = 8, divided by its squared length 4, times
    // 2 gives 4.
    EXPECT_TRUE(Near(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::Zero()), Vector3::Zero());
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::Up()), {3, 0, 5}));
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::Up()), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 0, 10}, 2), {0, 0, 2}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 0, 1}, 2), {0, 0, 1}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3}));
    // The remaining distance of 1 is shorter than the step of 3, so the move ends on the target
    // instead of 2 units past it.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 3), (Vector3{0, 0, 1}));
}

TEST(Vector3RotateTowards, LimitsAngleAndMagnitude) {
    // Direction and length are limited separately, each by its own argument. The angle is in
    // radians here, whereas Quaternion::RotateTowards takes degrees.
    struct Case {
        Vector3 current, target;
        float maxRadians, maxMagnitude;
        Vector3 expected;
    };
    const float quarter = Mathf::PI / 2.f;
    const float eighth = Mathf::PI / 4.f;
    // Both the sine and the cosine of 45 degrees, about 0.707.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), eighth, 0, {s, 0, s}},         // angle-limited
        {Vector3::Forward(), Vector3::Right(), 10, 0, Vector3::Right()},      // reaches the direction
        {Vector3::Forward(), Vector3::Right() * 3, quarter, 1, {2, 0, 0}},    // length limited
        {Vector3::Forward() * 2, Vector3::Forward() * 5, 1, 1, {0, 0, 3}},    // parallel: length only
        {Vector3::Forward(), Vector3::Back(), quarter, 0, Vector3::Right()},  // opposite: turns about Up
        {Vector3::Forward(), Vector3::Right(), -eighth, 0, {-s, 0, s}},       // negative: turns away
        {Vector3::Forward(), Vector3::Right(), -10, 0, Vector3::Left()},      // ...no further than opposite
        {Vector3::Zero(), Vector3::Right() * 3, 1, 1, Vector3::Right()},      // zero: moves like MoveTowards
    };
    // In the length-limited row, the quarter turn reaches Right completely while the length grows
    // from 1 by at most 1 towards 3, giving (2, 0, 0). A limit of -10 radians stops at Left, the
    // direction opposite the target.
    for (const Case& c : cases) {
        EXPECT_TRUE(
            Near(Vector3::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude), c.expected))
            << c.current << " -> " << c.target << " by " << c.maxRadians;
    }
}

TEST(Vector3Slerp, InterpolatesDirectionAndLength) {
    const float s = std::sqrt(0.5f);
    // Direction and length blend independently: halfway through 90 degrees is 45, and halfway from
    // 1 to 3 is 2. A straight-line blend would give (1.5, 0, 0.5).
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 3, 0.5f), Vector3{s, 0, s} * 2));
    EXPECT_TRUE(
        Near(Vector3::Slerp(Vector3::Forward(), Vector3::Right(), 2.f), Vector3::Right()));  // clamped
    // Twice the 90 degree turn is 180, which ends at Back.
    EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::Forward(), Vector3::Right(), 2.f), Vector3::Back()));
    // Opposite directions take a horizontal path.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f), Vector3::Right()));
    // Zero has no direction to blend from, so the other vector's direction is used with half its
    // length of 2.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Zero(), Vector3::Up() * 2, 0.5f), Vector3::Up()));
}

TEST(Vector3SmoothDamp, ConvergesWithoutOvershootAndRespectsMaxSpeed) {
    const Vector3 goal{10, -4, 3};
    Vector3 position{};
    // The starting velocity is (200, -80, 100); the extra 40 along z means that it does not point
    // straight at the goal.
    Vector3 velocity = goal * 20.f + Vector3{0, 0, 40};  // rushing at the goal, and sideways
    const float maxSpeed = 20.f;
    // 400 steps of 0.02 s make 8 seconds, or 32 times the smoothing time, ample for settling
    // within 1e-3.
    for (int i = 0; i < 400; ++i) {
        const Vector3 before = position;
        position = Vector3::SmoothDamp(position, goal, velocity, 0.25f, maxSpeed, 0.02f);
        ASSERT_TRUE(position.IsFinite());
        // Measures the new offset from the goal against the direction of approach from the
        // previous position. A positive value means that the goal was passed, while drifting
        // sideways is allowed.
        ASSERT_LE(Vector3::Dot(position - goal, goal - before), 1e-4f) << "passed the goal at step " << i;
    }
    EXPECT_TRUE(Near(position, goal, 1e-3f));
}

}  // namespace
}  // namespace engine
