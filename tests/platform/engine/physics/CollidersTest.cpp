/*
 * Checks collider geometry from three sides: the bounds a collider reports, the surfaces that rays
 * find, and the height at which bodies come to rest on it. Tests build objects through the shared
 * fixture, change colliders at run time and step the world where simulation is needed.
 * SurfaceBelow turns a downward ray into a height, so that shape changes can be compared with
 * plain arithmetic. Capsule shapes and bounce materials are table driven, with expected values
 * worked out from the dimensions in each row. Meshes and terrain are also checked for sidedness
 * and for refusing unusable input.
 */
#include <cmath>

#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/TerrainCollider.h"
#include "tests/platform/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

using Colliders = PhysicsScene;

// Height of the first surface below (x, 10, z), or NaN.
float SurfaceBelow(float x, float z) {
    RaycastHit hit;
    // The ray covers y from 10 down to -10, so surfaces outside that span count as missing. NaN
    // makes a miss fail any EXPECT_NEAR on the result, while std::isnan can still test for a miss
    // on purpose.
    if (!Physics::Raycast({x, 10, z}, {0, -1, 0}, hit, 20.f)) return std::nanf("");
    return hit.point.y;
}

// One row of the capsule table: the first group of values goes into the setters, while extents and
// top are what the collider must then show. The axis is 0, 1 or 2 for x, y or z, and the height
// counts the round ends, so half of it is the extent along that axis.
struct CapsuleState {
    const char* name;
    float height;
    Vector3 center;
    float radius;
    int axis;
    Vector3 extents;  // of the world bounds
    float top;        // surface below (0, 10, 0)
};

class CapsuleChanges : public Colliders, public testing::WithParamInterface<CapsuleState> {};

// The character's three capsules (standing, crouched, lying dead), changed at run time on one
// collider, in every order.
TEST_P(CapsuleChanges, ReshapeTheColliderAtOnce) {
    GameObject* o = GameObject::Create("capsule");
    CapsuleCollider& capsule = o->AddComponent<CapsuleCollider>();
    const CapsuleState& s = GetParam();
    // The second round applies the same shape to a collider that has already been changed and
    // restored, so state left behind by an earlier shape would show up here.
    for (int round = 0; round < 2; ++round) {
        capsule.SetHeight(s.height);
        capsule.SetCenter(s.center);
        capsule.SetRadius(s.radius);
        capsule.SetDirection(s.axis);
        // The shape is checked only after all four setters have run; the combinations in between
        // are passed through but not measured.
        Step();
        const Bounds b = capsule.GetBounds();
        ExpectNear(b.center, s.center, 2e-3f);
        ExpectNear(b.extents, s.extents, 2e-3f);
        EXPECT_NEAR(SurfaceBelow(0, 0), s.top, 2e-3f);
        // Back to the defaults between rounds.
        capsule.SetHeight(2.f);
        capsule.SetCenter({0, 0, 0});
        capsule.SetRadius(0.5f);
        capsule.SetDirection(CapsuleCollider::Y);
        Step();
        // The default capsule is 2 m tall around the origin, which puts its top at y = 1.
        EXPECT_NEAR(SurfaceBelow(0, 0), 1.f, 2e-3f);
    }
}

// The expected values follow from centre, half height and radius: Standing has its top at 0.92 +
// 0.9 = 1.82, and Crouched at 0.58 + 0.55 = 1.13. Lying has half its height, 0.55, along z; its
// zero radius still shows as 0.001 across, giving a top of 1.11 + 0.001 = 1.111.
INSTANTIATE_TEST_SUITE_P(
    Table, CapsuleChanges,
    testing::Values(CapsuleState{"Standing", 1.8f, {0, 0.92f, 0}, 0.3f, 1, {0.3f, 0.9f, 0.3f}, 1.82f},
                    CapsuleState{"Crouched", 1.1f, {0, 0.58f, 0}, 0.3f, 1, {0.3f, 0.55f, 0.3f}, 1.13f},
                    // Radius 0 is tolerated: a thin rod lying along z.
                    CapsuleState{"Lying", 1.1f, {0, 1.11f, 0}, 0.f, 2, {0.001f, 0.001f, 0.55f}, 1.111f},
                    CapsuleState{"AlongX", 3.f, {0, 0, 0}, 0.5f, 0, {1.5f, 0.5f, 0.5f}, 0.5f}),
    [](const testing::TestParamInfo<CapsuleState>& info) { return std::string(info.param.name); });

TEST_F(Colliders, ACapsuleThatShrinksUnderABodySettlesAgain) {
    Ground();
    GameObject* character = GameObject::Create("character");
    character->transform().SetPosition({0, 0, 0});
    CapsuleCollider& capsule = character->AddComponent<CapsuleCollider>();
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0, 0.92f, 0});
    capsule.SetRadius(0.3f);
    Rigidbody& rb = Body(character, 70.f);
    // The resting heights below hold only for an upright capsule, so it must not tip over.
    rb.SetFreezeRotation(true);
    Step(60);
    // The capsule's lowest point is 0.92 - 0.9 = 0.02 above the object's origin. With that point
    // on the ground at y = 0, the origin rests at -0.02.
    EXPECT_NEAR(character->transform().Position().y, 0.9f - 0.92f, 0.02f);
    capsule.SetHeight(1.1f);
    capsule.SetCenter({0, 0.58f, 0});
    Step(60);
    EXPECT_NEAR(character->transform().Position().y, 0.55f - 0.58f, 0.02f);
    capsule.SetRadius(0.f);
    capsule.SetDirection(CapsuleCollider::Z);
    Step(60);
    EXPECT_TRUE(Vector3::IsFinite(character->transform().Position()));
    // The centre offset is still 0.58, so a rod lying on the ground puts the origin near -0.58.
    // The bound leaves room for settling.
    EXPECT_GT(character->transform().Position().y, -1.2f);  // still on the ground, not through it
}

TEST_F(Colliders, BoundsFollowRotationAndScale) {
    GameObject* box = Box("box", {1, 2, 3}, {2, 1, 1});
    box->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // A quarter turn about y swaps the x and z half sizes: (1, 0.5, 0.5) becomes (0.5, 0.5, 1).
    ExpectNear(box->GetComponent<BoxCollider>()->GetBounds().extents, {0.5f, 0.5f, 1.f}, 1e-4f);
    ExpectNear(box->GetComponent<BoxCollider>()->GetBounds().center, {1, 2, 3}, 1e-4f);
    GameObject* ball = Sphere("ball", {0, 0, 0});
    ball->transform().SetLocalScale({1, 2, 1});
    ball->GetComponent<SphereCollider>()->SetCenter({0, 1, 0});
    // The centre offset scales per axis, so (0, 1, 0) lands at y = 2. A sphere cannot stretch, so
    // the largest scale applies to its radius: 0.5 * 2 = 1 in every direction.
    const Bounds b = ball->GetComponent<SphereCollider>()->GetBounds();
    ExpectNear(b.center, {0, 2, 0}, 1e-4f);
    ExpectNear(b.extents, {1, 1, 1}, 1e-4f);
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    // A disabled collider reports empty bounds instead of its last ones.
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->GetBounds().extents, Vector3(0, 0, 0));
}

TEST_F(Colliders, TriangleMeshesAreSolidAndOneSidedForRays) {
    // A 20 m square floor at y = 0 whose triangles face up.
    auto floor =
        CollisionMesh::Create({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, {0, 1, 2, 0, 2, 3});
    ASSERT_NE(floor, nullptr);
    GameObject* o = GameObject::Create("floor");
    o->AddComponent<MeshCollider>().SetMesh(floor);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
    ExpectNear(hit.normal, {0, 1, 0}, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    // The same triangles are invisible from below: their winding decides which side a ray can hit.
    EXPECT_FALSE(Physics::Raycast({1, -5, 1}, {0, 1, 0}, hit));  // from behind

    GameObject* ball = Sphere("ball", {1, 3, 1});
    Body(ball);
    Step(150);
    EXPECT_NEAR(ball->transform().Position().y, 0.5f, 0.02f);

    // A wedge's hull on a dynamic body lands flat on the floor (its base at the object's origin).
    auto wedge = CollisionMesh::Create(
        {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0.6f, -1}, {-1, 0.6f, 1}, {1, 0, -1}}, {0, 1, 2, 3, 4, 5});
    ASSERT_NE(wedge, nullptr);
    GameObject* p = GameObject::Create("wedge");
    p->transform().SetPosition({5, 1, 5});
    MeshCollider& hull = p->AddComponent<MeshCollider>();
    hull.SetMesh(wedge);
    Body(p);
    // The wedge is 0.6 m high, so its half height is 0.3. The allowance is tied to the hull margin
    // and moves with that tunable.
    EXPECT_NEAR(hull.GetBounds().extents.y, 0.3f,
                2.5f * PhysicsTunables::kHullMargin);  // hull boxes are loose
    Step(150);
    // The hull comes to rest one margin above the floor, which lifts the origin at its base by the
    // same amount.
    EXPECT_NEAR(p->transform().Position().y, PhysicsTunables::kHullMargin, 0.01f);
    EXPECT_LT(Quaternion::Angle(p->transform().Rotation(), Quaternion::Identity()), 2.f);
}

TEST_F(Colliders, BadMeshesAreRefused) {
    // Two indices do not make a triangle, and a single vertex could not span one.
    EXPECT_EQ(CollisionMesh::Create({{0, 0, 0}}, {0, 0}), nullptr);
    // Index 3 is one past the last of three vertices.
    EXPECT_EQ(CollisionMesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}), nullptr);
    EXPECT_EQ(CollisionMesh::Create({{0, std::nanf(""), 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}), nullptr);
}

TEST_F(Colliders, TerrainHeightsAreWhereTheGridSaysAndHoldBodies) {
    // 3 x 3 samples over 10 x 10 m rising along +x: 0, 1, 2 m.
    GameObject* o = GameObject::Create("terrain");
    o->transform().SetPosition({-5, 1, -5});
    TerrainCollider& terrain = o->AddComponent<TerrainCollider>();
    // Three samples over 10 m are 5 m apart, so the ground climbs 0.2 m per metre of x. Each run
    // of three heights is one row along x.
    ASSERT_TRUE(terrain.SetHeights(3, 3, {0, 1, 2, 0, 1, 2, 0, 1, 2}, 10.f, 10.f));
    // A grid needs more than one sample per side. The checks that follow still read the first
    // grid, so a refused call must leave the old heights in place.
    EXPECT_FALSE(terrain.SetHeights(1, 3, {0, 1, 2}, 10.f, 10.f));
    EXPECT_NEAR(terrain.SampleHeight(2.5f, 5.f), 0.5f, 1e-5f);
    // World x = -2.5 is local 2.5: 0.5 m above the origin at y = 1.
    EXPECT_NEAR(SurfaceBelow(-2.5f, 0), 1.5f, 1e-3f);
    // World x = 4 is local 9, where the slope is 1.8 m high; the object's y of 1 brings it to 2.8.
    EXPECT_NEAR(SurfaceBelow(4.f, 2.f), 2.8f, 1e-3f);
    EXPECT_TRUE(std::isnan(SurfaceBelow(6.f, 0.f)));  // off the grid
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({-2.5f, -5, 0}, {0, 1, 0}, hit));  // from below

    // Flatten it and drop a crate on it.
    ASSERT_TRUE(terrain.SetHeights(2, 2, {2, 2, 2, 2}, 10.f, 10.f));
    GameObject* crate = Box("crate", {0, 6, 0});
    Body(crate);
    Step(150);
    // The flat grid lies at 1 + 2 = 3, and the crate's centre is half a metre above that.
    EXPECT_NEAR(crate->transform().Position().y, 3.5f, 0.02f);
}

struct BounceCase {
    const char* name;
    float bounciness;
    PhysicMaterialCombine combine;
    float minRebound;  // fraction of the impact speed
    float maxRebound;
};

class Bounces : public Colliders, public testing::WithParamInterface<BounceCase> {};

TEST_P(Bounces, FollowTheCombinedBounciness) {
    Ground();
    GameObject* ball = Sphere("ball", {0, 2.5f, 0});
    PhysicMaterial rubber;
    rubber.bounciness = GetParam().bounciness;
    rubber.bounceCombine = GetParam().combine;
    ball->GetComponent<SphereCollider>()->SetMaterial(rubber);
    Rigidbody& rb = Body(ball);
    float impact = 0.f;
    float rebound = 0.f;
    for (int i = 0; i < 60; ++i) {
        Step();
        // The peaks are taken over the whole run, so the test need not know in which step the ball
        // lands. Downward velocity is negated to make impact a positive speed.
        impact = std::max(impact, -rb.Velocity().y);
        rebound = std::max(rebound, rb.Velocity().y);
    }
    // The ball falls 2 m before touching, which gives roughly 6.3 m/s. Stopping here on a weak
    // impact also keeps the divisions below meaningful.
    ASSERT_GT(impact, 5.f);
    EXPECT_GE(rebound / impact, GetParam().minRebound);
    EXPECT_LE(rebound / impact, GetParam().maxRebound);
}

// Only the ball's material is set; the ground keeps its own. Bounciness 1 averaged with the ground
// must return about half the speed, whereas Maximum on the ball alone is enough to return nearly
// all of it.
INSTANTIATE_TEST_SUITE_P(
    Table, Bounces,
    testing::Values(BounceCase{"Dead", 0.f, PhysicMaterialCombine::Average, 0.f, 0.1f},
                    BounceCase{"AverageWithTheGround", 1.f, PhysicMaterialCombine::Average, 0.4f, 0.6f},
                    BounceCase{"MaximumWins", 1.f, PhysicMaterialCombine::Maximum, 0.85f, 1.05f}),
    [](const testing::TestParamInfo<BounceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
