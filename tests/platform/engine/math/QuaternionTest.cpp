/*
 * Fixes the rotation conventions with hand-worked directions, then builds on them to check Euler
 * angles, axis-angle, look and from-to rotations, algebra and interpolation. A quaternion and its
 * negation are the same rotation, so results are mostly compared as rotations or by the vectors
 * they turn, not component by component. Degenerate input such as a zero axis, a zero direction or
 * a zero quaternion is expected to fall back to the identity. Angles are in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Random.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;
using test::SameAngle;
using test::SameRotation;

TEST(QuaternionConventions, PositiveTurnsFollowTheLeftHandRule) {
    // Combined case: Euler(30, 90, 0) first pitches Forward down to (0, -0.5, 0.866), and the yaw
    // then swings its z part onto x, giving (0.866, -0.5, 0). Yaw before pitch would give a
    // different vector.
    const struct {
        Quaternion rotation;
        Vector3 input, expected;
    } cases[] = {
        {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(), Vector3::Right()},
        {Quaternion::AngleAxis(90, Vector3::Right()), Vector3::Up(), Vector3::Forward()},
        {Quaternion::AngleAxis(90, Vector3::Forward()), Vector3::Right(), Vector3::Up()},
        {Quaternion::AngleAxis(-90, Vector3::Up()), Vector3::Forward(), Vector3::Left()},
        {Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},  // yaw right
        {Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},   // pitch down
        {Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},       // roll
        {Quaternion::Euler(30, 90, 0), Vector3::Forward(), {std::cos(Mathf::PI / 6), -0.5f, 0}},
        {Quaternion::AngleAxis(90, Vector3::Zero()), Vector3::Right(), Vector3::Right()},
        {Quaternion(), Vector3::Right(), Vector3::Right()},  // default is the identity
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(c.rotation * c.input, c.expected)) << c.rotation;
}

TEST(QuaternionEuler, AppliesZThenXThenY) {
    const Vector3 angles[] = {{0, 0, 0},     {10, 20, 30},    {-45, 170, 5},
                              {89, -30, 60}, {120, 200, -75}, {0, 0, 360}};
    for (const Vector3& a : angles) {
        // In a product the right factor acts first, so z is written last. Reversing the factors
        // would still pass for the rows that turn about a single axis, which is why several rows
        // mix three angles.
        const Quaternion composed = Quaternion::AngleAxis(a.y, Vector3::Up()) *
                                    Quaternion::AngleAxis(a.x, Vector3::Right()) *
                                    Quaternion::AngleAxis(a.z, Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a), composed)) << a;
    }
}

TEST(QuaternionEuler, EulerAnglesIsTheInverseInZeroTo360) {
    // Angles read back as given (modulo 360) when the pitch lies within +-90.
    const Vector3 exact[] = {{0, 0, 0},   {10, 20, 30},  {-45, 170, 5}, {80, -30, 60},
                             {0, 270, 0}, {-89, 359, 1}, {45, 45, 45},  {0, -0.001f, 0}};
    for (const Vector3& a : exact) {
        // EulerAngles returns values from 0 up to 360, so a pitch of -45 comes back as 315.
        // SameAngle is used because a plain difference would see 360 degrees between them.
        const Vector3 e = Quaternion::Euler(a).EulerAngles();
        EXPECT_TRUE(SameAngle(e.x, a.x, 2e-3f) && SameAngle(e.y, a.y, 2e-3f) && SameAngle(e.z, a.z, 2e-3f))
            << a << " read back as " << e;
    }
    // Pitch beyond 90 or exactly +-90 (gimbal lock) reads back as other angles for the same rotation.
    const Vector3 aliased[] = {{120, 30, 10}, {90, 40, 0}, {-90, 10, 25}, {90, 0, 90}, {180, 0, 0}};
    for (const Vector3& a : aliased) {
        const Quaternion q = Quaternion::Euler(a);
        // Rotations are compared here, not angles, because the angles may differ: Euler(120, 30,
        // 10) is the same rotation as Euler(60, 210, 190). At a pitch of +-90, yaw and roll turn
        // about the same line, so just their combination can be recovered.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.EulerAngles()), q, 5e-3f)) << a;
    }
    // A fixed seed makes a failing rotation reproducible.
    Random random(7);
    for (int i = 0; i < 500; ++i) {
        const Quaternion q = random.RotationUniform();
        const Vector3 e = q.EulerAngles();
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(e[k], 0.f);
            // The upper bound is strict, which needs care when wrapping: -1e-6f + 360.f rounds to
            // exactly 360 in float.
            ASSERT_LT(e[k], 360.f);
        }
        ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 5e-3f)) << q;
    }
}

TEST(QuaternionAngleAxis, RoundTripsThroughToAngleAxis) {
    // The axis need not be unit length on input but is unit length on output. A turn of 250 must
    // read back as 250, not as 110 about the opposite axis. For 0.01 degrees, w rounds to 1 in
    // float, so an angle taken from w alone would read 0.
    const struct {
        float degrees;
        Vector3 axis;
    } cases[] = {{30, Vector3::Up()}, {170, {1, 2, 3}}, {250, Vector3::Right()}, {0.01f, Vector3::Forward()}};
    for (const auto& c : cases) {
        float degrees = 0;
        Vector3 axis;
        Quaternion::AngleAxis(c.degrees, c.axis).ToAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis.Normalized()));
    }
    float degrees = 5;
    Vector3 axis;
    Quaternion::Identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.f);
    EXPECT_EQ(axis, Vector3::Right());
}

TEST(QuaternionLookRotation, ForwardMatchesAndUpStaysClose) {
    // With forward kept and up set to Right, the expected roll is -90, since +90 would carry Up to
    // Left. A zero up gives no roll information and is handled like the parallel case.
    const struct {
        Vector3 forward, up;
        Quaternion expected;
    } cases[] = {
        {Vector3::Forward(), Vector3::Up(), Quaternion::Identity()},
        {Vector3::Right(), Vector3::Up(), Quaternion::Euler(0, 90, 0)},
        {Vector3::Back(), Vector3::Up(), Quaternion::Euler(0, 180, 0)},
        {{0, -1, 1}, Vector3::Up(), Quaternion::Euler(45, 0, 0)},
        {Vector3::Forward(), Vector3::Right(), Quaternion::Euler(0, 0, -90)},  // rolled onto its side
        // forward parallel to up: the smallest turn from Forward.
        {Vector3::Up(), Vector3::Up(), Quaternion::Euler(-90, 0, 0)},
        {Vector3::Down(), Vector3::Up(), Quaternion::Euler(90, 0, 0)},
        {Vector3::Right(), Vector3::Zero(), Quaternion::Euler(0, 90, 0)},
        {Vector3::Zero(), Vector3::Up(), Quaternion::Identity()},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(SameRotation(q, c.expected)) << c.forward << " up " << c.up;
        // A zero forward yields the identity, which leaves Forward where it was.
        EXPECT_TRUE(Near(q * Vector3::Forward(),
                         c.forward == Vector3::Zero() ? Vector3::Forward() : c.forward.Normalized()));
    }
    // Up is the requested up with its forward component removed.
    const Vector3 forward{1, 2, 3};
    const Vector3 up{0, 1, 0.5f};
    const Quaternion q = Quaternion::LookRotation(forward, up);
    // Forward has priority and up is bent to fit: Dot(up, forward) / 14 = 0.25, so the projection
    // is (0, 1, 0.5) - (0.25, 0.5, 0.75) = (-0.25, 0.5, -0.25) before normalising.
    EXPECT_TRUE(Near(q * Vector3::Up(), Vector3::ProjectOnPlane(up, forward).Normalized()));
}

TEST(QuaternionFromTo, TakesFromOntoToIncludingOppositeVectors) {
    // Lengths vary because just the directions should matter. For opposite vectors the cross
    // product is zero and gives no axis, so one has to be chosen; the last row sits close enough
    // to that case to expose a loss of precision.
    const struct {
        Vector3 from, to;
    } cases[] = {
        {Vector3::Forward(), Vector3::Right()},
        {{1, 2, 3}, {-2, 0.5f, 1}},
        {Vector3::Up(), Vector3::Up() * 4},
        {Vector3::Forward(), Vector3::Back()},
        {Vector3::Up(), Vector3::Down()},
        {Vector3::Right(), Vector3::Left()},
        {{1, 2, 3}, {-1, -2, -3}},
        {{0, 1, 1e-4f}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(q.IsFinite());
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.f, 1e-5f);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 2e-5f)) << c.from << " -> " << c.to;
        // The turn must be no larger than the angle between the vectors, which rules out an extra
        // twist about the target direction.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 2e-2f);
    }
    // A horizontal about-turn is a turn about Up, not a flip onto the back.
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(), Vector3::Up()));
    // A zero vector has no direction to turn from.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(QuaternionAlgebra, CompositionInverseAndEquality) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::Euler(-50, 5, 80);
    const Vector3 v{1, -2, 0.5f};
    // Applying the product equals applying b first and then a.
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
    EXPECT_TRUE(SameRotation(a * Quaternion::Inverse(a), Quaternion::Identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(a) * (a * v), v));
    const Quaternion negated{-a.x, -a.y, -a.z, -a.w};
    EXPECT_TRUE(a == negated);  // the same rotation
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == Quaternion::Euler(10, 20, 31));
    // Negated components must measure as 0 degrees apart, not 360.
    EXPECT_NEAR(Quaternion::Angle(a, negated), 0.f, 1e-3f);
    // The cosine of half of 0.01 degrees rounds to 1 in float, so an angle computed by acos of the
    // dot product would come out as 0 and miss the tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.01f, Vector3::Up())), 0.01f,
                1e-4f);
    // Angle reports the shorter way round: 360 - 270 = 90.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up())), 90.f,
                1e-3f);
    EXPECT_EQ((Quaternion{0, 0, 0, 0}).Normalized(), Quaternion::Identity());
}

TEST(QuaternionInterpolation, SlerpAndLerpMidpoints) {
    const Quaternion start = Quaternion::Identity();
    const Quaternion end = Quaternion::AngleAxis(90, Vector3::Up());
    // The dot product with start is about -0.707, so blending the raw components would go the long
    // way, 270 degrees. Slerp has to flip one sign to reach the 45 degree midpoint.
    const Quaternion endNegated{-end.x, -end.y, -end.z, -end.w};
    const Quaternion wide = Quaternion::AngleAxis(170, Vector3::Right());
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(start, end, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(start, end, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::Up())));
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(start, endNegated, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(start, wide, 0.5f), Quaternion::AngleAxis(85, Vector3::Right())));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(start, end, 3.f), end));  // clamped
    // Unclamped, t = 2 carries on past the end: 2 * 90 = 180 degrees.
    EXPECT_TRUE(
        SameRotation(Quaternion::SlerpUnclamped(start, end, 2.f), Quaternion::AngleAxis(180, Vector3::Up())));
    // At the midpoint Lerp and Slerp agree by symmetry; elsewhere Lerp does not turn at an even
    // rate, so the next check looks at length alone.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(start, end, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    // The plain blend of these two has a length of about 0.79, so the result must be normalised to
    // remain a rotation.
    const Quaternion l = Quaternion::Lerp(start, wide, 0.3f);
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.f, 1e-5f);
}

TEST(QuaternionRotateTowards, TurnsByAtMostTheLimit) {
    // Both are yaws, 90 degrees apart, so the expected values can be read as plain angles. Limits
    // beyond 90 stop at the target. Negative limits turn away and stop 180 degrees from the
    // target: 100 - 180 = -80.
    const Quaternion from = Quaternion::Euler(0, 10, 0);
    const Quaternion to = Quaternion::Euler(0, 100, 0);
    const struct {
        float maxDegrees;
        Quaternion expected;
    } cases[] = {
        {30, Quaternion::Euler(0, 40, 0)},
        {90, to},
        {500, to},
        {0, from},
        {-30, Quaternion::Euler(0, -20, 0)},
        {-500, Quaternion::Euler(0, -80, 0)},  // turns away no further than the opposite rotation
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, c.maxDegrees), c.expected))
            << c.maxDegrees;
    }
    // Equal rotations leave no angle to divide by and no axis to turn about.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5), to));
    const Quaternion a = Quaternion::Euler(20, 30, 40);
    const Quaternion b = Quaternion::Euler(-60, 170, 5);
    const Quaternion step = Quaternion::RotateTowards(a, b, 10);
    EXPECT_NEAR(Quaternion::Angle(a, step), 10.f, 1e-2f);
    // Ten degrees gone from the start and ten fewer left to the target means the step lies on the
    // shortest path; a detour would leave more.
    EXPECT_NEAR(Quaternion::Angle(step, b), Quaternion::Angle(a, b) - 10.f, 1e-2f);
}

}  // namespace
}  // namespace engine
