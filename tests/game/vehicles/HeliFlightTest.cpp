// The helicopter's flight step on its own: the engine force and its cap, the rotors and the
// sound's pitch, lift by height, the forward input's ramps and their centring, the ground stop,
// the turn torque and the tilt.

#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicles/HeliFlight.h"

namespace game {
namespace {

constexpr float kDt = 0.02f;
constexpr float kMass = 800.f;

HeliStepResult Step(HeliFlightState& s, const HeliControls& c, float height = 10.f, bool onGround = false) {
    return StepHeliFlight(s, c, HeliTuning{}, HeliBody{kMass, height, onGround}, kDt);
}

// Holding "up" from rest: +0.1 per step up to the cap of 48. The rotors follow the engine force of
// the step before (main 80, tail 40 degrees per second per unit, both capped at 3000); the
// sound's pitch is force / 40, at most 1.2.
TEST(HeliEngine, UpRampsRotorsAndPitch) {
    struct Case {
        int steps;
        float force;
        float mainRotor;  // speed set by the last of those steps
        float tailRotor;
        float pitch;
    };
    const Case cases[] = {
        {1, 0.1f, 0.f, 0.f, 0.0025f},        {10, 1.f, 72.f, 36.f, 0.025f}, {100, 10.f, 792.f, 396.f, 0.25f},
        {376, 37.6f, 3000.f, 1500.f, 0.94f},  // the main rotor reached its cap at 37.5
        {480, 48.f, 3000.f, 1916.f, 1.2f},    // the pitch's top, and the engine's cap
        {2000, 48.f, 3000.f, 1920.f, 1.2f},   // held on: nothing rises any more
    };
    for (const Case& c : cases) {
        HeliFlightState s;
        HeliStepResult last;
        for (int i = 0; i < c.steps; ++i)
            last = Step(s, {.up = true});
        EXPECT_NEAR(s.engineForce, c.force, 1e-3f) << c.steps << " steps";
        EXPECT_NEAR(last.mainRotorSpeed, c.mainRotor, 0.05f) << c.steps << " steps";
        EXPECT_NEAR(last.tailRotorSpeed, c.tailRotor, 0.05f) << c.steps << " steps";
        EXPECT_NEAR(EnginePitch(s.engineForce), c.pitch, 1e-4f) << c.steps << " steps";
    }
}

// One step of the engine controls from a given force: "down" takes 0.12 and never goes below 0;
// both held add 0.1 and take 0.12; the result stays within [0, 48].
TEST(HeliEngine, ForceTable) {
    struct Case {
        float from;
        bool up, down;
        float to;
    };
    const Case cases[] = {
        {0.f, false, false, 0.f},   {5.f, false, false, 5.f},    {5.f, true, false, 5.1f},
        {5.f, false, true, 4.88f},  {0.05f, false, true, 0.f},   {0.f, false, true, 0.f},
        {5.f, true, true, 4.98f},   {47.95f, true, false, 48.f}, {48.f, true, false, 48.f},
        {60.f, false, false, 48.f},  // a force set beyond the cap by hand comes back to it
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NextEngineForce(c.from, c.up, c.down), c.to, 1e-5f)
            << c.from << (c.up ? " up" : "") << (c.down ? " down" : "");
}

TEST(HeliEngine, PitchTable) {
    const float cases[][2] = {{0.f, 0.f},   {20.f, 0.5f},  {40.f, 1.f},
                              {48.f, 1.2f}, {100.f, 1.2f}, {-3.f, 0.f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EnginePitch(c[0]), c[1]) << c[0];
}

// Lift per unit of engine force and mass falls linearly with height: zero at 100 m and above,
// full at and below the ground.
TEST(HeliLift, FallsLinearlyWithHeight) {
    const float cases[][2] = {{-5.f, 1.f},   {0.f, 1.f},   {25.f, 0.75f}, {50.f, 0.5f},
                              {99.f, 0.01f}, {100.f, 0.f}, {250.f, 0.f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(LiftFactor(c[0], 100.f), c[1], 1e-5f) << c[0] << " m";
        HeliFlightState s{.engineForce = 20.f};
        const HeliStepResult r = Step(s, {}, c[0]);
        EXPECT_NEAR(r.lift.y, 20.f * c[1] * kMass, 1e-2f) << c[0] << " m";
        EXPECT_FLOAT_EQ(r.lift.x, 0.f);
        EXPECT_FLOAT_EQ(r.lift.z, 0.f);
    }
}

// However long "up" is held, the lift on the ground stays at 48 times the mass: the
// helicopter's climb is bounded.
TEST(HeliLift, EngineCapBoundsLift) {
    HeliFlightState s;
    HeliStepResult r;
    for (int i = 0; i < 20000; ++i)
        r = Step(s, {.up = true}, 0.f);
    EXPECT_FLOAT_EQ(s.engineForce, kMaxEngineForce);
    EXPECT_NEAR(r.lift.y, kMaxEngineForce * kMass, 1e-2f);
}

// The forward input reaches 1 after a second of holding "forward" and drifts back to exactly 0 a
// second after release; "back" likewise to -1. Thrust is forward only.
TEST(HeliInput, ForwardAndBackRamps) {
    struct Case {
        HeliControls held;
        float input;   // after 50 steps held
        float thrust;  // then
    };
    const Case cases[] = {
        {{.forward = true}, 1.f, 10.f * kMass},
        {{.back = true}, -1.f, 0.f},
    };
    for (const Case& c : cases) {
        HeliFlightState s;
        HeliStepResult r;
        for (int i = 0; i < 25; ++i)
            r = Step(s, c.held);
        EXPECT_NEAR(s.hMove.y, c.input / 2.f, 1e-4f);
        for (int i = 0; i < 30; ++i)
            r = Step(s, c.held);
        EXPECT_FLOAT_EQ(s.hMove.y, c.input);
        EXPECT_NEAR(r.thrust.z, c.thrust, 1e-2f);
        EXPECT_FLOAT_EQ(r.thrust.x, 0.f);
        EXPECT_FLOAT_EQ(r.thrust.y, 0.f);
        for (int i = 0; i < 49; ++i)
            Step(s, {});
        EXPECT_NEAR(s.hMove.y, c.input * 0.02f, 1e-4f);
        Step(s, {});
        Step(s, {});
        EXPECT_EQ(s.hMove.y, 0.f);
    }
}

// Released input moves toward 0 by at most one step time and stops there: it never crosses to the
// other side (which would swing the helicopter's nose back and forth around level).
TEST(HeliInput, CentringNeverOvershoots) {
    const float starts[] = {0.01f, -0.01f, 0.019f, 0.021f, -0.5f, 0.333f, 1.f, 1e-7f};
    for (float start : starts) {
        HeliFlightState s;
        s.hMove = {start, start};
        const int expected = static_cast<int>(std::ceil(std::fabs(start) / kDt - 1e-3f));
        int steps = 0;
        while (s.hMove.y != 0.f && steps < 100) {
            const float before = s.hMove.y;
            Step(s, {});
            ++steps;
            EXPECT_GE(before * s.hMove.y, 0.f) << "from " << start << ": crossed zero";
            EXPECT_LE(std::fabs(s.hMove.y), std::fabs(before));
            EXPECT_GE(before * s.hMove.x, 0.f) << "sideways from " << start << ": crossed zero";
        }
        EXPECT_EQ(s.hMove.y, 0.f) << start;
        EXPECT_EQ(s.hMove.x, 0.f) << start;
        EXPECT_NEAR(steps, expected, 1) << start;
        Step(s, {});
        EXPECT_EQ(s.hMove.y, 0.f) << start << ": stays at rest";
    }
}

// On the ground a held direction ends the step before lift: the engine still winds up, but
// nothing pushes or tilts. In the air the same controls act.
TEST(HeliGround, DirectionHeldOnGroundHoldsItDown) {
    struct Case {
        HeliControls held;
        bool onGround;
        bool stopped;
    };
    const Case cases[] = {
        {{.up = true, .forward = true}, true, true},
        {{.up = true, .back = true}, true, true},
        {{.up = true, .left = true}, true, true},
        {{.up = true, .right = true}, true, true},
        {{.up = true}, true, false},
        {{.up = true, .forward = true}, false, false},
        {{.up = true, .left = true}, false, false},
    };
    for (const Case& c : cases) {
        HeliFlightState s{.engineForce = 20.f};
        const HeliStepResult r = Step(s, c.held, 0.f, c.onGround);
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_NEAR(s.engineForce, 20.1f, 1e-4f) << "the engine winds up either way";
        EXPECT_NEAR(r.mainRotorSpeed, 1600.f, 1e-2f);
        if (c.stopped) {
            EXPECT_EQ(r.lift.y, 0.f);
            EXPECT_EQ(r.turnTorque.y, 0.f);
            EXPECT_EQ(s.hMove.y, 0.f);
        } else {
            EXPECT_NEAR(r.lift.y, 20.1f * kMass, 1e-2f);
        }
    }
    // Released, the lift acts at once.
    HeliFlightState s{.engineForce = 20.f};
    EXPECT_GT(Step(s, {}, 0.f, true).lift.y, 0.f);
}

// Left and right turn with a torque factor of 1.3 - |forward input|: 1.3 x mass hovering, 0.3 x
// mass at full forward input; left is the opposite sign.
TEST(HeliTurn, TorqueFactorFallsWithForwardInput) {
    struct Case {
        float forwardInput;
        HeliControls held;
        float torque;  // per unit of mass
    };
    const Case cases[] = {
        {0.f, {.right = true}, 1.3f},
        {0.f, {.left = true}, -1.3f},
        {1.f, {.forward = true, .right = true}, 0.3f},
        {1.f, {.forward = true, .left = true}, -0.3f},
        {-1.f, {.back = true, .right = true}, 0.3f},
        {0.5f, {.right = true}, 0.8f},
        {0.f, {.left = true, .right = true}, 0.f},
        {0.f, {}, 0.f},
    };
    for (const Case& c : cases) {
        HeliFlightState s;
        s.hMove.y = c.forwardInput;
        const HeliStepResult r = Step(s, c.held);
        EXPECT_NEAR(r.turnTorque.y, c.torque * kMass, 1e-2f) << c.forwardInput;
        EXPECT_FLOAT_EQ(r.turnTorque.x, 0.f);
        EXPECT_FLOAT_EQ(r.turnTorque.z, 0.f);
    }
}

// The pitch follows the forward input times 20 degrees by interpolation with factor step time;
// the roll stays level (nothing drives the sideways input).
TEST(HeliTilt, PitchFollowsForwardInput) {
    HeliFlightState s;
    s.hMove.y = 1.f;
    HeliStepResult r = Step(s, {.forward = true});
    EXPECT_NEAR(r.pitch, 20.f * kDt, 1e-5f);
    for (int i = 0; i < 500; ++i)
        r = Step(s, {.forward = true});
    EXPECT_NEAR(r.pitch, 20.f, 0.01f);
    EXPECT_EQ(r.roll, 0.f);
    HeliFlightState b;
    for (int i = 0; i < 500; ++i)
        r = Step(b, {.back = true});
    EXPECT_NEAR(r.pitch, -20.f, 0.01f) << "backward input tilts the nose up";
    EXPECT_EQ(r.thrust.z, 0.f);
}

}  // namespace
}  // namespace game
