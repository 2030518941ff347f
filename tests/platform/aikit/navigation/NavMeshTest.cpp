/*
 * Builds navigation meshes from small maps and checks what counts as walkable and what the queries
 * answer. The path table lays out a map, builds it, searches between two points and casts a ray
 * along the same line, so both answers have to agree about obstacles. Objects are created before
 * the build, because BuildFromWorld reads the current world's colliders at that moment. Further
 * tests cover the other queries, refused input and the gathering of colliders.
 */
#include <vector>

#include "platform/aikit/navigation/NavGeometry.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/CollisionMesh.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/physics/TerrainCollider.h"
#include "tests/platform/aikit/navigation/NavScene.h"

namespace nav_test {
namespace {

const Vector3 kA{0, 0, -5};
const Vector3 kB{0, 0, 5};
const Vector3 kOnPlatform{0, 2, 10};
const Vector3 kInRoom{0, 0, 8};

// A square of two triangles at y = 0, 30 m across; facing up or (wound the other way) down.
void MeshFloor(bool up) {
    std::vector<Vector3> v = {{-15, 0, -15}, {-15, 0, 15}, {15, 0, 15}, {15, 0, -15}};
    // The winding decides the facing. For 0, 1, 2 the edges from the first corner are (0, 0, 30)
    // and (30, 0, 30), whose cross product is (0, 900, 0), up; swapping the last two indices turns
    // it to (0, -900, 0).
    std::vector<int> i = up ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
    GameObject* o = GameObject::Create("mesh floor");
    o->AddComponent<MeshCollider>().SetMesh(CollisionMesh::Create(v, i));
}

// A closed box mesh of 12 triangles, 4 x 3 x 4 m, standing on the ground at the origin.
void MeshBlock() {
    std::vector<Vector3> v;
    // The bits of c pick the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // is (2, 0, 2) and corner 6 (binary 110) is (-2, 3, 2).
    for (int c = 0; c < 8; ++c)
        v.push_back({c & 1 ? 2.f : -2.f, c & 2 ? 3.f : 0.f, c & 4 ? 2.f : -2.f});
    // Outward fronts: Cross(b - a, c - a) points away from the box.
    std::vector<int> i = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                          2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    GameObject* o = GameObject::Create("mesh block");
    o->AddComponent<MeshCollider>().SetMesh(CollisionMesh::Create(v, i));
}

struct PathCase {
    const char* name;
    // Stored as a function because the table is set up before a test has a world; the test body
    // runs it once the fixture's world is current.
    std::function<void()> build;
    Vector3 from, to;
    NavFailure failure;  // None: a path is expected
    bool detour;         // the path has to turn (something stands on the straight line)
};

std::string CaseName(const testing::TestParamInfo<PathCase>& info) {
    return info.param.name;
}

class Paths : public NavScene, public testing::WithParamInterface<PathCase> {};

// Small maps, each with the fault it would show: walls that do not block, blocks that block
// though they should not (moving bodies, triggers, disabled colliders), slopes, steps and
// islands measured wrongly, shapes turned into the wrong triangles.
TEST_P(Paths, FollowTheWalkableSurface) {
    const PathCase& c = GetParam();
    c.build();
    // An empty mesh is still a successful build: the floor facing down has to pass this line, and
    // the search then reports NoMesh.
    const NavMesh mesh = BuildOrFail();
    NavMeshQuery query(mesh);
    const NavPath path = query.FindPath(c.from, c.to);
    EXPECT_EQ(path.failure, c.failure) << Describe(path.failure);
    if (c.failure != NavFailure::None) {
        EXPECT_FALSE(path.Found());
        return;
    }
    ASSERT_TRUE(path.Found());
    ExpectCornersOnMesh(query, path);
    EXPECT_LT(PlanDistance(path.corners.front(), c.from), 0.5f);
    EXPECT_LT(PlanDistance(path.corners.back(), c.to), 0.5f);
    const float straight = PlanDistance(c.from, c.to);
    const NavRaycastHit ray = query.Raycast(c.from, c.to);
    if (c.detour) {
        // Start, end and at least one turn make three corners. Between kA and kB, 10 m apart, the
        // path must be longer than 10.5 m and the ray must stop before 10 m.
        EXPECT_GE(path.corners.size(), 3u);
        EXPECT_GT(path.Length(), straight + 0.5f);
        EXPECT_TRUE(ray.blocked);
        EXPECT_LT(ray.distance, straight);
    } else {
        // Measured in space because ramp and step lead upwards: kA to kOnPlatform is 15 m in plan
        // and about 15.13 m with the 2 m rise.
        EXPECT_NEAR(path.Length(), Vector3::Distance(c.from, c.to), 0.3f);
        EXPECT_FALSE(ray.blocked);
    }
}

// The wall rows alter one property of the same wall, so a wrong result points at that property.
// Off-mesh and unreachable are kept apart: (0, 0, 40) has no floor near it, while the closed room
// has floor that no path leads to.
INSTANTIATE_TEST_SUITE_P(
    Table, Paths,
    testing::Values(
        PathCase{"OpenFloor", [] { Floor(); }, kA, kB, NavFailure::None, false},
        PathCase{"WallBetween",
                 [] {
                     Floor();
                     WallBetween();
                 },
                 kA, kB, NavFailure::None, true},
        PathCase{"TurnedWallBetween",
                 [] {
                     Floor();
                     // Turned by 30 degrees the wall still spans x from about -5.2 to 5.2, across
                     // the line at x = 0.
                     WallBetween()->transform().SetEulerAngles({0, 30, 0});
                 },
                 kA, kB, NavFailure::None, true},
        PathCase{"DynamicBodyIsNoObstacle",
                 [] {
                     Floor();
                     // A body that is not kinematic may be moved by physics, so its collider does
                     // not count as part of the static map.
                     WallBetween()->AddComponent<Rigidbody>().SetUseGravity(false);
                 },
                 kA, kB, NavFailure::None, false},
        PathCase{"KinematicBodyIsAnObstacle",
                 [] {
                     Floor();
                     WallBetween()->AddComponent<Rigidbody>().SetIsKinematic(true);
                 },
                 kA, kB, NavFailure::None, true},
        PathCase{"TriggerIsNoObstacle",
                 [] {
                     Floor();
                     WallBetween()->GetComponent<BoxCollider>()->SetIsTrigger(true);
                 },
                 kA, kB, NavFailure::None, false},
        PathCase{"DisabledColliderIsNoObstacle",
                 [] {
                     Floor();
                     WallBetween()->GetComponent<BoxCollider>()->SetEnabled(false);
                 },
                 kA, kB, NavFailure::None, false},
        PathCase{"SphereBetween",
                 [] {
                     Floor();
                     GameObject* o = GameObject::Create("sphere");
                     o->AddComponent<SphereCollider>().SetRadius(2.f);
                 },
                 kA, kB, NavFailure::None, true},
        PathCase{"ScaledSphereBetween",
                 [] {
                     Floor();
                     GameObject* o = GameObject::Create("sphere");
                     // Scale 4 times radius 0.5 gives the 2 m sphere of the row above; ignoring
                     // the scale would leave a radius of half a metre.
                     o->transform().SetLocalScale({4, 4, 4});
                     o->AddComponent<SphereCollider>().SetRadius(0.5f);
                 },
                 kA, kB, NavFailure::None, true},
        PathCase{"PillarBetween",
                 [] {
                     Floor();
                     GameObject* o = GameObject::Create("pillar");
                     o->transform().SetPosition({0, 2, 0});
                     auto& capsule = o->AddComponent<CapsuleCollider>();
                     capsule.SetRadius(1.5f);
                     capsule.SetHeight(4.f);
                 },
                 kA, kB, NavFailure::None, true},
        PathCase{"LyingCapsuleBetween",
                 [] {
                     Floor();
                     GameObject* o = GameObject::Create("log");
                     o->transform().SetPosition({0, 0.5f, 0});
                     auto& capsule = o->AddComponent<CapsuleCollider>();
                     capsule.SetRadius(1.f);
                     capsule.SetHeight(10.f);
                     // Along X the capsule covers x from -5 to 5 and rises to y = 1.5; its
                     // underside sinks into the floor.
                     capsule.SetDirection(CapsuleCollider::X);
                 },
                 kA, kB, NavFailure::None, true},
        PathCase{"MeshBlockBetween",
                 [] {
                     Floor();
                     MeshBlock();
                 },
                 kA, kB, NavFailure::None, true},
        PathCase{"MeshFloorFacingUp", [] { MeshFloor(true); }, kA, kB, NavFailure::None, false},
        PathCase{"MeshFloorFacingDown", [] { MeshFloor(false); }, kA, kB, NavFailure::NoMesh, false},
        PathCase{"TerrainFloor",
                 [] {
                     GameObject* o = GameObject::Create("terrain");
                     // The heights run from the object's origin towards +X and +Z, so the 30 m
                     // terrain starts at the corner of the area to cover it.
                     o->transform().SetPosition({-15, 0, -15});
                     o->AddComponent<TerrainCollider>().SetHeights(2, 2, {0, 0, 0, 0}, 30, 30);
                 },
                 kA, kB, NavFailure::None, false},
        PathCase{"ClosedRoom",
                 [] {
                     Floor();
                     ClosedRoom();
                 },
                 kA, kInRoom, NavFailure::Unreachable, false},
        PathCase{"OutOfClosedRoom",
                 [] {
                     Floor();
                     ClosedRoom();
                 },
                 kInRoom, kA, NavFailure::Unreachable, false},
        PathCase{"DestinationOffMesh", [] { Floor(); }, kA, Vector3{0, 0, 40}, NavFailure::EndOffMesh, false},
        PathCase{"StartOffMesh", [] { Floor(); }, Vector3{0, 5, 0}, kB, NavFailure::StartOffMesh, false},
        PathCase{"RampWithinSlope",
                 [] {
                     Floor();
                     // At 30 degrees the board climbs 2 m over a run of about 3.46 m.
                     RampUp(30.f);
                 },
                 kA, kOnPlatform, NavFailure::None, false},
        PathCase{"RampTooSteep",
                 [] {
                     Floor();
                     // At 60 degrees the run shrinks to about 1.15 m and the board is too steep to
                     // walk. The platform stays on the mesh as an island, hence Unreachable and
                     // not EndOffMesh.
                     RampUp(60.f);
                 },
                 kA, kOnPlatform, NavFailure::Unreachable, false},
        PathCase{"StepWithinClimb",
                 [] {
                     Floor();
                     StepUp(0.3f);
                 },
                 kA, Vector3{0, 0.3f, 10}, NavFailure::None, false},
        PathCase{"StepAboveClimb",
                 [] {
                     Floor();
                     // The top is walkable in itself, but a 0.6 m edge exceeds the agent's climb,
                     // so nothing links it to the floor.
                     StepUp(0.6f);
                 },
                 kA, Vector3{0, 0.6f, 10}, NavFailure::Unreachable, false}),
    CaseName);

class Queries : public NavScene {};

TEST_F(Queries, SamplePositionFindsTheNearestWalkablePoint) {
    Floor();
    WallBetween();
    const NavMesh mesh = BuildOrFail();
    NavMeshQuery query(mesh);
    const auto above = query.SamplePosition({3, 1, -5}, 2.f);
    ASSERT_TRUE(above.has_value());
    EXPECT_NEAR(above->x, 3.f, 0.01f);
    EXPECT_NEAR(above->z, -5.f, 0.01f);
    EXPECT_NEAR(above->y, 0.f, 0.15f);
    // The wall's footprint and the agent's radius around it are not walkable.
    EXPECT_FALSE(query.SamplePosition({0, 0, 0}, 0.4f).has_value());
    // The nearest walkable point is about 0.2 m (half the wall) plus 0.35 m (the agent's radius) =
    // 0.55 m away: a reach of 0.4 finds nothing, 1.5 does.
    const auto beside = query.SamplePosition({0, 0, 0}, 1.5f);
    ASSERT_TRUE(beside.has_value());
    EXPECT_GE(std::fabs(beside->z), 0.2f + 0.35f);
    EXPECT_FALSE(query.SamplePosition({0, 0, 0}, -1.f).has_value());
}

TEST_F(Queries, RaycastStopsAtTheWallsEdge) {
    Floor();
    WallBetween();
    const NavMesh mesh = BuildOrFail();
    NavMeshQuery query(mesh);
    // Off the map's middle line, where polygon corners may sit on the wall's edge (the normal
    // of a hit on a corner is either edge's).
    const NavRaycastHit hit = query.Raycast(kA + Vector3{1.3f, 0, 0}, kB + Vector3{1.3f, 0, 0});
    ASSERT_TRUE(hit.blocked);
    // The wall's face is at z = -0.2; the walkable edge lies about an agent radius before it.
    EXPECT_NEAR(hit.position.z, -0.6f, 0.25f);
    // The normal points back towards the start of the ray, along -Z. The distance below runs from
    // z = -5 to about -0.6, which is 4.4.
    EXPECT_NEAR(hit.normal.z, -1.f, 0.05f);
    EXPECT_NEAR(hit.distance, 4.4f, 0.25f);
    // The wall ends at x = 6 and the agent's radius adds 0.35, so the line at x = 7 is clear.
    const NavRaycastHit alongside = query.Raycast({7, 0, -5}, {7, 0, 5});
    EXPECT_FALSE(alongside.blocked);
}

TEST_F(Queries, RandomPointsStayWithinReachAndRepeatWithTheSeed) {
    Floor();
    ClosedRoom();
    const NavMesh mesh = BuildOrFail();
    NavMeshQuery query(mesh);
    // Both generators start from one seed and are drawn from in turn, so the points they give have
    // to be equal pair by pair.
    Random first(7), second(7);
    for (int i = 0; i < 64; ++i) {
        // The circle reaches far past the walls: only the room's floor is reachable from inside.
        const auto point = query.RandomPointAround(kInRoom, 6.f, first);
        ASSERT_TRUE(point.has_value());
        EXPECT_LT(std::fabs(point->x), 2.f);
        EXPECT_GT(point->z, 6.f);
        EXPECT_LT(point->z, 10.f);
        EXPECT_LE(PlanDistance(*point, kInRoom), 6.f);
        const auto again = query.RandomPointAround(kInRoom, 6.f, second);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*point, *again);
    }
    // Outside, the points spread over the open floor and every one is on it.
    Random rng(11);
    float farthest = 0.f;
    for (int i = 0; i < 64; ++i) {
        const auto point = query.RandomPointAround(kA, 4.f, rng);
        ASSERT_TRUE(point.has_value());
        EXPECT_LE(PlanDistance(*point, kA), 4.f + 1e-3f);
        EXPECT_TRUE(query.SamplePosition(*point, 0.05f).has_value());
        farthest = std::max(farthest, PlanDistance(*point, kA));
    }
    EXPECT_GT(farthest, 3.f);
    EXPECT_FALSE(query.RandomPointAround({0, 0, 40}, 2.f, rng).has_value());
}

TEST_F(Queries, AMovedFromMeshAnswersNothing) {
    Floor();
    NavMesh mesh = BuildOrFail();
    NavMeshQuery kept(mesh);
    NavMesh moved = std::move(mesh);
    // A query made before the move still works: the mesh data did not move.
    EXPECT_TRUE(kept.FindPath(kA, kB).Found());
    // Using the moved-from mesh is intended: it has to behave as an empty mesh, with NoMesh and
    // zero polygons.
    NavMeshQuery empty(mesh);
    EXPECT_EQ(empty.FindPath(kA, kB).failure, NavFailure::NoMesh);
    EXPECT_EQ(mesh.PolygonCount(), 0);
    EXPECT_GT(moved.PolygonCount(), 0);
}

TEST_F(Queries, NonFinitePointsAreRefused) {
    Floor();
    const NavMesh mesh = BuildOrFail();
    NavMeshQuery query(mesh);
    // NaN compares false with every number, so a plain range test can let it pass; the points need
    // a check of their own.
    const float nan = std::nanf("");
    EXPECT_EQ(query.FindPath({nan, 0, 0}, kB).failure, NavFailure::InvalidPoint);
    EXPECT_EQ(query.Raycast(kA, {0, 0, nan}).failure, NavFailure::InvalidPoint);
    EXPECT_FALSE(query.SamplePosition({nan, 0, 0}, 1.f).has_value());
}

struct BadBuild {
    const char* name;
    NavMeshSettings settings;
    Bounds area;
};

class RefusedBuilds : public NavScene, public testing::WithParamInterface<BadBuild> {};

TEST_P(RefusedBuilds, SayWhy) {
    Floor();
    const NavMeshBuild build = NavMeshBuilder::BuildFromWorld(GetParam().area, GetParam().settings);
    EXPECT_FALSE(build);
    EXPECT_FALSE(build.error.empty());
}

// Lets a table row change one field and keep the other defaults. The parameter is a plain function
// pointer, so the lambdas passed must not capture.
NavMeshSettings With(void (*change)(NavMeshSettings&)) {
    NavMeshSettings s;
    change(s);
    return s;
}

// FlatArea has no height, its lowest and highest y both being 0. TooManyTiles combines a small
// tile size with an area 1000 m square.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedBuilds,
    testing::Values(BadBuild{"ZeroCell", With([](NavMeshSettings& s) { s.cellSize = 0; }), MapArea()},
                    BadBuild{"VerticalSlope", With([](NavMeshSettings& s) { s.agentMaxSlope = 90; }),
                             MapArea()},
                    BadBuild{"TinyTiles", With([](NavMeshSettings& s) { s.tileSize = 4; }), MapArea()},
                    BadBuild{"FlatArea", {}, Bounds::FromMinMax({-15, 0, -15}, {15, 0, 15})},
                    BadBuild{"TooManyTiles", With([](NavMeshSettings& s) { s.tileSize = 16; }),
                             Bounds::FromMinMax({-500, -2, -500}, {500, 8, 500})}),
    [](const testing::TestParamInfo<BadBuild>& info) { return std::string(info.param.name); });

TEST_F(Queries, GeometryIsGatheredInTheSameOrderWhateverTheCreationOrder) {
    Floor();
    WallBetween();
    ClosedRoom();
    const NavGeometry forward = CollectStaticGeometry(MapArea());
    // Built before the scope below switches the current world, which is the one BuildFromWorld
    // reads.
    NavMesh first = BuildOrFail();

    World other{{.name = "reversed", .persistentSettings = false}};
    WorldScope otherScope(other);
    ClosedRoom();
    WallBetween();
    Floor();
    const NavGeometry reversed = CollectStaticGeometry(MapArea());
    // Deserialize refuses a cache whose hash differs, so a hash that changed with the creation
    // order would turn down the cache of an unchanged map.
    EXPECT_EQ(HashBuildInput(forward, MapArea(), {}), HashBuildInput(reversed, MapArea(), {}));
    EXPECT_EQ(first.Serialize(), BuildOrFail().Serialize());
}

TEST_F(Queries, TheAreaLimitsTheGeometry) {
    Floor();
    Block("far away", {100, 1, 100}, {2, 2, 2});
    const NavGeometry inside = CollectStaticGeometry(MapArea());
    // A box has 6 faces of 2 triangles, so 12 is the floor alone; the far block is outside the
    // area.
    EXPECT_EQ(inside.TriangleCount(), 12);
}

TEST_F(Queries, TheLayerMaskLeavesLayersOut) {
    Floor();
    WallBetween()->SetLayer(8);
    NavMeshSettings settings;
    // Clears bit 8 and leaves the other layers in, so the wall is not gathered and the path is
    // just start and end.
    settings.layerMask = ~(1u << 8);
    const NavMesh mesh = BuildOrFail(settings);
    NavMeshQuery query(mesh);
    EXPECT_EQ(query.FindPath(kA, kB).corners.size(), 2u);
}

}  // namespace
}  // namespace nav_test
