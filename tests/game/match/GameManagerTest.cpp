// The master client's checks of requests to create shared objects, and spawn points, with one
// peer alone in its room (the master client).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/match/GameManager.h"
#include "game/match/SpawnPoint.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/net/view/NetworkView.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Puts one peer in a room as its master client and calls the manager's RPC handler directly with
// invented sender numbers, so the creation limits can be tried without more peers. The constructor
// joins, settles and only then subscribes to the log, which keeps anything logged while joining
// out of the refusal count. Creations are measured as the change in the number of props with a
// non-scene network view.
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() : master(match.Join("master", true)), scope(master) {
        match.Settle(10);
        manager = GameManager::Instance();
        token = engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& line) {
            if (line.text.find("refused to create") != std::string::npos) ++refusals;
        });
    }
    // The log callback holds this, so it has to go before the fixture does.
    ~GameManagerTest() override { engine::CurrentLogSink()->Unsubscribe(token); }

    // Creations on behalf of `sender`, as if it had called "SpawnObjectMaster".
    int Request(std::int32_t sender, int times, const std::string& name = "Crate") {
        // No step runs between the two counts, so the requests all fall in the same instant of
        // game time.
        const std::size_t before = Crates();
        for (int i = 0; i < times; ++i)
            manager->RpcSpawnObjectMaster(name, {0.f, 5.f, 0.f}, net::RpcInfo{sender, 0});
        return static_cast<int>(Crates() - before);
    }
    // Props made through the manager: the map's own placed props are scene objects.
    static std::vector<engine::GameObject*> MadeProps() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Prop")) {
            const auto* view = o->GetComponent<net::NetworkView>();
            if (view && !view->IsSceneView()) out.push_back(o);
        }
        return out;
    }
    static std::size_t Crates() { return MadeProps().size(); }

    // Declaration order matters: match must exist before master can join it, and scope needs
    // master. Destruction runs backwards, ending scope before match.
    harness::Match match;
    engine::World& master;
    engine::WorldScope scope;
    GameManager* manager = nullptr;
    int token = 0;
    int refusals = 0;
};

TEST_F(GameManagerTest, RequestsPerSenderAreLimitedPerSecond) {
    const int limit = GameManager::kMaxSpawnRequestsPerSecond;
    EXPECT_EQ(Request(7, limit + 2), limit);
    EXPECT_EQ(refusals, 2);
    // Another sender has its own allowance; the local player too.
    EXPECT_EQ(Request(8, 1), 1);
    EXPECT_NE(manager->SpawnObjectMaster("Crate", {0.f, 5.f, 0.f}), nullptr);
    {
        engine::WorldScope outside(master);
        match.Settle(52);  // just over a second
    }
    EXPECT_EQ(Request(7, 1), 1);
}

TEST_F(GameManagerTest, RoomObjectsAreCappedAndDestroyedOnesMakeRoom) {
    const int limit = GameManager::kMaxSpawnRequestsPerSecond;
    std::int32_t sender = 100;
    // A fresh sender for each batch keeps the per-second limit out of the way; the assertion ends
    // the loop if nothing more gets made.
    while (Crates() < GameManager::kMaxRoomObjects)
        ASSERT_GT(Request(sender++, limit), 0);
    EXPECT_EQ(Crates(), GameManager::kMaxRoomObjects);
    EXPECT_EQ(Request(sender++, 1), 0);
    // Filling the room must not cause a refusal itself, so the cap has to be a multiple of the
    // limit: with limit 5 and cap 12, the third batch would already log 3.
    EXPECT_EQ(refusals, 1);

    net::NetworkClient::Current().Destroy(MadeProps().front());
    {
        engine::WorldScope outside(master);
        match.Settle(2);
    }
    EXPECT_EQ(Request(sender++, 1), 1);
}

TEST_F(GameManagerTest, CharacterDestroyedOnASpawnPointFreesIt) {
    const auto taken = [this] {
        int n = 0;
        for (const engine::Ref<SpawnPoint>& p : manager->spawn_points)
            n += p && !p->IsFree();
        return n;
    };
    // The player's own character, spawned while joining, holds this point.
    EXPECT_EQ(taken(), 1);
    net::NetworkClient::Current().Destroy(manager->player.Get());
    {
        engine::WorldScope outside(master);
        match.Settle(5);
    }
    EXPECT_EQ(taken(), 0);
}

}  // namespace
}  // namespace game
