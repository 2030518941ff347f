/*
 * Rigidbody behaviour is driven through a small physics world and compared with velocities, poses
 * and sleep states worked out by hand. A typical case builds an object with a collider, gives it a
 * body, sets gravity or adds forces, advances time with Step and then reads the body or its
 * transform. Added forces only show after a step, whereas a velocity that is set can be read back
 * at once, so the order of calls, steps and checks matters. Two tables run the same scenario over
 * many rows, one for force modes and one for explosions. The expected numbers rest on steps of
 * 0.02 s.
 */
#include <cmath>

#include "tests/platform/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

using Bodies = PhysicsScene;

// The fall of 4.5 m takes about 0.96 s, so the 250 steps (5 s) leave some 4 s for the box to
// settle and fall asleep. Its centre then lies half a box height above the ground, at y = 0.5.
TEST_F(Bodies, ABoxFallsAndComesToRestOnTheGround) {
    Ground();
    GameObject* box = Box("box", {0, 5, 0});
    Rigidbody& rb = Body(box);
    Step(5);
    EXPECT_LT(box->transform().Position().y, 5.f);  // the transform follows the body
    EXPECT_LT(rb.Velocity().y, 0.f);
    Step(250);
    ExpectNear(box->transform().Position(), {0, 0.5f, 0}, 0.02f);
    EXPECT_LT(rb.Velocity().Magnitude(), 0.05f);
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_LT(Quaternion::Angle(box->transform().Rotation(), Quaternion::Identity()), 1.f);
}

// One row of the force table. The unit of value depends on mode, so the same {0, 10, 0} gives a
// different expectedChange in each row.
struct ForceCase {
    // Becomes the suffix of the test's name, so it must be unique within its table and hold only
    // ASCII letters, digits and underscores.
    const char* name;
    ForceMode mode;
    Vector3 value;
    float mass;
    Vector3 expectedChange;  // m/s after one step of 0.02 s
};

class ForceModes : public Bodies, public testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeTheVelocityByTheDocumentedAmountOnce) {
    const ForceCase& c = GetParam();
    Physics::SetGravity({0, 0, 0});
    Rigidbody& rb = Body(Sphere("ball", {0, 10, 0}), c.mass);
    // A start velocity across most of the forces shows that the change is added to the motion and
    // does not replace it.
    rb.SetVelocity({1, 0, 0});
    rb.AddForce(c.value, c.mode);
    EXPECT_EQ(rb.Velocity(), Vector3(1, 0, 0));  // applied at the step, not at once
    Step();
    ExpectNear(rb.Velocity(), Vector3{1, 0, 0} + c.expectedChange, 1e-4f);
    // A second step without a new AddForce must change nothing: the force is used up by the step
    // that applies it.
    Step();
    ExpectNear(rb.Velocity(), Vector3{1, 0, 0} + c.expectedChange, 1e-4f);
}

// With 10 on a 2 kg body, Force gives 10 / 2 * 0.02 = 0.1 m/s and Acceleration leaves out the
// mass, giving 0.2. Impulse leaves out the time, giving 5, and VelocityChange leaves out both,
// giving 10. The last row has 0.5 kg, so 3 and -4 N become 0.12 and -0.16 m/s.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    testing::Values(
        ForceCase{"Force", ForceMode::Force, {0, 10, 0}, 2.f, {0, 10.f / 2.f * 0.02f, 0}},
        ForceCase{"Acceleration", ForceMode::Acceleration, {0, 10, 0}, 2.f, {0, 10.f * 0.02f, 0}},
        ForceCase{"Impulse", ForceMode::Impulse, {0, 10, 0}, 2.f, {0, 10.f / 2.f, 0}},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, {0, 10, 0}, 2.f, {0, 10.f, 0}},
        ForceCase{
            "ForcesAddUp", ForceMode::Force, {3, 0, -4}, 0.5f, {3 / 0.5f * 0.02f, 0, -4 / 0.5f * 0.02f}}),
    [](const testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(Bodies, TorqueModesUseTheInertiaWhereTheyShould) {
    Physics::SetGravity({0, 0, 0});
    // A solid sphere: I = 2/5 m r^2 = 0.4 * 2 * 0.25 = 0.2 kg m^2.
    Rigidbody& rb = Body(Sphere("ball", {0, 10, 0}), 2.f);
    // Damping is off so that it cannot shift the rates expected below.
    rb.SetAngularDrag(0.f);
    ExpectNear(rb.InertiaTensor(), {0.2f, 0.2f, 0.2f}, 1e-4f);
    // Each mode gets an axis of its own, so one step is enough to read all three results from
    // separate components.
    rb.AddTorque({0, 1, 0}, ForceMode::Impulse);         // 1 / 0.2 = 5 rad/s
    rb.AddTorque({0, 0, 2}, ForceMode::VelocityChange);  // 2 rad/s
    rb.AddTorque({1, 0, 0}, ForceMode::Force);           // 1 / 0.2 * 0.02 = 0.1 rad/s
    Step();
    ExpectNear(rb.AngularVelocity(), {0.1f, 5.f, 2.f}, 1e-3f);
}

TEST_F(Bodies, ForceAtAPointAlsoTurnsTheBody) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody& rb = Body(Sphere("ball", {0, 10, 0}), 2.f);
    rb.SetAngularDrag(0.f);
    // An impulse on the right edge pushing forward: turns about -y (Cross((0.5,0,0), (0,0,1)) = (0,-0.5,0)).
    rb.AddForceAtPosition({0, 0, 1}, {0.5f, 10, 0}, ForceMode::Impulse);
    Step();
    // The push acts in full on the linear motion although it is off centre: 1 N*s / 2 kg = 0.5
    // m/s.
    ExpectNear(rb.Velocity(), {0, 0, 0.5f}, 1e-4f);
    // The inertia of this 2 kg sphere is 0.2 kg m^2, so the angular impulse of -0.5 gives -2.5
    // rad/s.
    ExpectNear(rb.AngularVelocity(), {0, -0.5f / 0.2f, 0}, 1e-3f);
}

// No step runs here: unlike a force, a set velocity must be readable straight away.
TEST_F(Bodies, SettingTheVelocityTakesEffectAtOnce) {
    Rigidbody& rb = Body(Sphere("ball", {0, 10, 0}));
    rb.SetVelocity({0, 0, 3});
    EXPECT_EQ(rb.Velocity(), Vector3(0, 0, 3));
    rb.SetIsKinematic(true);
    rb.SetVelocity({5, 0, 0});  // refused quietly: kinematic bodies follow their transform
    EXPECT_EQ(rb.Velocity(), Vector3(0, 0, 0));
}

TEST_F(Bodies, AMovedTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Physics::SetGravity({0, 0, 0});
    GameObject* ball = Sphere("ball", {0, 0, 0});
    Rigidbody& rb = Body(ball);
    rb.SetVelocity({1, 0, 0});
    Step();
    // The first step had brought x to 0.02, and this write puts it back to 0. The next step must
    // start from the written place, so x ends at 0.02 and not at 0.04, while y keeps the 20.
    ball->transform().SetPosition({0, 20, 0});
    Step();
    ExpectNear(ball->transform().Position(), {0.02f, 20, 0}, 1e-3f);
    // Body and transform must agree after the step, whichever of the two was written last.
    ExpectNear(rb.Position(), ball->transform().Position(), 1e-5f);
    ExpectNear(rb.Velocity(), {1, 0, 0}, 1e-4f);
}

TEST_F(Bodies, KinematicBodiesFollowTransformsAndPushWhenMoved) {
    Ground();
    GameObject* pusher = Box("pusher", {-3, 0.5f, 0});
    Rigidbody& kinematic = Body(pusher);
    kinematic.SetIsKinematic(true);
    GameObject* crate = Box("crate", {0, 0.5f, 0});
    Rigidbody& rb = Body(crate);
    // Lets the crate settle on the ground before anything moves, so that later motion comes from
    // the pusher.
    Step(10);

    // Moving the transform teleports it: no velocity, nothing pushed from afar.
    pusher->transform().SetPosition({-3, 0.5f, 5});
    Step();
    ExpectNear(kinematic.Position(), {-3, 0.5f, 5}, 1e-5f);
    EXPECT_EQ(kinematic.Velocity(), Vector3(0, 0, 0));
    // Back to the starting place, in line with the crate, for the push that follows.
    pusher->transform().SetPosition({-3, 0.5f, 0});
    Step();

    // MovePosition travels with a velocity and shoves the crate along +x.
    for (int i = 0; i < 100; ++i) {
        // The next target is taken from the body's own position, which the step before has brought
        // to the last target. At 0.05 m per 0.02 s step the pusher travels at 2.5 m/s.
        kinematic.MovePosition(kinematic.Position() + Vector3{0.05f, 0, 0});
        Step();
    }
    // 100 moves of 0.05 m are 5 m, from x = -3 to 2. Contact with the crate must not slow a
    // kinematic body.
    EXPECT_NEAR(pusher->transform().Position().x, 2.f, 1e-3f);
    // The crate started at x = 0, in the pusher's path, so it has to end up ahead of it.
    EXPECT_GT(crate->transform().Position().x, 2.4f);
    // The crate is shoved along the ground, neither lifted nor pressed into it.
    EXPECT_NEAR(crate->transform().Position().y, 0.5f, 0.05f);
    (void)rb;
}

// One row of the explosion table. With the blast at the origin, body is also the direction of the
// push, except at the centre or with an upwards value.
struct ExplosionCase {
    const char* name;
    Vector3 body;  // centre of the body; the blast is at the origin
    float radius;
    float upwards;
    Vector3 expected;  // velocity after an impulse explosion of 10 N*s on 1 kg
};

class Explosions : public Bodies, public testing::WithParamInterface<ExplosionCase> {};

TEST_P(Explosions, FallOffLinearlyToTheRadius) {
    const ExplosionCase& c = GetParam();
    Physics::SetGravity({0, 0, 0});
    Rigidbody& rb = Body(Sphere("ball", c.body));
    rb.AddExplosionForce(10.f, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
    Step();
    ExpectNear(rb.Velocity(), c.expected, 1e-3f);
}

// The push is 10 * (1 - distance / radius): at 2 m of 8 it is 7.5, at 6 m it is 2.5, and from 8 m
// outwards it is 0. A radius of 0 turns the fall-off off, so 30 m away still gets the full 10. At
// the centre there is no direction, and the push goes up. The upwards value of 4 tilts the
// direction to 45 degrees, as if the blast were 4 m lower, but the strength still uses the real 4
// m: 10 * 0.5 = 5, split evenly over x and y.
INSTANTIATE_TEST_SUITE_P(Table, Explosions,
                         testing::Values(ExplosionCase{"Near", {2, 0, 0}, 8.f, 0.f, {7.5f, 0, 0}},
                                         ExplosionCase{"Far", {0, 0, -6}, 8.f, 0.f, {0, 0, -2.5f}},
                                         ExplosionCase{"OnTheEdge", {8, 0, 0}, 8.f, 0.f, {0, 0, 0}},
                                         ExplosionCase{"Outside", {10, 0, 0}, 8.f, 0.f, {0, 0, 0}},
                                         ExplosionCase{"NoRadiusNoFallOff", {30, 0, 0}, 0.f, 0.f, {10, 0, 0}},
                                         ExplosionCase{"AtTheCentreGoesUp", {0, 0, 0}, 8.f, 0.f, {0, 10, 0}},
                                         ExplosionCase{"UpwardsModifierLifts",
                                                       {4, 0, 0},
                                                       8.f,
                                                       4.f,
                                                       {5.f / std::sqrt(2.f), 5.f / std::sqrt(2.f), 0}}),
                         [](const testing::TestParamInfo<ExplosionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Bodies, GravityIsSettableAndWakesSleepingBodies) {
    Ground();
    GameObject* box = Box("box", {0, 0.5f, 0});
    Rigidbody& rb = Body(box);
    Step(200);
    // Without a sleeping body the wake-up check below would prove nothing, so the test stops here
    // if it is awake.
    ASSERT_TRUE(rb.IsSleeping());
    Physics::SetGravity({0, 2, 0});  // upwards
    EXPECT_EQ(Physics::Gravity(), Vector3(0, 2, 0));
    // No step has run since the change: setting gravity itself wakes the body.
    EXPECT_FALSE(rb.IsSleeping());
    Step(50);
    // 50 steps are 1 s, and 2 m/s^2 for 1 s gives 2 m/s upwards.
    EXPECT_NEAR(rb.Velocity().y, 2.f, 0.05f);
    // Switching gravity off stops the acceleration but keeps the speed already gained.
    rb.SetUseGravity(false);
    const float vy = rb.Velocity().y;
    Step(10);
    EXPECT_NEAR(rb.Velocity().y, vy, 1e-4f);
}

TEST_F(Bodies, FrozenAxesDoNotMove) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody& rb = Body(Sphere("ball", {0, 0, 0}));
    // The constraints are flags and can be combined: one position axis and all rotation axes here.
    rb.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(rb.FreezeRotation());
    rb.AddForce({5, 5, 0}, ForceMode::VelocityChange);
    rb.AddTorque({3, 3, 3}, ForceMode::VelocityChange);
    // A frozen axis must also hold against an angular velocity that is set directly, not just
    // against torque.
    rb.SetAngularVelocity({1, 1, 1});
    Step();
    // The x part of the push is dropped while the y part arrives whole.
    ExpectNear(rb.Velocity(), {0, 5, 0}, 1e-4f);
    ExpectNear(rb.AngularVelocity(), {0, 0, 0}, 1e-5f);
    rb.SetFreezeRotation(false);
    rb.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    Step();
    // The full change would be 1 rad/s; the lower bound leaves room for angular damping.
    EXPECT_GT(rb.AngularVelocity().y, 0.9f);
}

TEST_F(Bodies, DragSlowsByTheDocumentedFactorPerStep) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody& rb = Body(Sphere("ball", {0, 0, 0}));
    rb.SetDrag(5.f);
    rb.SetVelocity({10, 0, 0});
    Step();
    // The factor is a division: 10 / 1.1 = 9.091 m/s. The similar form 10 * (1 - 0.1) = 9 would
    // miss by far more than the tolerance.
    EXPECT_NEAR(rb.Velocity().x, 10.f / (1.f + 5.f * 0.02f), 1e-3f);
}

TEST_F(Bodies, ChildCollidersFormOneBodyAroundTheirCentreOfMass) {
    Physics::SetGravity({0, 0, 0});
    GameObject* root = GameObject::Create("root");
    root->transform().SetPosition({0, 10, 0});
    // Two overlapping boxes: parts of one body never push each other apart.
    GameObject* left = Box("left", {-0.4f, 10, 0});
    GameObject* right = Box("right", {0.6f, 10, 0});
    // The parent is set without losing the child's place in the world, which the centre of mass
    // below depends on.
    left->transform().SetParent(&root->transform());
    right->transform().SetParent(&root->transform());
    Rigidbody& rb = Body(root, 3.f);
    // Two equal boxes at x = -0.4 and 0.6 balance at 0.1. CenterOfMass is relative to the root,
    // WorldCenterOfMass adds the root's y of 10.
    ExpectNear(rb.CenterOfMass(), {0.1f, 0, 0}, 1e-4f);
    ExpectNear(rb.WorldCenterOfMass(), {0.1f, 10, 0}, 1e-4f);
    EXPECT_EQ(left->GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);
    // With no gravity or force, any movement over these steps could only come from the overlapping
    // boxes pushing each other.
    Step(20);
    ExpectNear(root->transform().Position(), {0, 10, 0}, 1e-5f);
    ExpectNear(rb.Velocity(), {0, 0, 0}, 1e-5f);

    // A centre of mass set by hand replaces the one worked out from the colliders.
    rb.SetCenterOfMass({0, 0, 0});
    ExpectNear(rb.WorldCenterOfMass(), {0, 10, 0}, 1e-5f);
    // Pushing at the new centre of mass does not turn the body.
    rb.AddForceAtPosition({0, 0, 1}, {0, 10, 0}, ForceMode::Impulse);
    Step();
    ExpectNear(rb.AngularVelocity(), {0, 0, 0}, 1e-5f);

    // Without the body the colliders are static again.
    Destroy(&rb);
    Step();
    EXPECT_EQ(left->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(left->GetComponent<BoxCollider>()->IsRegistered());
}

TEST_F(Bodies, InterpolationPlacesTheTransformBetweenSteps) {
    Physics::SetGravity({0, 0, 0});
    GameObject* ball = Sphere("ball", {0, 0, 0});
    Rigidbody& rb = Body(ball);
    // The transform is shown between the last two poses by the share of a step left over. With
    // 0.01 s of 0.02 s left that is halfway from 0.02 to 0.04, so 0.03. With nothing left over it
    // is the older pose.
    rb.SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb.SetVelocity({1, 0, 0});
    Step(2);            // poses at x = 0.02 and 0.04
    world.Tick(0.01f);  // half a step later, no step ran
    EXPECT_NEAR(ball->transform().Position().x, 0.03f, 1e-4f);
    EXPECT_NEAR(rb.Position().x, 0.04f, 1e-4f);  // the body itself is not moved
    world.Tick(0.01f);                           // a step ran: x = 0.06, shown one step behind
    EXPECT_NEAR(ball->transform().Position().x, 0.04f, 1e-4f);
    EXPECT_NEAR(rb.Position().x, 0.06f, 1e-4f);
}

TEST(PhysicsWorlds, EachWorldHasItsOwnScene) {
    // Two peers in one process: their physics scenes, settings and bodies never mix.
    World a({.name = "a", .persistentSettings = false});
    World b({.name = "b", .persistentSettings = false});
    GameObject* fallingA = nullptr;
    GameObject* fallingB = nullptr;
    {
        // The scope makes a the current world until the block ends, so the objects created here
        // belong to it.
        WorldScope scope(a);
        CurrentLogSink()->SetConsoleLevel(LogLevel::None);
        fallingA = GameObject::Create("box");
        fallingA->AddComponent<SphereCollider>();
        fallingA->AddComponent<Rigidbody>();
    }
    {
        WorldScope scope(b);
        CurrentLogSink()->SetConsoleLevel(LogLevel::None);
        Physics::SetGravity({0, -1, 0});
        fallingB = GameObject::Create("box");
        fallingB->AddComponent<SphereCollider>();
        fallingB->AddComponent<Rigidbody>();
        // A floor in b only.
        GameObject* floor = GameObject::Create("floor");
        // The floor is 1 m high with its centre at y = -1, so its top is at -0.5 and a sphere of
        // radius 0.5 resting on it stays near y = 0.
        floor->transform().SetPosition({0, -1, 0});
        floor->AddComponent<BoxCollider>().SetSize({10, 1, 10});
    }
    // The worlds take turns within the same loop, so state shared between them would show up in
    // the results.
    for (int i = 0; i < 50; ++i) {
        a.Tick(0.02f);
        b.Tick(0.02f);
    }
    WorldScope scope(a);
    EXPECT_NEAR(fallingA->GetComponent<Rigidbody>()->Velocity().y, -9.81f, 0.05f);
    // Each step updates the velocity before the position, so 50 steps fall 9.81 * 0.02^2 * (50 *
    // 51 / 2) = 5.0 m. The factor 1.02 is that small excess over the exact half g t^2.
    EXPECT_NEAR(fallingA->transform().Position().y, -0.5f * 9.81f * 1.02f, 0.1f);
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
    // The inner scope makes b current for the last check.
    WorldScope inB(b);
    EXPECT_GT(fallingB->transform().Position().y, -0.1f);  // resting on b's floor, under b's gravity
}

TEST_F(Bodies, RefusesNonsenseWithAnErrorLine) {
    std::vector<std::string> errors;
    CurrentLogSink()->Subscribe([&](const LogLine& line) {
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    });
    Rigidbody& rb = Body(Sphere("ball", {0, 0, 0}), 2.f);
    rb.SetMass(-1.f);
    rb.SetMass(std::nanf(""));
    // A NaN let through here would spread into the velocity at the next step, which the last check
    // would catch.
    rb.AddForce({std::nanf(""), 0, 0});
    EXPECT_EQ(rb.Mass(), 2.f);
    // One error line for each of the three refused calls, and none from the valid set-up.
    EXPECT_EQ(errors.size(), 3u);
    Step();
    EXPECT_TRUE(Vector3::IsFinite(rb.Velocity()));
}

}  // namespace
}  // namespace physics_test
