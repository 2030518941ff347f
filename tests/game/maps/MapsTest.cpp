// Every map, played alone in its room on a loopback room server: it loads as a match scene, its
// spawn points are enough, apart, enclosed by the map and clear of its solid parts, and a
// character put on each of them stays standing there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/common/NetworkNames.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnPoint.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

using engine::Vector3;

constexpr std::uint16_t kPort = 7950;
constexpr int kMinSpawnPoints = 8;
// Scene view ids above this belong to the props placed in the map.
constexpr std::int32_t kLastMapViewId = 199;
// A standing character: capsule radius and height, in metres.
constexpr float kBodyRadius = 0.3f;
constexpr float kBodyHeight = 1.8f;
// How far a probe looks for the map's walls, and its radius.
constexpr float kReach = 200.f;
constexpr float kProbeRadius = 0.25f;

struct MapCase {
    const char* name;
    int buildIndex;
};
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

// One peer alone in the room of the map, which it has loaded and spawned in.
class MapTest : public ::testing::TestWithParam<MapCase> {
protected:
    void SetUp() override {
        net::ServerConfig config;
        config.host.loopback = &network_;
        config.host.bind.port = kPort;
        config.log = [](engine::LogLevel, const std::string&) {};
        server_ = net::RoomServer::Create(config);
        world_ =
            std::make_unique<engine::World>(engine::WorldConfig{.name = "maps", .persistentSettings = false});
        scope_ = std::make_unique<engine::WorldScope>(*world_);
        RegisterContent();
        net::NetworkClient& net = net::NetworkClient::Current();
        net::NetworkSettings settings;
        settings.nickname = "walker";
        settings.server = {"loopback", kPort};
        settings.host.loopback = &network_;
        settings.host.log = [](engine::LogLevel, const std::string&) {};
        ASSERT_TRUE(net.Connect(settings));
        const std::string map = GetParam().name;
        net.joinedLobby.Add([&net, map] {
            net::CreateRoomOptions options;
            options.name = map;
            net.CreateRoom(options);
        });
        net.joinedRoom.Add([&net, map] { net.LoadLevel(map); });
        ASSERT_TRUE(RunUntil([] { return GameManager::Instance() && GameManager::Instance()->player; }))
            << GetParam().name << " never spawned the player";
        manager_ = GameManager::Instance();
    }
    void TearDown() override {
        net::NetworkClient::Current().Disconnect();
        scope_.reset();
        world_.reset();
        server_.reset();
    }

    void Step() {
        network_.Advance(20);
        server_->Poll(0);
        world_->Tick(0.02f);
    }
    template <class F>
    bool RunUntil(F done, int steps = 2000) {
        for (int i = 0; i < steps && !done(); ++i)
            Step();
        return done();
    }

    std::vector<const SpawnPoint*> Points() const {
        std::vector<const SpawnPoint*> points;
        for (const engine::Ref<SpawnPoint>& p : manager_->spawn_points)
            if (p) points.push_back(p.Get());
        return points;
    }

    // The first solid collider that does not move with a body, met by a small sphere swept along
    // `direction`, or null; `distance` is how far the sphere's centre travelled. (A sphere rather
    // than a ray: what matters is whether a body gets through.)
    static const engine::Collider* StaticHit(const Vector3& from, const Vector3& direction, float reach,
                                             float* distance = nullptr) {
        for (const engine::RaycastHit& hit :
             engine::Physics::SphereCastAll(from, kProbeRadius, direction, reach, engine::Physics::AllLayers,
                                            engine::QueryTriggerInteraction::Ignore)) {
            if (hit.rigidbody) continue;
            if (distance) *distance = hit.distance;
            return hit.collider;
        }
        return nullptr;
    }

    net::LoopbackNetwork network_;
    std::unique_ptr<net::RoomServer> server_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::WorldScope> scope_;
    GameManager* manager_ = nullptr;
};

TEST_P(MapTest, LoadsAsAMatchSceneWithItsManagerCameraAndSceneViews) {
    EXPECT_EQ(engine::SceneManager::BuildIndexOf(GetParam().name), GetParam().buildIndex);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), GetParam().name);
    const std::vector<std::string> listed = ContentScenes();
    EXPECT_NE(std::find(listed.begin(), listed.end(), GetParam().name), listed.end());
    ASSERT_TRUE(manager_->scene_camera);
    EXPECT_NE(manager_->scene_camera->GetComponent<engine::Camera>(), nullptr);
    EXPECT_NE(engine::Camera::Main(), nullptr);
    EXPECT_GE(Points().size(), static_cast<std::size_t>(kMinSpawnPoints));
    EXPECT_EQ(Points().size(), manager_->spawn_points.size());

    // The map's own views stay below the props' range, and no two scene views share an id.
    const auto* managerView = manager_->GetComponent<net::NetworkView>();
    ASSERT_NE(managerView, nullptr);
    EXPECT_LE(managerView->ViewId(), kLastMapViewId);
    for (const SpawnPoint* p : Points()) {
        const auto* view = p->GetComponent<net::NetworkView>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsSceneView());
        EXPECT_LE(view->ViewId(), kLastMapViewId);
    }
    std::set<std::int32_t> ids;
    std::vector<net::NetworkView*> views;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        root->GetComponentsInChildren(views, true);
    for (const net::NetworkView* view : views) {
        if (view->IsSceneView()) {
            EXPECT_TRUE(ids.insert(view->ViewId()).second) << "view id " << view->ViewId() << " twice";
        }
    }
}

TEST_P(MapTest, SpawnPointsAreApartEnclosedClearAndFacingIntoTheMap) {
    const std::vector<const SpawnPoint*> points = Points();
    engine::GameObject* ground = engine::GameObject::Find("Ground");
    ASSERT_NE(ground, nullptr);
    const Vector3 centre = ground->GetComponent<engine::Collider>()->GetBounds().center;
    const Vector3 up{0.f, 1.f, 0.f};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 at = points[i]->transform().Position();
        const std::string where = points[i]->gameObject().Name();
        // Apart: two characters never share a trigger.
        for (std::size_t j = i + 1; j < points.size(); ++j)
            EXPECT_GT(Vector3::Distance(at, points[j]->transform().Position()), 2.f)
                << where << " and " << points[j]->gameObject().Name();
        // Ground right under the feet.
        float drop = 0.f;
        EXPECT_NE(StaticHit(at + up, -up, 1.5f, &drop), nullptr) << where;
        EXPECT_NEAR(drop + kProbeRadius, 1.f, 0.05f) << where;
        // Enclosed: every way out at chest height meets something solid.
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * 3.14159265f / 8.f;
            EXPECT_NE(StaticHit(at + up * 1.2f, {std::sin(a), 0.f, std::cos(a)}, kReach), nullptr)
                << where << " open towards " << k * 22.5f << " degrees";
        }
        // Clear: nothing solid and still where the body stands.
        for (const float h : {kBodyRadius + 0.1f, kBodyHeight * 0.5f, kBodyHeight - kBodyRadius}) {
            for (engine::Collider* c :
                 engine::Physics::OverlapSphere(at + up * h, kBodyRadius + 0.05f, engine::Physics::AllLayers,
                                                engine::QueryTriggerInteraction::Ignore))
                if (!c->AttachedRigidbody())
                    ADD_FAILURE() << where << " is inside " << c->gameObject().Name();
        }
        // Upright, facing into the map, with room to take a step.
        const Vector3 forward = points[i]->transform().Forward();
        EXPECT_NEAR(forward.y, 0.f, 1e-3f) << where;
        const Vector3 inward = centre - at;
        EXPECT_GT(forward.x * inward.x + forward.z * inward.z, 0.f) << where << " faces out";
        float ahead = kReach;
        StaticHit(at + up * 1.2f, forward, kReach, &ahead);
        EXPECT_GT(ahead, 2.f) << where << " faces a wall";
    }
}

TEST_P(MapTest, ACharacterPutOnEachPointStandsOnTheGroundAfterASecond) {
    net::NetworkClient& net = net::NetworkClient::Current();
    // The manager's own character would share a point with one of the test's.
    ASSERT_TRUE(net.Destroy(manager_->player.Get()));
    RunUntil([] { return false; }, 5);

    struct Placed {
        engine::Ref<engine::GameObject> character;
        Vector3 start;
        std::string point;
    };
    std::vector<Placed> placed;
    for (const SpawnPoint* p : Points()) {
        const engine::Transform& at = p->transform();
        engine::GameObject* character = net.Instantiate(names::kDefaultSkin, at.Position(), at.Rotation());
        ASSERT_NE(character, nullptr) << p->gameObject().Name();
        placed.push_back({character, at.Position(), p->gameObject().Name()});
    }
    RunUntil([] { return false; }, 50);
    for (const Placed& p : placed) {
        ASSERT_TRUE(p.character) << p.point;
        const Vector3 now = p.character->transform().Position();
        EXPECT_NEAR(now.y, p.start.y, 0.15f) << p.point << " fell or was thrown";
        EXPECT_LT(Vector3::Distance({now.x, 0.f, now.z}, {p.start.x, 0.f, p.start.z}), 0.3f)
            << p.point << " was pushed aside";
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, MapTest,
                         ::testing::Values(MapCase{names::kDesert, names::kDesertIndex},
                                           MapCase{names::kSquidGame, names::kSquidGameIndex},
                                           MapCase{names::kLand, names::kLandIndex},
                                           MapCase{names::kDust, names::kDustIndex},
                                           MapCase{names::kMansion, names::kMansionIndex}),
                         [](const ::testing::TestParamInfo<MapCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace game
