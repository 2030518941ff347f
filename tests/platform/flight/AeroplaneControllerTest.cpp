#include <cmath>
#include <string>

#include "platform/flight/FlightModel.h"
#include "tests/platform/flight/FlightScene.h"
#include "tests/platform/flight/TestPilot.h"

namespace flight_test {
namespace {

// Lift and drag in closed form: a * v^2 with the coefficients of the default tuning, and the
// acceleration the controller gives the body in one step, with gravity off and the velocity along
// the nose (no alignment), equals lift along up plus drag, at any mass.
TEST_F(FlightScene, LiftAndDragFollowTheModelsFormulas) {
    const flight::AeroplaneTunables t;
    struct Case {
        float speed;
        bool airBrakes;
        float mass;
    };
    const Case cases[] = {{5.f, false, 1.f}, {5.f, true, 2000.f}, {12.f, false, 2000.f},
                          {16.f, true, 1.f}, {30.f, false, 1.f},  {30.f, true, 2000.f}};
    Physics::SetGravity({0, 0, 0});
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + (c.airBrakes ? " m/s, air brakes, " : " m/s, ") +
                     std::to_string(c.mass) + " kg");
        const float lift = std::min(t.liftPerSpeedSquared * c.speed * c.speed, t.maxLift);
        const float drag = (t.dragCoefficient + (c.airBrakes ? t.airBrakeDrag : 0.f)) * c.speed * c.speed;
        EXPECT_FLOAT_EQ(flight::model::Lift(t, c.speed), lift);
        EXPECT_FLOAT_EQ(flight::model::Drag(t, {0, 0, c.speed}, c.airBrakes).z, -drag);

        // High above everything, the wheels hanging free.
        AeroplaneController& plane = MakePlane({x, 500.f, 0.f}, c.mass);
        x += 50.f;
        plane.parked = false;
        plane.immobilized = false;
        plane.airBrakes = c.airBrakes;
        Step();
        plane.Body()->SetVelocity({0, 0, c.speed});
        Step();
        const Vector3 v = plane.Body()->Velocity();
        EXPECT_NEAR(v.y / Dt(), lift, 1e-2f);
        EXPECT_NEAR((v.z - c.speed) / Dt(), -drag, 1e-2f);
        EXPECT_NEAR(v.x, 0.f, 1e-5f);
    }
    EXPECT_NEAR(t.TakeOffSpeed(), 16.f, 0.05f);
}

// The three switches on a plane at rest with the throttle input held open for three seconds.
TEST_F(FlightScene, SwitchesTable) {
    struct Case {
        const char* name;
        bool parked, immobilized, airBrakes;
        float throttle;        // after the three seconds
        bool brakes;           // wheel brakes held
        float minRun, maxRun;  // metres rolled forward
    };
    const Case cases[] = {
        {"parked, engine off", true, true, false, 0.f, true, -0.05f, 0.05f},
        {"parked, engine on", true, false, false, 0.f, true, -0.05f, 0.05f},
        {"engine off", false, true, false, 0.f, false, -0.05f, 0.05f},
        {"engine on", false, false, false, 1.f, false, 10.f, 60.f},
        {"engine on, air brakes", false, false, true, 1.f, true, 0.5f, 10.f},
    };
    Ground();
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AeroplaneController& plane = MakePlane({x, kRestHeight, 0.f}, 1.f);
        x += 30.f;
        StepSeconds(1.f);  // settle on the gear
        const float z0 = plane.Body()->Position().z;
        plane.parked = c.parked;
        plane.immobilized = c.immobilized;
        plane.airBrakes = c.airBrakes;
        plane.SetInput(0, 0, 0, 1.f);
        StepSeconds(3.f);
        EXPECT_FLOAT_EQ(plane.Throttle(), c.throttle);
        EXPECT_EQ(plane.EngineRunning(), !c.parked && !c.immobilized);
        const float run = plane.Body()->Position().z - z0;
        EXPECT_GE(run, c.minRun);
        EXPECT_LE(run, c.maxRun);
        EXPECT_TRUE(plane.IsGrounded());
        EXPECT_NEAR(plane.Body()->Position().y, kRestHeight, 0.1f);
        auto* wheel = plane.GetComponentInChildren<WheelCollider>();
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->BrakeTorque() > 0.f, c.brakes);
        plane.gameObject().SetActive(false);
    }
}

// Switching the engine off closes the throttle at once; a plane gliding with the air brakes out
// loses speed faster than one without.
TEST_F(FlightScene, EngineOffClosesTheThrottleAndAirBrakesSlowTheGlide) {
    Physics::SetGravity({0, 0, 0});
    AeroplaneController& clean = MakePlane({0, 300, 0}, 1.f);
    AeroplaneController& braked = MakePlane({40, 300, 0}, 1.f);
    for (AeroplaneController* p : {&clean, &braked}) {
        p->parked = false;
        p->immobilized = false;
        p->SetInput(0, 0, 0, 1.f);
    }
    StepSeconds(2.f);
    EXPECT_FLOAT_EQ(clean.Throttle(), 1.f);
    for (AeroplaneController* p : {&clean, &braked}) {
        p->immobilized = true;
        p->Body()->SetVelocity({0, 0, 30.f});
    }
    braked.airBrakes = true;
    Step();
    EXPECT_FLOAT_EQ(clean.Throttle(), 0.f);
    StepSeconds(2.f);
    EXPECT_LT(clean.Body()->Velocity().z, 30.f);
    EXPECT_LT(braked.Body()->Velocity().z, clean.Body()->Velocity().z - 5.f);
    // Turning the engine back on starts from a closed throttle.
    clean.immobilized = false;
    Step();
    EXPECT_NEAR(clean.Throttle(), clean.settings.throttleRate * Dt(), 1e-5f);
}

// Control inputs turn the plane the way their signs say, once it flies.
TEST_F(FlightScene, ControlsRollPitchAndYawTheWayTheirSignsSay) {
    Physics::SetGravity({0, 0, 0});
    struct Case {
        const char* name;
        float roll, pitch, yaw;
    };
    const Case cases[] = {{"roll right", 1, 0, 0}, {"nose up", 0, 1, 0}, {"nose right", 0, 0, 1}};
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AeroplaneController& plane = MakePlane({x, 300, 0}, 1.f);
        x += 40.f;
        plane.parked = false;
        plane.immobilized = false;
        Step();
        plane.Body()->SetVelocity({0, 0, 25.f});
        plane.SetInput(c.roll, c.pitch, c.yaw, 0.f);
        StepSeconds(0.25f);
        const Quaternion q = plane.Body()->Rotation();
        const Vector3 f = q * Vector3::Forward();
        if (c.roll > 0) {
            EXPECT_GT(plane.BankAngle(), 5.f);
        } else {
            EXPECT_NEAR(plane.BankAngle(), 0.f, 1.f);
        }
        if (c.pitch > 0) {
            EXPECT_GT(plane.PitchAngle(), 3.f);
        }
        if (c.yaw > 0) {
            EXPECT_GT(f.x, 0.02f);
        }
    }
}

// Taxiing: the nose wheel steers with the yaw input, and with the roll input while the yaw rests.
TEST_F(FlightScene, OnTheGroundTheNoseWheelSteersWithYawOrRoll) {
    Ground();
    struct Case {
        const char* name;
        float roll, yaw;
        float minTurn, maxTurn;  // degrees of heading to the right after the run
    };
    const Case cases[] = {{"straight", 0, 0, -1, 1},
                          {"yaw right", 0, 1, 20, 360},
                          {"roll right", 1, 0, 20, 360},
                          {"yaw left over roll right", 1, -1, -360, -20}};
    float x = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AeroplaneController& plane = MakePlane({x, kRestHeight, 0.f}, 1.f);
        x += 60.f;
        StepSeconds(0.5f);
        plane.parked = false;
        plane.immobilized = false;
        plane.SetInput(0, 0, 0, 1.f);
        StepSeconds(1.f);
        plane.SetInput(c.roll, 0, c.yaw, -1.f);
        StepSeconds(2.f);
        const Vector3 f = plane.Body()->Rotation() * Vector3::Forward();
        const float turned = std::atan2(f.x, f.z) * 57.29578f;
        EXPECT_GE(turned, c.minTurn);
        EXPECT_LE(turned, c.maxTurn);
        EXPECT_TRUE(plane.IsGrounded());
        EXPECT_NEAR(plane.BankAngle(), 0.f, 5.f);
        plane.gameObject().SetActive(false);
    }
}

// The whole circuit on flat ground, at the weight a flown plane has in the game and at a
// realistic one: the model does not depend on the mass.
TEST_F(FlightScene, TakesOffClimbsBanksLandsAndStops) {
    Ground();
    float x = 0.f;
    for (float mass : {1.f, 2000.f}) {
        SCOPED_TRACE(std::to_string(mass) + " kg");
        AeroplaneController& plane = MakePlane({x, kRestHeight, 0.f}, mass);
        x += 400.f;
        StepSeconds(0.5f);
        plane.parked = false;
        plane.immobilized = false;
        TestPilot pilot(plane, 20.f, 90.f);
        const Vector3 start = plane.Body()->Position();
        float takeOffRun = -1.f;
        for (int i = 0; i < 6000 && !pilot.Done(); ++i) {
            pilot.Fly(Dt());
            Step();
            if (takeOffRun < 0.f && pilot.phase() != TestPilot::Phase::Roll)
                takeOffRun = Vector3::Distance(plane.Body()->Position(), start);
        }
        ASSERT_TRUE(pilot.Done()) << "stuck in phase " << static_cast<int>(pilot.phase());
        EXPECT_GT(takeOffRun, 5.f);
        EXPECT_LT(takeOffRun, 60.f);  // room enough on the maps' open ground
        EXPECT_GT(pilot.MaxHeight(), 20.f);
        EXPECT_GT(pilot.MaxTurn(), 90.f);
        EXPECT_GT(pilot.MaxBank(), 25.f);
        EXPECT_LT(pilot.TouchdownSpeed(), 25.f);
        StepSeconds(1.f);
        EXPECT_LT(plane.Body()->Velocity().Magnitude(), 0.2f);
        EXPECT_TRUE(plane.IsGrounded());
        EXPECT_NEAR(plane.BankAngle(), 0.f, 3.f);
        EXPECT_NEAR(plane.Body()->Position().y, kRestHeight, 0.15f);
    }
}

// A right-hand circuit back to the strip it took off from, as on a map whose open ground is all
// there is: it lines up, touches down near the point and stops on the strip.
TEST_F(FlightScene, FliesACircuitBackToItsStrip) {
    Ground();
    AeroplaneController& plane = MakePlane({0.f, kRestHeight, 0.f}, 1.f);
    StepSeconds(0.5f);
    plane.parked = false;
    plane.immobilized = false;
    TestPilot pilot(plane, 15.f, 0.f);
    const Vector3 touchdown{0.f, 0.f, 10.f};
    pilot.SetRunway({touchdown, {0.f, 0.f, 1.f}});
    for (int i = 0; i < 10000 && !pilot.Done(); ++i) {
        pilot.Fly(Dt());
        Step();
    }
    const Vector3 at = plane.Body()->Position();
    ASSERT_TRUE(pilot.Done()) << "stuck in phase " << static_cast<int>(pilot.phase()) << " at " << at.x
                              << ", " << at.z;
    EXPECT_NEAR(pilot.TouchdownPoint().x, 0.f, 4.f);
    EXPECT_NEAR(pilot.TouchdownPoint().z, touchdown.z, 30.f);
    EXPECT_NEAR(at.x, 0.f, 4.f);
    EXPECT_LT(at.z - pilot.TouchdownPoint().z, 50.f);
    EXPECT_GT(pilot.MaxTurn(), 170.f);
}

}  // namespace
}  // namespace flight_test
