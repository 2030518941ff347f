// Three peers play the Desert map in one process: Cid walks to the helicopter, gets in, climbs
// and flies on while Ann (the master client) and Bea see the seat taken and the helicopter move;
// then Cid gets out in the air, tilted in forward flight, the seat is free for everyone and the
// helicopter, Ann's to simulate again, comes down upright.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/common/FindObject.h"
#include "game/common/PropiertiesKeys.h"
#include "game/content/ContentParts.h"
#include "game/content/MapKit.h"
#include "game/match/GameManager.h"
#include "game/vehicles/HeliControlPanel.h"
#include "game/vehicles/HeliRotorController.h"
#include "game/vehicles/HelicopterController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Mathf.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "tests/support/LoopbackMatch.h"

namespace game {
namespace {

using engine::Vector3;
using support::LoopbackMatch;

constexpr std::uint16_t kPort = 7960;

HelicopterController* Heli() {
    engine::GameObject* o = engine::GameObject::Find(content::kHelicopterTemplate);
    return o ? o->GetComponent<HelicopterController>() : nullptr;
}

bool HudShown(const char* name) {
    engine::GameObject* o = FindObject::FindHud(name);
    return o && o->ActiveSelf();
}

class HeliScenario : public ::testing::Test {
protected:
    LoopbackMatch match{kPort};
    engine::World* ann = nullptr;
    engine::World* bea = nullptr;
    engine::World* cid = nullptr;

    void SetUp() override {
        const support::RoomPlan plan{.room = "Heli room"};
        for (const char* name : {"Ann", "Bea", "Cid"}) {
            bool connected = false;
            engine::World& w = match.AddPeer(name, name == std::string("Ann"), plan, connected);
            ASSERT_TRUE(connected) << name;
            ASSERT_TRUE(match.RunUntil([&] { return LoopbackMatch::HasLocalCharacter(w); })) << name;
            (ann ? (bea ? cid : bea) : ann) = &w;
        }
        match.RunUntil([] { return false; }, 50);
    }
    void TearDown() override {
        for (engine::World* w : {ann, bea, cid})
            if (w) LoopbackMatch::In(*w, [] { ControlPanel::ReleaseAll(); });
    }

    template <class F>
    static auto In(engine::World* w, F&& f) {
        return LoopbackMatch::In(*w, std::forward<F>(f));
    }
    static std::int32_t Actor(engine::World* w) {
        return In(w, [] { return net::NetworkClient::Current().LocalActor(); });
    }
    static Vector3 HeliPosition(engine::World* w) {
        return In(w, [] { return Heli()->transform().Position(); });
    }
    void Run(float seconds) {
        match.RunUntil([] { return false; }, static_cast<int>(seconds / 0.02f));
    }

    // Ann takes the master-client role (the last to spawn had it), so that the helicopter parked
    // and left is hers to simulate, and Cid's seat is granted by her.
    void AnnIsMaster() {
        In(ann, [] {
            net::NetworkClient& net = net::NetworkClient::Current();
            net.Client().SetMasterClient(net.LocalActor());
        });
        ASSERT_TRUE(match.RunUntil(
            [&] { return In(ann, [] { return net::NetworkClient::Current().IsMasterClient(); }); }));
        match.RunUntil([] { return false; }, 10);
    }

    // Cid's character walks into the entry zone and Cid presses the enter button.
    void CidGetsIn() {
        In(cid, [] {
            GameManager* manager = GameManager::Instance();
            ASSERT_TRUE(manager && manager->player);
            HelicopterController* heli = Heli();
            ASSERT_NE(heli, nullptr);
            manager->player->transform().SetPosition(heli->transform().Find("Respawn")->Position());
        });
        ASSERT_TRUE(match.RunUntil(
            [&] { return In(cid, [] { return static_cast<bool>(Heli()->curPlayer); }); }, 100));
        In(cid, [] {
            EXPECT_TRUE(HudShown("HeliKeys"));
            Heli()->GetInHeli();
        });
        ASSERT_TRUE(match.RunUntil([&] { return In(cid, [] { return Heli()->canDrive; }); }, 200));
    }
};

TEST_F(HeliScenario, CidFliesTheHelicopterWhileTheOthersWatch) {
    const std::int32_t cidActor = Actor(cid);
    const Vector3 parked = HeliPosition(ann);
    AnnIsMaster();
    CidGetsIn();

    // Cid drives: no character, the helicopter's HUD, the helicopter's camera and ownership.
    In(cid, [&] {
        HelicopterController* heli = Heli();
        EXPECT_FALSE(GameManager::Instance()->player);
        EXPECT_EQ(heli->GetComponent<net::NetworkView>()->Owner(), cidActor);
        EXPECT_TRUE(FindObject::Find(&heli->gameObject(), "Heli Camera")->ActiveSelf());
        EXPECT_TRUE(heli->MainRotorController->canDrive);
    });
    match.RunUntil([] { return false; }, 25);
    for (engine::World* w : {ann, bea, cid})
        In(w, [&] {
            HelicopterController* heli = Heli();
            EXPECT_TRUE(heli->heliOccupied) << w->Config().name;
            EXPECT_EQ(heli->playerInHeli, cidActor) << w->Config().name;
            EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Player").size(), 2u) << w->Config().name;
            const net::Player* player = net::NetworkClient::Current().Client().FindPlayer(cidActor);
            ASSERT_NE(player, nullptr);
            const net::Value* id = player->properties.Find(PropiertiesKeys::CurVehicleViewId);
            ASSERT_NE(id, nullptr);
            EXPECT_EQ(*id, net::Value(content::kit::kHelicopterViewId)) << w->Config().name;
        });
    // The others spin the rotors of the taken helicopter.
    for (engine::World* w : {ann, bea})
        In(w, [&] {
            EXPECT_TRUE(Heli()->MainRotorController->canDrive) << w->Config().name;
            EXPECT_EQ(Heli()->MainRotorController->RotarSpeed(), HelicopterController::kShownRotorSpeed);
        });
    // Bea, at the door, is told the seat is taken.
    In(bea, [] {
        GameManager* manager = GameManager::Instance();
        manager->player->transform().SetPosition(Heli()->transform().Find("BackUpRespawn")->Position());
    });
    Run(0.5f);
    In(bea, [] {
        EXPECT_FALSE(HudShown("HeliKeys"));
        EXPECT_TRUE(HudShown("Car Locked"));
        Heli()->GetInHeli();
    });
    Run(0.5f);
    In(bea, [] { EXPECT_FALSE(Heli()->canDrive); });

    // Up for six seconds, then forward: everyone sees it climb and move off along its heading.
    In(cid, [] { ControlPanel::Held().up = true; });
    Run(6.f);
    In(cid, [] {
        ControlPanel::Held().up = false;
        ControlPanel::Held().forward = true;
    });
    Run(3.f);
    const Vector3 flown = HeliPosition(cid);
    EXPECT_GT(flown.y, parked.y + 10.f);
    EXPECT_GT(Vector3::Distance({flown.x, 0.f, flown.z}, {parked.x, 0.f, parked.z}), 5.f);
    for (engine::World* w : {ann, bea}) {
        // Copies follow a little behind the driver's stream.
        EXPECT_LT(Vector3::Distance(HeliPosition(w), flown), 3.f) << w->Config().name;
        EXPECT_GT(HeliPosition(w).y, parked.y + 10.f) << w->Config().name;
    }

    // Out in the air: a new "MyPlayer" at the exit, the on-foot HUD, the seat free for all and
    // the helicopter back with the room.
    In(cid, [] { Heli()->GetOutHeli(); });
    Run(0.5f);
    In(cid, [] {
        HelicopterController* heli = Heli();
        EXPECT_FALSE(heli->canDrive);
        GameManager* manager = GameManager::Instance();
        ASSERT_TRUE(manager->player);
        EXPECT_EQ(manager->player->Name(), "MyPlayer(Clone)");
        EXPECT_FALSE(FindObject::Find(&heli->gameObject(), "Heli Camera")->ActiveSelf());
        EXPECT_FALSE(HudShown("Leave Heli"));
        EXPECT_FALSE(HudShown("Heli Controls"));
        EXPECT_TRUE(HudShown("Fire"));
        EXPECT_EQ(heli->EngineForce(), 0.f);
    });
    for (engine::World* w : {ann, bea, cid})
        In(w, [&] {
            HelicopterController* heli = Heli();
            EXPECT_FALSE(heli->heliOccupied) << w->Config().name;
            EXPECT_EQ(heli->GetComponent<net::NetworkView>()->Owner(), 0) << w->Config().name;
            EXPECT_FALSE(heli->MainRotorController->canDrive) << w->Config().name;
            EXPECT_EQ(heli->SubRotorController->RotarSpeed(), 0.f) << w->Config().name;
        });
    // Upright on every copy within a second, although the pilot left it tilted in flight.
    Run(1.f);
    for (engine::World* w : {ann, bea, cid})
        In(w, [&] {
            engine::Transform& t = Heli()->transform();
            EXPECT_GT(t.Position().y, 3.f) << w->Config().name << ": still coming down";
            EXPECT_NEAR(engine::Mathf::DeltaAngle(0.f, t.EulerAngles().x), 0.f, 1.f) << w->Config().name;
            EXPECT_NEAR(engine::Mathf::DeltaAngle(0.f, t.EulerAngles().z), 0.f, 1.f) << w->Config().name;
        });
    Run(6.f);
    for (engine::World* w : {ann, bea, cid})
        In(w, [&] {
            engine::Transform& t = Heli()->transform();
            EXPECT_LT(t.Position().y, 0.3f) << w->Config().name << ": down on the sand";
            EXPECT_NEAR(engine::Mathf::DeltaAngle(0.f, t.EulerAngles().x), 0.f, 1.f) << w->Config().name;
            EXPECT_NEAR(engine::Mathf::DeltaAngle(0.f, t.EulerAngles().z), 0.f, 1.f) << w->Config().name;
        });
}

}  // namespace
}  // namespace game
