/*
 * Checks rays, sphere sweeps and overlap queries against a fixed row of boxes along z, whose faces
 * sit at known distances. Layer masks and trigger settings decide which boxes a query may see, so
 * the same ray gives a different first hit from case to case. Two tables drive the single-hit
 * queries, and other tests cover sorted results, transform syncing and bad input. A second fixture
 * starts from an empty scene and checks ray hits on long walls, turned boxes and bodies with
 * several boxes.
 */
#include <algorithm>
#include <cmath>

#include "tests/platform/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

constexpr int kCrateLayer = 9;

// Along +z from the origin: glass (ignore-ray-cast layer, face at z 4.5), a trigger zone (face at
// 6), a wall (faces at 9.5 and 10.5, 4 m wide), a floating crate body on layer 9 (faces at 14.5
// and 15.5).
class Queries : public PhysicsScene {
protected:
    // The base fixture's world exists by now, so the boxes go straight into it. Gravity is turned
    // off because the crate has a body and would otherwise fall out of the row if a test stepped
    // the world.
    Queries() {
        Physics::SetGravity({0, 0, 0});
        Box("glass", {0, 0, 5}, {4, 4, 1}, Physics::IgnoreRaycastLayer);
        Box("zone", {0, 0, 7}, {2, 2, 2})->GetComponent<BoxCollider>()->SetIsTrigger(true);
        Box("wall", {0, 0, 10}, {4, 4, 1});
        crate = &Body(Box("crate", {0, 0, 15}, {1, 1, 1}, kCrateLayer));
    }
    Rigidbody* crate;
};

// One ray and the hit it must give. A null name means that no hit is expected, and then distance
// and normal are not looked at.
struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // null: no hit
    float distance;
    Vector3 normal;
};

// Leaves the choice to the global setting, which SetQueriesHitTriggers changes; the other two
// modes override that setting for one query.
constexpr auto kUse = QueryTriggerInteraction::UseGlobal;
constexpr auto kIgnore = QueryTriggerInteraction::Ignore;
constexpr auto kCollide = QueryTriggerInteraction::Collide;
constexpr std::uint32_t kDefault = Physics::DefaultRaycastLayers;
constexpr std::uint32_t kAll = Physics::AllLayers;
constexpr Vector3 kBack{0, 0, -1};

class Rays : public Queries, public testing::WithParamInterface<RayCase> {};

TEST_P(Rays, HitWhatTheMaskAndTriggerPolicyAllow) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    // The overload without a hit result must agree with the full one in every case.
    EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers), found);
    if (!c.expected) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject().Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    ExpectNear(hit.normal, c.normal, 1e-4f);
    // The direction is normalised first, because distances are in metres whatever the length of
    // the direction given.
    ExpectNear(hit.point, c.origin + c.direction.Normalized() * c.distance, 1e-3f);
}

// The default mask leaves out the glass, so a plain ray meets the zone at 6 first, or the wall at
// 9.5 when triggers are ignored. From z = 10 the ray starts inside the wall, skips it and travels
// 14.5 - 10 = 4.5 to the crate. PastTheEdge runs at x = 2.3, outside the wall's half width of 2. A
// zero direction is simply a miss.
INSTANTIATE_TEST_SUITE_P(
    Table, Rays,
    testing::Values(
        RayCase{
            "TriggersByDefault", {0, 0, 0}, {0, 0, 1}, Physics::Infinity, kDefault, kUse, "zone", 6.f, kBack},
        RayCase{"IgnoringTriggers",
                {0, 0, 0},
                {0, 0, 1},
                Physics::Infinity,
                kDefault,
                kIgnore,
                "wall",
                9.5f,
                kBack},
        RayCase{"AllLayersSeeTheGlass", {0, 0, 0}, {0, 0, 1}, 100.f, kAll, kCollide, "glass", 4.5f, kBack},
        RayCase{"OnlyTheCrateLayer",
                {0, 0, 0},
                {0, 0, 1},
                100.f,
                1u << kCrateLayer,
                kCollide,
                "crate",
                14.5f,
                kBack},
        RayCase{"TooShort", {0, 0, 0}, {0, 0, 1}, 5.f, kDefault, kIgnore, nullptr, 0.f, {}},
        RayCase{"UnnormalisedDirection", {0, 0, 0}, {0, 0, 7}, 100.f, kDefault, kIgnore, "wall", 9.5f, kBack},
        RayCase{"StartingInsideSkipsThatCollider",
                {0, 0, 10},
                {0, 0, 1},
                100.f,
                kDefault,
                kIgnore,
                "crate",
                4.5f,
                kBack},
        RayCase{"FromBehind", {0, 0, 20}, {0, 0, -1}, 100.f, kDefault, kIgnore, "crate", 4.5f, {0, 0, 1}},
        RayCase{"PastTheEdge", {2.3f, 0, 0}, {0, 0, 1}, 100.f, kDefault, kIgnore, nullptr, 0.f, {}},
        RayCase{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, 100.f, kDefault, kIgnore, nullptr, 0.f, {}}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST_F(Queries, GlobalTriggerPolicyIsSettable) {
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    // This call passes no trigger policy and so follows the global switch; the second ray asks for
    // triggers explicitly and still gets the zone.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "wall");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, kDefault, kCollide));
    EXPECT_EQ(hit.collider->gameObject().Name(), "zone");
}

TEST_F(Queries, HitsNameTheBodyAndItsTransform) {
    RaycastHit hit;
    // From z = 20 the crate's far face is 4.5 m away, within the reach of 10.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 20}, {0, 0, -1}), hit, 10.f));
    EXPECT_EQ(hit.rigidbody, crate);
    EXPECT_EQ(hit.transform(), &crate->transform());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, kDefault, kIgnore));
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The wall has no body, so the hit falls back to the collider's own transform.
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
}

// Keeps the order of the hits, so comparing the names also checks the sorting.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const auto& h : hits)
        names.push_back(h.collider->gameObject().Name());
    return names;
}

TEST_F(Queries, RaycastAllReportsEachColliderOnceNearestFirst) {
    const auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100.f, kAll, kCollide);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"glass", "zone", "wall", "crate"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-3f);
    // A reach of 12 stops short of the crate at 14.5, the mask drops the glass and the policy
    // drops the zone, which leaves the wall.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 12.f, kDefault, kIgnore)),
              (std::vector<std::string>{"wall"}));
}

struct SphereCase {
    const char* name;
    Vector3 origin;
    float radius;
    QueryTriggerInteraction triggers;
    const char* expected;
    // How far the sphere's centre travels before contact, so it is shorter than the ray distance
    // to the same face.
    float distance;
};

class SphereCasts : public Queries, public testing::WithParamInterface<SphereCase> {};

TEST_P(SphereCasts, SweepTheWholeSphere) {
    const SphereCase& c = GetParam();
    RaycastHit hit;
    const bool found = Physics::SphereCast(c.origin, c.radius, {0, 0, 1}, hit, 100.f, kDefault, c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject().Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 6e-3f);
}

// Face on, the centre stops one radius early: 9.5 - 0.5 = 9. At x = 2.3 the edge is 0.3 m to the
// side, so the sphere reaches sqrt(0.25 - 0.09) = 0.4 m ahead at that offset and touches at about
// 9.1. At x = 2.6 the gap of 0.6 exceeds the radius. Starting at 9.2 the sphere already overlaps
// the wall, so the crate comes next at 14.5 - 9.2 - 0.5 = 4.8.
INSTANTIATE_TEST_SUITE_P(
    Table, SphereCasts,
    testing::Values(SphereCase{"FaceOn", {0, 0, 0}, 0.5f, kIgnore, "wall", 9.f},
                    SphereCase{"Trigger", {0, 0, 0}, 0.5f, kCollide, "zone", 5.5f},
                    // 0.3 m past the wall's edge: a ray misses, the sphere grazes the edge (rounded by the
                    // box margin, which moves the hit by a few millimetres).
                    SphereCase{"GrazesTheEdge", {2.3f, 0, 0}, 0.5f, kIgnore, "wall", 9.105f},
                    SphereCase{"ClearOfTheEdge", {2.6f, 0, 0}, 0.5f, kIgnore, nullptr, 0.f},
                    // Overlapping the wall at the start: that wall is not reported.
                    SphereCase{"StartsOverlapping", {0, 0, 9.2f}, 0.5f, kIgnore, "crate", 4.8f},
                    SphereCase{"RadiusZeroIsARay", {0, 0, 0}, 0.f, kIgnore, "wall", 9.5f}),
    [](const testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });

TEST_F(Queries, SphereCastAllIsSortedByDistance) {
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 100.f, kAll, kCollide);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"glass", "zone", "wall", "crate"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[0].distance, 4.f, 2e-3f);
    // The hit point lies on the glass face at 4.5, although the centre travelled only 4.
    EXPECT_NEAR(hits[0].point.z, 4.5f, 2e-3f);
    EXPECT_NEAR(hits[3].distance, 14.f, 2e-3f);
}

TEST_F(Queries, OverlapAndCheckSphere) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->gameObject().Name());
        // Sorted by name so that the comparisons do not depend on the order in which overlaps are
        // returned.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The sphere spans z from 6.5 to 7.5, entirely within the zone, so being inside counts as an
    // overlap even without touching a face.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7}, 0.5f)), (std::vector<std::string>{"zone"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 7}, 0.5f, kAll, kIgnore).empty());
    // Touching the wall and reaching into the zone.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 8.5f}, 1.1f)), (std::vector<std::string>{"wall", "zone"}));
    // Bit 0 stands for layer 0, on which both boxes were created, so this mask changes nothing.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 8.5f}, 1.1f, 1u)),
              (std::vector<std::string>{"wall", "zone"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 8.5f}, 1.1f, 1u << kCrateLayer).empty());
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 15}, 0.1f)), (std::vector<std::string>{"crate"}));
    // The sphere covers z from 11.5 to 13.5, in the gap between the wall's back at 10.5 and the
    // crate's face at 14.5.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 12.5f}, 1.f).empty());

    EXPECT_TRUE(Physics::CheckSphere({0, 0, 9.2f}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 12.5f}, 1.f));
    // The glass is on the ignore-ray-cast layer, left out by CheckSphere's default mask.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 5}, 0.2f));
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 5}, 0.2f, kAll));
}

TEST_F(Queries, MovedTransformsAreSeenAtOnceUnlessAutoSyncIsOff) {
    GameObject* wall = GameObject::Find("wall");
    // This puts the wall behind the crate. No step runs in between, so the query itself has to
    // pick up the move.
    wall->transform().SetPosition({0, 0, 20});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, kDefault, kIgnore));
    EXPECT_EQ(hit.collider->gameObject().Name(), "crate");

    Physics::SetAutoSyncTransforms(false);
    // The wall is in front again, but with syncing off only its transform knows that.
    wall->transform().SetPosition({0, 0, 10});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, kDefault, kIgnore));
    EXPECT_EQ(hit.collider->gameObject().Name(), "crate");  // still where the physics scene had it
    // Hands pending transform changes to the physics scene on request, after which the ray meets
    // the wall again.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, kDefault, kIgnore));
    EXPECT_EQ(hit.collider->gameObject().Name(), "wall");
}

TEST_F(Queries, BadInputFailsSoftly) {
    int errors = 0;
    // Counts error lines in the log, since the queries report bad input there and return an
    // ordinary miss.
    CurrentLogSink()->Subscribe([&](const LogLine& l) { errors += l.level == LogLevel::Error; });
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({std::nanf(""), 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -1.f, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, std::nanf("")).empty());
    // One error for each call above: a NaN origin, a negative radius and a NaN radius.
    EXPECT_EQ(errors, 3);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -5.f));  // nothing to find, not an error
    EXPECT_EQ(errors, 3);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

class LongBoxRays : public PhysicsScene {};

// Long thin walls, the commonest level geometry: every ray that reaches the face hits it at the
// face, whatever the wall's length and the ray's reach. Each wall stands in its own height band.
TEST_F(LongBoxRays, HitTheFaceForEveryLengthAndReach) {
    // The length becomes the x scale of a unit box, so these are metres.
    const float lengths[] = {80.f, 100.f, 110.f, 120.f, 200.f};
    for (std::size_t w = 0; w < std::size(lengths); ++w) {
        const float length = lengths[w];
        // Earlier walls stay in the world. Bands 10 m apart keep the 3 m high walls from getting
        // in the way of each other's rays.
        const float band = 10.f * static_cast<float>(w);
        GameObject* wall = GameObject::Create("wall");
        wall->transform().SetPosition({0.f, band + 1.5f, -50.f});
        wall->transform().SetLocalScale({length, 3.f, 1.f});
        wall->AddComponent<BoxCollider>();
        for (float reach : {10.f, 20.f, 100.f, 200.f}) {
            RaycastHit hit;
            // The wall is 1 m thick around z = -50, so its near face is at -49.5, 7.5 m from here.
            // At x = -24 the ray is well off centre but still inside the shortest wall, which
            // reaches 40 m to either side.
            const Vector3 from{-24.f, band + 1.2f, -42.f};
            ASSERT_TRUE(Physics::Raycast(from, {0, 0, -1}, hit, reach))
                << "length " << length << " reach " << reach;
            EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
            EXPECT_NEAR(hit.normal.z, 1.f, 1e-4f);
            // A reach 0.1 m short of the face must miss, so the hit above cannot come from a shape
            // that is too large.
            EXPECT_FALSE(Physics::Raycast(from, {0, 0, -1}, hit, 7.4f));
        }
    }
}

TEST_F(LongBoxRays, TurnedBoxesAndBoxesOfABodyReportTheirOwnFace) {
    Physics::SetGravity({0, 0, 0});
    GameObject* turned = GameObject::Create("turned");
    turned->transform().SetPosition({0.f, 0.f, 10.f});
    turned->transform().SetEulerAngles({0.f, 45.f, 0.f});
    turned->AddComponent<BoxCollider>().SetSize({2.f, 2.f, 2.f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, {0, 0, 1}, hit, 50.f));
    // Turned by 45 degrees, the 2 m box points a vertical edge at the ray. That edge is half a
    // diagonal, sqrt(2), in front of the centre, so the hit comes at about 8.59.
    EXPECT_NEAR(hit.distance, 10.f - std::sqrt(2.f), 1e-3f);
    EXPECT_EQ(hit.collider, turned->GetComponent<BoxCollider>());

    // A body with two offset boxes: the ray meets the second one.
    GameObject* cart = GameObject::Create("cart");
    cart->transform().SetPosition({20.f, 0.f, 0.f});
    cart->AddComponent<Rigidbody>();
    BoxCollider& front = cart->AddComponent<BoxCollider>();
    front.SetCenter({0.f, 0.f, 3.f});
    BoxCollider& back = cart->AddComponent<BoxCollider>();
    back.SetCenter({0.f, 0.f, -3.f});
    ASSERT_TRUE(Physics::Raycast({20.f, 0.f, -10.f}, {0, 0, 1}, hit, 50.f));
    EXPECT_EQ(hit.collider, &back);
    // The back box spans z from -3.5 to -2.5, and the ray starts at -10, so it travels 6.5 m.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // From the other side the front box comes first, so the collider named depends on the box that
    // was hit and not on the order in which the boxes were added.
    ASSERT_TRUE(Physics::Raycast({20.f, 0.f, 10.f}, {0, 0, -1}, hit, 50.f));
    EXPECT_EQ(hit.collider, &front);
    EXPECT_NEAR(hit.normal.z, 1.f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
