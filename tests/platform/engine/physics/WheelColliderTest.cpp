/*
 * A four-wheeled car is built from a body and wheel colliders, then driven, braked, steered,
 * parked on a slope and hung in the air. Each scenario lays the ground if it needs one, calls
 * Build, usually lets the suspension settle for some steps, and then sets torques or steering and
 * steps again. Build has to come first because the driving helpers use the body and wheel pointers
 * it fills in. Bounds on speed and angle are mostly loose, since tyre slip keeps the car below the
 * ideal figures.
 */
#include <cmath>
#include <numbers>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/WheelCollider.h"
#include "tests/platform/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// A 1200 kg car on four wheels of 0.35 m, rear-wheel drive, facing +z.
class Car : public PhysicsScene {
protected:
    // The car's whole rig is made here, and the order of the wheels (front left, front right, rear
    // left, rear right) is a rule: Drive and Steer pick wheels by index.
    void Build(const Vector3& position, const Quaternion& rotation = Quaternion::Identity()) {
        car = GameObject::Create("car");
        car->transform().SetPositionAndRotation(position, rotation);
        car->AddComponent<BoxCollider>().SetSize({1.8f, 0.5f, 4.f});
        body = &Body(car, 1200.f);
        // The centre of mass sits below the middle of the chassis box, which makes the car harder
        // to roll over in a turn.
        body->SetCenterOfMass({0, -0.2f, 0});
        const Vector3 corners[4] = {
            {-0.85f, -0.1f, 1.4f}, {0.85f, -0.1f, 1.4f}, {-0.85f, -0.1f, -1.4f}, {0.85f, -0.1f, -1.4f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = GameObject::Create(names[i]);
            // With false the child does not keep its world pose, so a wheel takes on the rotation
            // of a car built on a slope.
            w->transform().SetParent(&car->transform(), false);
            w->transform().SetLocalPosition(corners[i]);
            wheels[i] = &w->AddComponent<WheelCollider>();
            wheels[i]->SetRadius(0.35f);
            wheels[i]->SetSuspensionDistance(0.3f);
        }
    }
    void Drive(float torque) {
        wheels[2]->SetMotorTorque(torque);
        wheels[3]->SetMotorTorque(torque);
    }
    void Brake(float torque) {
        for (WheelCollider* w : wheels)
            w->SetBrakeTorque(torque);
    }
    void Steer(float degrees) {
        wheels[0]->SetSteerAngle(degrees);
        wheels[1]->SetSteerAngle(degrees);
    }
    // Only the part of the velocity along the car's nose counts, so reversing gives a negative
    // speed.
    float ForwardSpeed() const { return Vector3::Dot(body->Velocity(), car->transform().Forward()); }
    // Wrapped to a signed angle, so 340 degrees reads as -20. A turn beyond 180 degrees would
    // change sign.
    float Yaw() const { return Mathf::DeltaAngle(0.f, car->transform().EulerAngles().y); }

    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(Car, RestsOnItsSuspensionAtTheTargetPosition) {
    Ground(200.f);
    Build({0, 1.f, 0});
    Step(150);
    // Target 0.5 of 0.3 m travel: wheel centres 0.15 m below their points, 0.35 m above the ground.
    EXPECT_NEAR(car->transform().Position().y, 0.1f + 0.15f + 0.35f, 0.02f);
    EXPECT_LT(body->Velocity().Magnitude(), 0.05f);
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->IsGrounded());
        // The centre of mass lies midway between the four wheels, so each carries 1200 / 4 = 300
        // kg.
        EXPECT_NEAR(w->SprungMass(), 300.f, 1e-3f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // At rest a wheel bears its share of the weight, 300 * 9.81 = 2943 N; the tolerance is
        // about 5 percent.
        EXPECT_NEAR(hit.force, 300.f * 9.81f, 150.f);
        ExpectNear(hit.normal, {0, 1, 0}, 0.01f);
        EXPECT_EQ(hit.collider->gameObject().Name(), "ground");
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.35f, 0.02f);  // the model touches the ground
    }
}

TEST_F(Car, AcceleratesThenStopsUnderBrakeTorque) {
    Ground(200.f);
    // A start at the resting height of 0.6 m keeps the settling short.
    Build({0, 0.6f, 0});
    Step(50);
    Drive(1000.f);
    // Two wheels at 1000 N*m and 0.35 m push with 2 * 1000 / 0.35 = 5714 N, or 4.76 m/s^2. That is
    // at most 14.3 m/s after 3 s, just under the upper bound.
    Step(150);  // 3 s at up to 5714 N on 1200 kg
    const float speed = ForwardSpeed();
    EXPECT_GT(speed, 9.f);
    EXPECT_LT(speed, 15.f);
    EXPECT_NEAR(car->transform().Position().x, 0.f, 0.1f);  // straight
    EXPECT_LT(std::fabs(Yaw()), 1.f);
    const float rollingRpm = speed / 0.35f * 60.f / (2.f * std::numbers::pi_v<float>);
    // The front wheels have no motor, so they should turn at the rolling rate: 12 m/s would be
    // about 327 rpm.
    EXPECT_NEAR(wheels[0]->Rpm(), rollingRpm, rollingRpm * 0.05f);

    Drive(0.f);
    Brake(1500.f);
    int steps = 0;
    // The cap on steps ends the loop if the brakes never stop the car.
    while (ForwardSpeed() > 0.01f && steps < 500) {
        Step();
        ++steps;
    }
    EXPECT_LT(steps, 200);  // under 4 s from about 12 m/s
    // Half a second more with the brakes on: the car has to stay stopped, not creep or be pushed
    // backwards.
    Step(25);
    EXPECT_LT(body->Velocity().Magnitude(), 0.05f);
    EXPECT_NEAR(wheels[2]->Rpm(), 0.f, 1.f);
    EXPECT_LT(std::fabs(Yaw()), 2.f);
}

TEST_F(Car, ReversesWithNegativeTorque) {
    Ground(200.f);
    Build({0, 0.6f, 0});
    Step(50);
    Drive(-800.f);
    Step(100);
    EXPECT_LT(ForwardSpeed(), -3.f);
    // Rolling at -3 m/s would be about -82 rpm, so this bound leaves room for slip.
    EXPECT_LT(wheels[2]->Rpm(), -50.f);
}

struct SteerCase {
    const char* name;
    float steer;
    float yawSign;  // +1 turns right (clockwise seen from above), -1 left
};

class Steering : public Car, public testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, TurnsTheWayTheFrontWheelsPoint) {
    Ground(200.f);
    Build({0, 0.6f, 0});
    Step(50);
    Drive(600.f);
    Step(100);
    // Less torque while turning, so the car holds a curve instead of gaining speed through it.
    Drive(150.f);
    Steer(GetParam().steer);
    Step(100);
    const float yaw = Yaw();
    // Multiplying by the sign lets one check serve both rows: a yaw of -40 for the left turn
    // becomes 40.
    EXPECT_GT(yaw * GetParam().yawSign, 30.f);
    EXPECT_GT(car->transform().Position().x * GetParam().yawSign, 1.f);
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(0.f, car->transform().EulerAngles().z)), 10.f);  // on its wheels
    EXPECT_TRUE(wheels[0]->IsGrounded() && wheels[3]->IsGrounded());
}

INSTANTIATE_TEST_SUITE_P(Table, Steering,
                         testing::Values(SteerCase{"Right", 20.f, 1.f}, SteerCase{"Left", -20.f, -1.f}),
                         [](const testing::TestParamInfo<SteerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Car, StaysPutOnASlopeWithItsBrakesHeld) {
    // A 10 degree slope falling away along +z.
    const Quaternion tilt = Quaternion::Euler(10.f, 0.f, 0.f);
    const Vector3 normal = tilt * Vector3::Up();
    // The box is 1 m thick and its centre lies 0.5 m below the origin along the normal, so the
    // sloping surface passes through the origin.
    GameObject* slope = Box("slope", -normal * 0.5f, {100, 1, 100});
    slope->transform().SetRotation(tilt);
    // Slightly above the 0.6 m resting height, so the car drops gently onto its wheels.
    Build(normal * 0.65f, tilt);
    Brake(2000.f);
    Step(150);
    // The place is noted after 3 s of settling, so the next 3 s measure only creeping.
    const Vector3 parked = car->transform().Position();
    Step(150);
    EXPECT_LT(Vector3::Distance(car->transform().Position(), parked), 0.01f);
    EXPECT_LT(body->Velocity().Magnitude(), 0.02f);

    // Let go of the brakes and it rolls down.
    Brake(0.f);
    Step(100);
    EXPECT_GT(ForwardSpeed(), 1.f);
}

TEST_F(Car, AirborneWheelsSpinUpAndHangAtFullTravel) {
    Physics::SetGravity({0, 0, 0});
    Build({0, 10, 0});
    Drive(100.f);
    Step(10);
    EXPECT_FALSE(wheels[2]->IsGrounded());
    EXPECT_GT(wheels[2]->Rpm(), 0.f);
    // An undriven wheel in the air has nothing to turn it, so exactly zero is expected.
    EXPECT_EQ(wheels[0]->Rpm(), 0.f);
    Vector3 p;
    Quaternion q;
    wheels[0]->GetWorldPose(p, q);
    // The attachment point is 0.1 m below the car's origin, and full travel adds 0.3 m: 10 - 0.1 -
    // 0.3 = 9.6.
    EXPECT_NEAR(p.y, 10.f - 0.1f - 0.3f, 1e-3f);
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
}

}  // namespace
}  // namespace physics_test
