// Each map's navigation mesh, built when the map loads: paths around its buildings, none into a
// closed room, and the bot spawn points on the mesh.

#include <gtest/gtest.h>

#include "game/bots/BotNavigation.h"
#include "game/bots/EnemySpawner.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnPoint.h"
#include "platform/aikit/navigation/NavMesh.h"
#include "platform/aikit/navigation/NavMeshQuery.h"
#include "platform/aikit/navigation/NavMeshes.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"

namespace game::bots_test {
namespace {

// Each map and a building on it that a bot must walk around.
struct MapCase {
    // Passed to LoadScene by the fixture, and printed as the parameter when a case fails.
    const char* map;
    // Looked up by name once the map has loaded. The object needs a BoxCollider, because its
    // bounds decide where the test path starts and ends.
    const char* obstacle;
};
const MapCase kMaps[] = {
    {"Desert", "House C"},   {"Squid_Game", "Bunk Hall West"}, {"Land", "Barn"},
    {"Dust", "House South"}, {"Mansion", "Garden Hedge 1"},
};

// GoogleTest finds this overload through the argument's namespace and prints the map's name
// instead of the struct's raw bytes.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.map;
}

// Loads the map named by the test parameter into a world of its own, so the tests start with the
// mesh built during loading and read it through NavMeshes::Current().
class NavigationTest : public testing::TestWithParam<MapCase> {
protected:
    // The world and its scope have initialisers below and so exist before this body runs; the
    // scene is loaded into that world and then given three steps of 0.02 s.
    NavigationTest() {
        engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
        RegisterContent();
        engine::SceneManager::LoadScene(GetParam().map);
        for (int i = 0; i < 3; ++i)
            world.Tick(0.02f);
    }
    engine::World world{{.name = "nav", .persistentSettings = false}};
    // Declared after the world it refers to: members are built in this order and destroyed in
    // reverse, so the scope ends while the world still exists.
    engine::WorldScope scope{world};
};

TEST_P(NavigationTest, PathsGoAroundBuildingsAndNeverIntoAClosedRoom) {
    auto mesh = aikit::NavMeshes::Current();
    ASSERT_NE(mesh, nullptr);
    aikit::NavMeshQuery query(*mesh);

    engine::GameObject* obstacle = engine::GameObject::Find(GetParam().obstacle);
    ASSERT_NE(obstacle, nullptr);
    // Straight across its thinner side, from 1.5 m before it to 1.5 m behind it.
    const engine::Bounds b = obstacle->GetComponent<engine::BoxCollider>()->GetBounds();
    // With extents of 2 by 5 the building is thinner along x, so the step is 3.5 m along x and the
    // two ends lie 7 m apart, each 1.5 m outside a wall.
    const bool acrossX = b.extents.x < b.extents.z;
    const engine::Vector3 step = acrossX ? engine::Vector3{b.extents.x + 1.5f, 0.f, 0.f}
                                         : engine::Vector3{0.f, 0.f, b.extents.z + 1.5f};
    // The height is zero rather than the box's centre, which would put both ends up inside the
    // building's height.
    const engine::Vector3 centre{b.center.x, 0.f, b.center.z};
    const engine::Vector3 from = centre - step;
    const engine::Vector3 to = centre + step;
    const aikit::NavPath around = query.FindPath(from, to);
    ASSERT_TRUE(around.Found()) << aikit::Describe(around.failure);
    // A path straight through would be exactly as long as the distance, so half a metre more is
    // the sign of a detour.
    EXPECT_GT(around.Length(), engine::Vector3::Distance(from, to) + 0.5f) << "the path goes through it";

    // Four walls around a player spawn point (open ground on every map) make a room that no path
    // enters.
    const engine::Vector3 room = GameManager::Instance()->spawn_points.front()->transform().Position();
    struct Wall {
        engine::Vector3 offset, size;
    };
    // Each wall is centred 2.5 m from the point and 5.5 m long, so it reaches 2.75 m to either
    // side and overlaps its neighbours at the corners. No gap is left, and the walls stand from 0
    // to 3 m above the point.
    for (const Wall& w : {Wall{{0, 1.5f, 2.5f}, {5.5f, 3, 0.5f}}, Wall{{0, 1.5f, -2.5f}, {5.5f, 3, 0.5f}},
                          Wall{{2.5f, 1.5f, 0}, {0.5f, 3, 5.5f}}, Wall{{-2.5f, 1.5f, 0}, {0.5f, 3, 5.5f}}}) {
        engine::GameObject* wall = engine::GameObject::Create("Test Room Wall");
        wall->transform().SetPosition(room + w.offset);
        wall->AddComponent<engine::BoxCollider>().SetSize(w.size);
    }
    world.Tick(0.02f);
    auto* navigation = bots::EnemySpawner::Instance()->GetComponent<bots::BotNavigation>();
    // The mesh in use was built before the walls existed, so it has to be built again before the
    // room can count as closed.
    ASSERT_TRUE(navigation->Build()) << navigation->Error();
    aikit::NavMeshQuery rebuilt(*aikit::NavMeshes::Current());
    // The start is the end point that the first path reached, so a failure here points at the room
    // and not at a bad start.
    const aikit::NavPath into = rebuilt.FindPath(to, room);
    EXPECT_FALSE(into.Found());
    // The reason is checked as well, because a path can also fail for causes that say nothing
    // about the walls.
    EXPECT_EQ(into.failure, aikit::NavFailure::Unreachable) << aikit::Describe(into.failure);
}

TEST_P(NavigationTest, EveryBotSpawnPointIsOnTheGroundOfTheMesh) {
    auto mesh = aikit::NavMeshes::Current();
    ASSERT_NE(mesh, nullptr);
    aikit::NavMeshQuery query(*mesh);
    bots::EnemySpawner* spawner = bots::EnemySpawner::Instance();
    ASSERT_NE(spawner, nullptr);
    // An empty list would let the loop below pass without checking a single point.
    ASSERT_FALSE(spawner->_spawnPoints.empty());
    for (const auto& point : spawner->_spawnPoints) {
        const engine::Vector3 at = point->Position();
        EXPECT_LT(std::abs(at.y), 0.5f) << "on a roof or in a pit: " << at.x << ", " << at.z;
        // Looks for the mesh within half a metre of the point; no value means that there is none
        // so near.
        const auto on = query.SamplePosition(at, 0.5f);
        EXPECT_TRUE(on.has_value()) << at.x << ", " << at.z;
    }
}

// Both tests run once for each of the five entries in kMaps, which makes ten cases.
INSTANTIATE_TEST_SUITE_P(Maps, NavigationTest, testing::ValuesIn(kMaps));

}  // namespace
}  // namespace game::bots_test
