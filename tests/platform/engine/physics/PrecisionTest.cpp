// Closed-form checks of the step: drag for any value and any fixed step, enter events of moving
// bodies in the step whose end poses overlap, and fast bodies against thin walls.

#include <cmath>

#include "platform/engine/physics/PhysicsTunables.h"
#include "tests/platform/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// v * (1 / (1 + drag * dt))^steps, in double.
double DragClosedForm(double v0, double drag, double dt, int steps) {
    return v0 * std::pow(1.0 / (1.0 + drag * dt), steps);
}

class DragTable : public PhysicsScene, public testing::WithParamInterface<float> {};

TEST_P(DragTable, LinearAndAngularFollowTheClosedForm) {
    const float drag = GetParam();
    Physics::SetGravity({0, 0, 0});
    // A sphere: the same inertia about every axis, so the spin keeps its axis.
    Rigidbody& linear = Body(Sphere("linear", {0, 0, 0}));
    linear.SetDrag(drag);
    linear.SetAngularDrag(0.f);
    linear.SetVelocity({10, 0, 0});
    Rigidbody& angular = Body(Sphere("angular", {0, 0, 20}));
    angular.SetDrag(0.f);
    angular.SetAngularDrag(drag);
    angular.SetAngularVelocity({0, 4, 0});
    const double dt = Time::FixedDeltaTime();
    int done = 0;
    for (int steps : {1, 10, 50}) {
        Step(steps - done);
        done = steps;
        const double v = DragClosedForm(10.0, drag, dt, steps);
        const double w = DragClosedForm(4.0, drag, dt, steps);
        EXPECT_NEAR(linear.Velocity().x, v, v * 1e-4) << "after " << steps << " steps";
        EXPECT_NEAR(angular.AngularVelocity().y, w, w * 1e-4) << "after " << steps << " steps";
        EXPECT_GT(linear.Velocity().x, 0.f);  // slowed, never stopped dead
        EXPECT_GT(angular.AngularVelocity().y, 0.f);
    }
}

INSTANTIATE_TEST_SUITE_P(ZeroToHundred, DragTable,
                         testing::Values(0.f, 0.05f, 1.f, 5.f, 15.f, 18.f, 20.7f, 25.f, 40.f, 70.f, 100.f));

TEST_F(PhysicsScene, DragFollowsAChangedFixedStep) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody& rb = Body(Sphere("ball", {0, 0, 0}));
    Step();  // built and stepped at the default step
    Time::SetFixedDeltaTime(0.01f);
    rb.SetDrag(2.f);
    rb.SetAngularDrag(2.f);
    rb.SetVelocity({10, 0, 0});
    rb.SetAngularVelocity({0, 4, 0});
    Step(100);  // one second
    EXPECT_NEAR(rb.Velocity().x, DragClosedForm(10.0, 2.0, 0.01, 100), 1e-4);
    EXPECT_NEAR(rb.AngularVelocity().y, DragClosedForm(4.0, 2.0, 0.01, 100), 1e-4);
}

// A ball at 5 m/s (0.1 m per step, no gravity) towards a static box whose near face is at
// x = -1; the enter event must come in the first step whose end pose overlaps (triggers) or
// touches within the contact offset (solids).
struct EnterCase {
    const char* name;
    bool trigger;
    const char* expected;
};

class EnterStep : public PhysicsScene, public testing::WithParamInterface<EnterCase> {};

TEST_P(EnterStep, ComesInTheStepWhoseEndPoseOverlaps) {
    const EnterCase& c = GetParam();
    Physics::SetGravity({0, 0, 0});
    GameObject* box = Box("box", {0, 0, 0}, {2, 2, 2});
    box->GetComponent<BoxCollider>()->SetIsTrigger(c.trigger);
    Recorder& boxLog = box->AddComponent<Recorder>();
    GameObject* ball = Sphere("ball", {-3.03f, 0, 0}, 0.5f);
    Rigidbody& rb = Body(ball);
    rb.SetAngularDrag(0.f);
    rb.SetVelocity({5, 0, 0});
    Recorder& ballLog = ball->AddComponent<Recorder>();
    const float reach = c.trigger ? PhysicsTunables::kTriggerOffset : PhysicsTunables::kContactOffset;
    int firstOverlap = 0;
    int enteredAt = 0;
    for (int step = 1; step <= 40 && !enteredAt; ++step) {
        Step();
        if (!firstOverlap && rb.Position().x + 0.5f >= -1.f - reach) firstOverlap = step;
        if (!ballLog.log.empty()) enteredAt = step;
    }
    ASSERT_GT(firstOverlap, 0);
    EXPECT_EQ(enteredAt, firstOverlap);
    ASSERT_FALSE(ballLog.log.empty());
    EXPECT_EQ(ballLog.log.front(), std::string(c.expected) + ":box");
    ASSERT_FALSE(boxLog.log.empty());
    EXPECT_EQ(boxLog.log.front(), std::string(c.expected) + ":ball");
    if (!c.trigger) {
        ASSERT_GE(ballLog.last.contactCount, 1);
        ExpectNear(ballLog.last.GetContact(0).normal, {-1, 0, 0}, 1e-3f);  // from the box to the ball
        ExpectNear(ballLog.last.relativeVelocity, {-5, 0, 0}, 1e-3f);     // the box seen from the ball
    }
    // Then it goes on as before: stay events every step.
    Step(2);
    EXPECT_EQ(ballLog.log.back(), std::string(c.trigger ? "TriggerStay" : "CollisionStay") + ":box");
    EXPECT_EQ(ballLog.Count(std::string(c.expected) + ":box"), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, EnterStep,
                         testing::Values(EnterCase{"Trigger", true, "TriggerEnter"},
                                         EnterCase{"Solid", false, "CollisionEnter"}),
                         [](const testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

// 150 m/s (3 m per step) at a wall 0.1 m thick: a rocket (a body carrying only a trigger sphere)
// and a grenade (a small solid ball). Discrete steps jump over the wall; continuous detection
// stops the body at it, reports the hit in that step, and the grenade stays on its side.
struct FastCase {
    const char* name;
    bool rocket;
    CollisionDetectionMode mode;
};

class FastBodies : public PhysicsScene, public testing::WithParamInterface<FastCase> {};

TEST_P(FastBodies, MeetAThinWallOnlyWithContinuousDetection) {
    const FastCase& c = GetParam();
    Physics::SetGravity({0, 0, 0});
    GameObject* wall = Box("wall", {0, 0, 0}, {0.1f, 4, 4});
    GameObject* shot = GameObject::Create("shot");
    shot->transform().SetPosition({-4.5f, 0, 0});
    auto& sphere = shot->AddComponent<SphereCollider>();
    sphere.SetRadius(c.rocket ? 0.2f : 0.09f);
    sphere.SetIsTrigger(c.rocket);
    Rigidbody& rb = Body(shot);
    rb.SetCollisionDetection(c.mode);
    rb.SetVelocity({150, 0, 0});
    Recorder& log = shot->AddComponent<Recorder>();
    const bool continuous = c.mode == CollisionDetectionMode::Continuous;
    const std::string hit = std::string(c.rocket ? "TriggerEnter" : "CollisionEnter") + ":wall";
    Step();
    EXPECT_TRUE(log.log.empty());
    EXPECT_LT(rb.Position().x, 0.f);
    Step();  // the step that crosses the wall
    if (!continuous) {
        EXPECT_TRUE(log.log.empty());
        EXPECT_GT(rb.Position().x, 0.f);
        return;
    }
    ASSERT_FALSE(log.log.empty());
    EXPECT_EQ(log.log.front(), hit);
    EXPECT_LT(rb.Position().x, 0.f);
    EXPECT_GT(rb.Position().x, -0.5f);
    if (!c.rocket) {
        Step(10);
        EXPECT_LT(rb.Position().x, 0.f);  // bounced or stopped, never through
    }
    (void)wall;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FastBodies,
    testing::Values(FastCase{"RocketDiscrete", true, CollisionDetectionMode::Discrete},
                    FastCase{"RocketContinuous", true, CollisionDetectionMode::Continuous},
                    FastCase{"GrenadeDiscrete", false, CollisionDetectionMode::Discrete},
                    FastCase{"GrenadeContinuous", false, CollisionDetectionMode::Continuous}),
    [](const testing::TestParamInfo<FastCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
