// The Land map's checkpoint run in a room: the local character starts it, and a vehicle counts
// only while the local player drives it (its "curVehicleViewId").

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/PropiertiesKeys.h"
#include "game/match/GameManager.h"
#include "game/sandbox/Checkpoint.h"
#include "game/sandbox/CheckpointController.h"
#include "game/sandbox/LookAtTargetController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "tests/support/LoopbackMatch.h"

namespace game {
namespace {

using support::LoopbackMatch;

// Runs the Land course with one peer that creates the room, placing objects in the current
// checkpoint by hand and watching CheckpointId rise. SetUp leaves `w` with a spawned local
// character. Engine objects are touched inside LoopbackMatch::In, while the match is stepped
// outside it, so a move or property change takes effect between two such calls. The test is one
// running count: 0 at the start, 1 after the character, still 1 after the undriven vehicle, 2
// after the driven one.
class CourseOnLand : public ::testing::Test {
protected:
    void SetUp() override {
        bool connected = false;
        w = &match.AddPeer("Ann", true, {.room = "Land room", .map = "Land"}, connected);
        ASSERT_TRUE(connected);
        ASSERT_TRUE(match.RunUntil([&] { return LoopbackMatch::HasLocalCharacter(*w); }));
        // The predicate never holds, so this simply runs 20 more steps and its result is ignored.
        match.RunUntil([] { return false; }, 20);
    }
    static CheckpointController* Course() {
        // Searches the current world, so callers must already be inside LoopbackMatch::In.
        std::vector<CheckpointController*> all = engine::FindObjectsOfType<CheckpointController>();
        return all.empty() ? nullptr : all.front();
    }
    // Puts `object` into the current checkpoint for a few steps, then far away.
    void Visit(engine::GameObject& object) {
        LoopbackMatch::In(*w, [&] {
            // The target is looked up at each visit, so it is whichever checkpoint is current at
            // that moment.
            object.transform().SetPosition(Course()->CurrentCheckpoint->transform().Position() +
                                           engine::Vector3{0.f, 0.5f, 0.f});
        });
        match.RunUntil([] { return false; }, 5);
        // Leaving lets the next visit enter from outside again.
        LoopbackMatch::In(*w, [&] { object.transform().SetPosition({-40.f, 0.5f, 40.f}); });
        match.RunUntil([] { return false; }, 5);
    }
    void Driving(std::int32_t viewId) {
        LoopbackMatch::In(*w, [&] {
            net::RoomClient& client = net::NetworkClient::Current().Client();
            net::Table changes;
            changes.Set(PropiertiesKeys::CurVehicleViewId, net::Value(viewId));
            client.SetPlayerProperties(client.LocalActor(), changes);
        });
        match.RunUntil([] { return false; }, 5);
    }
    int Reached() {
        // -1 keeps a missing course apart from index 0, so the test's first assertion stops it
        // before Course() is dereferenced.
        return LoopbackMatch::In(*w, [] { return Course() ? Course()->CheckpointId : -1; });
    }

    LoopbackMatch match{7970};
    engine::World* w = nullptr;
};

TEST_F(CourseOnLand, TheCharacterAndTheDrivenVehicleCountOthersDoNot) {
    ASSERT_EQ(Reached(), 0);
    EXPECT_TRUE(LoopbackMatch::In(*w, [] { return Course()->Arrow->gameObject().ActiveInHierarchy(); }));
    engine::GameObject* character =
        LoopbackMatch::In(*w, [] { return GameManager::Instance()->player.Get(); });
    ASSERT_NE(character, nullptr);
    Visit(*character);
    EXPECT_EQ(Reached(), 1);

    engine::GameObject* vehicle =
        LoopbackMatch::In(*w, [] { return engine::GameObject::FindWithTag("Vehicle"); });
    if (!vehicle) GTEST_SKIP() << "no vehicle on Land";
    const std::int32_t id =
        LoopbackMatch::In(*w, [&] { return vehicle->GetComponent<net::NetworkView>()->ViewId(); });
    Driving(-1);
    Visit(*vehicle);
    EXPECT_EQ(Reached(), 1) << "a vehicle the player does not drive";
    // Same vehicle and same move as before; only the property differs, so the step from 1 to 2
    // comes from it.
    Driving(id);
    Visit(*vehicle);
    EXPECT_EQ(Reached(), 2) << "the vehicle the player drives";
}

}  // namespace
}  // namespace game
