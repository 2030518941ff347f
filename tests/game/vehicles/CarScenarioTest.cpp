// Peers playing the Desert map in one process share its car (Cid, who spawned last, is the master
// client that holds a parked car): Ann drives while Bea watches the
// seat taken and the car move, Ann gets out and Bea takes it; a late joiner learns the seat is
// taken, a driver leaving the room frees it, two players pressing at once get one seat, forged
// seat messages change nothing, and the crash hazard wrecks only a car that is driven.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/common/FindObject.h"
#include "game/common/PropiertiesKeys.h"
#include "game/content/CarContent.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnPoint.h"
#include "game/vehicles/CarControlCS.h"
#include "game/vehicles/IfHitExplode.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "tests/support/LoopbackMatch.h"

namespace game {
namespace {

using engine::Vector3;
using support::LoopbackMatch;

constexpr std::uint16_t kPort = 7980;

CarControlCS* Car() {
    engine::GameObject* o = engine::GameObject::Find(content::kCarTemplate);
    return o ? o->GetComponent<CarControlCS>() : nullptr;
}

bool HudShown(const char* name) {
    engine::GameObject* o = FindObject::FindHud(name);
    return o && o->ActiveSelf();
}

class CarScenario : public ::testing::Test {
protected:
    LoopbackMatch match{kPort};
    std::vector<engine::World*> peers;  // Ann (the room's creator), Bea, Cid

    engine::World* Join(const char* name) {
        bool connected = false;
        engine::World& w = match.AddPeer(name, peers.empty(), {.room = "Car room"}, connected);
        EXPECT_TRUE(connected) << name;
        EXPECT_TRUE(match.RunUntil([&] { return LoopbackMatch::HasLocalCharacter(w); })) << name;
        peers.push_back(&w);
        return &w;
    }
    void SetUp() override {
        for (const char* name : {"Ann", "Bea", "Cid"})
            Join(name);
        Run(1.f);
    }
    void TearDown() override {
        for (engine::World* w : peers)
            LoopbackMatch::In(*w, [] {
                engine::Input::Axis("Vertical").Update(0.f);
                engine::Input::Axis("Horizontal").Update(0.f);
            });
    }

    // The master client: whoever spawned last took the role.
    engine::World* master() {
        for (engine::World* w : peers)
            if (LoopbackMatch::In(*w, [] { return net::NetworkClient::Current().IsMasterClient(); }))
                return w;
        return nullptr;
    }
    engine::World* ann() { return peers[0]; }
    engine::World* bea() { return peers[1]; }
    engine::World* cid() { return peers[2]; }

    template <class F>
    static auto In(engine::World* w, F&& f) {
        return LoopbackMatch::In(*w, std::forward<F>(f));
    }
    static std::int32_t Actor(engine::World* w) {
        return In(w, [] { return net::NetworkClient::Current().LocalActor(); });
    }
    static bool Drives(engine::World* w) {
        return In(w, [] { return Car() && Car()->canDrive; });
    }
    static bool HasCharacter(engine::World* w) {
        return In(w, [] { return static_cast<bool>(GameManager::Instance()->player); });
    }
    void Run(float seconds) {
        match.RunUntil([] { return false; }, static_cast<int>(seconds / 0.02f));
    }

    // The peer's character steps beside the car's left door, into the entry zone.
    void WalkToCar(engine::World* w) {
        In(w, [] {
            CarControlCS* car = Car();
            ASSERT_NE(car, nullptr);
            const engine::Transform& t = car->transform();
            GameManager::Instance()->player->transform().SetPosition(t.Position() - t.Right() * 2.3f);
        });
        ASSERT_TRUE(
            match.RunUntil([&] { return In(w, [] { return static_cast<bool>(Car()->curPlayer); }); }, 100))
            << w->Config().name;
    }
    void GetIn(engine::World* w) {
        WalkToCar(w);
        In(w, [] { Car()->GetInCar(); });
        ASSERT_TRUE(match.RunUntil([&] { return Drives(w); }, 200)) << w->Config().name;
        Run(0.5f);
    }
    // Every peer agrees on the seat: taken by `driver`, or free when 0.
    void ExpectSeat(std::int32_t driver) {
        for (engine::World* w : peers)
            In(w, [&] {
                CarControlCS* car = Car();
                ASSERT_NE(car, nullptr) << w->Config().name;
                EXPECT_EQ(car->carOccupied, driver != 0) << w->Config().name;
                EXPECT_EQ(car->playerInCar, driver) << w->Config().name;
            });
    }
    static std::int32_t VehicleProperty(engine::World* w, std::int32_t actor) {
        return In(w, [actor] {
            const net::Player* player = net::NetworkClient::Current().Client().FindPlayer(actor);
            const net::Value* value =
                player ? player->properties.Find(PropiertiesKeys::CurVehicleViewId) : nullptr;
            const std::int32_t* id = value ? value->TryGet<std::int32_t>() : nullptr;
            return id ? *id : -999;
        });
    }
};

TEST_F(CarScenario, AnnDrivesBeaWatchesThenBeaTakesTheCar) {
    const std::int32_t annActor = Actor(ann());
    GetIn(ann());
    ExpectSeat(annActor);
    EXPECT_FALSE(HasCharacter(ann())) << "the driver has no character while driving";
    EXPECT_EQ(VehicleProperty(bea(), annActor), content::kFirstCarViewId);
    In(ann(), [] {
        EXPECT_TRUE(HudShown("CarControlls"));
        EXPECT_TRUE(HudShown("Leave Car"));
        EXPECT_FALSE(HudShown("JoyStick"));
    });

    // Bea at the door is told the car is taken, and pressing changes nothing.
    WalkToCar(bea());
    In(bea(), [] {
        EXPECT_FALSE(HudShown("CarKeys"));
        EXPECT_TRUE(HudShown("Car Locked"));
        Car()->GetInCar();
    });
    Run(1.f);
    EXPECT_FALSE(Drives(bea()));
    EXPECT_TRUE(HasCharacter(bea()));
    ExpectSeat(annActor);
    // Bea steps back out of the car's way.
    In(bea(), [] { GameManager::Instance()->player->transform().SetPosition({0.f, 0.f, -30.f}); });

    // Ann drives off; Bea's copy follows smoothly: forwards every frame once moving, no jumps.
    const Vector3 start = In(bea(), [] { return Car()->transform().Position(); });
    In(ann(), [] { engine::Input::Axis("Vertical").Update(1.f); });
    std::vector<float> steps;
    Vector3 last = start;
    for (int i = 0; i < 100; ++i) {
        match.Step();
        const Vector3 now = In(bea(), [] { return Car()->transform().Position(); });
        steps.push_back((now - last).Magnitude());
        last = now;
    }
    In(ann(), [] { engine::Input::Axis("Vertical").Update(0.f); });
    const Vector3 annSees = In(ann(), [] { return Car()->transform().Position(); });
    EXPECT_GT((last - start).Magnitude(), 5.f) << "the car moved on Bea's screen";
    EXPECT_LT((last - annSees).Magnitude(), 4.f) << "a little behind the driver, not lost";
    // Past the first states: steady steps, the largest within twice the median.
    std::vector<float> moving(steps.begin() + 40, steps.end());
    std::vector<float> sorted = moving;
    std::sort(sorted.begin(), sorted.end());
    const float median = sorted[sorted.size() / 2];
    EXPECT_GT(median, 0.f);
    EXPECT_LE(sorted.back(), median * 2.f + 0.02f) << "no jumps";
    EXPECT_EQ(std::count(moving.begin(), moving.end(), 0.f), 0) << "no stalls";

    // Ann brakes and gets out: the seat is free everywhere, the car goes back to the room.
    In(ann(), [] { engine::Input::Button("Jump").Pressed(); });
    Run(3.f);
    In(ann(), [] { engine::Input::Button("Jump").Released(); });
    int beaUpdates = 0;
    const engine::Delegate<> counter =
        In(bea(), [&] { return GameManager::OnNewPlayer().Add([&beaUpdates] { ++beaUpdates; }); });
    In(ann(), [] { Car()->GetOutCar(); });
    Run(0.5f);
    ExpectSeat(0);
    EXPECT_EQ(beaUpdates, 1) << "the new character is announced with \"UpdatePlayer\", as at a respawn";
    In(bea(), [&] { GameManager::OnNewPlayer().Remove(counter); });
    EXPECT_TRUE(HasCharacter(ann()));
    EXPECT_EQ(VehicleProperty(cid(), annActor), -1);
    for (engine::World* w : peers)
        In(w, [&] { EXPECT_EQ(Car()->View()->Owner(), 0) << w->Config().name << ": back to the room"; });
    In(ann(), [] {
        EXPECT_FALSE(HudShown("CarControlls"));
        EXPECT_TRUE(HudShown("JoyStick"));
        engine::GameObject* character = GameManager::Instance()->player.Get();
        EXPECT_EQ(character->Name(), "MyPlayer(Clone)");
        const Vector3 offset = Car()->transform().InverseTransformPoint(character->transform().Position());
        EXPECT_LT(offset.x, -1.f) << "out by the left door";
    });

    // Bea takes the car: the master client (Cid) grants it.
    GetIn(bea());
    ExpectSeat(Actor(bea()));
    EXPECT_FALSE(Drives(ann()));
    In(bea(), [&] { EXPECT_EQ(Car()->View()->Owner(), Actor(bea())); });
}

TEST_F(CarScenario, ALateJoinerLearnsTheSeatIsTaken) {
    GetIn(bea());
    engine::World* dan = Join("Dan");
    Run(1.f);
    ExpectSeat(Actor(bea()));
    In(dan, [] { EXPECT_FALSE(Car()->canDrive); });
}

TEST_F(CarScenario, ADriverLeavingTheRoomFreesTheSeat) {
    GetIn(bea());
    const std::int32_t beaActor = Actor(bea());
    ExpectSeat(beaActor);
    In(bea(), [] { net::NetworkClient::Current().LeaveRoom(); });
    peers.erase(peers.begin() + 1);
    Run(2.f);
    ExpectSeat(0);
    // And the car is anyone's again.
    GetIn(cid());
    ExpectSeat(Actor(cid()));
}

TEST_F(CarScenario, TwoPlayersPressingAtOnceGetOneSeat) {
    WalkToCar(bea());
    WalkToCar(cid());
    In(bea(), [] { Car()->GetInCar(); });
    In(cid(), [] { Car()->GetInCar(); });
    Run(2.f);
    const bool bea_ = Drives(bea());
    const bool cid_ = Drives(cid());
    ASSERT_NE(bea_, cid_) << "exactly one driver";
    engine::World* winner = bea_ ? bea() : cid();
    engine::World* loser = bea_ ? cid() : bea();
    ExpectSeat(Actor(winner));
    EXPECT_TRUE(HasCharacter(loser)) << "the other stays outside";
    EXPECT_FALSE(HasCharacter(winner));
    In(loser, [] { EXPECT_TRUE(HudShown("Car Locked")); });
}

TEST_F(CarScenario, ForgedSeatMessagesChangeNothing) {
    // Cid, who does not own the car, says it is taken.
    In(cid(), [] { Car()->View()->Rpc("carTaken", net::msg::RpcTarget::All); });
    Run(0.5f);
    ExpectSeat(0);
    // Ann drives; Cid says it is free, then Bea does.
    GetIn(ann());
    In(cid(), [] { Car()->View()->Rpc("carFree", net::msg::RpcTarget::All); });
    In(bea(), [] { Car()->View()->Rpc("carFree", net::msg::RpcTarget::All); });
    Run(0.5f);
    ExpectSeat(Actor(ann()));
    EXPECT_TRUE(Drives(ann()));
}

// A hazard block in front of the car, on every peer.
void PlaceHazard() {
    CarControlCS* car = Car();
    engine::GameObject* hazard = engine::GameObject::Create("Hazard");
    hazard->transform().SetPosition(car->transform().Position() + car->transform().Forward() * 8.f +
                                    Vector3{0.f, 1.f, 0.f});
    hazard->AddComponent<engine::BoxCollider>().SetSize({4.f, 2.f, 1.f});
    hazard->AddComponent<IfHitExplode>();
}

std::size_t Explosions() {
    return engine::GameObject::Find(std::string(IfHitExplode::kExplosionTemplate) + "(Clone)") ? 1 : 0;
}

TEST_F(CarScenario, TheHazardWrecksOnlyADrivenCar) {
    for (engine::World* w : peers)
        In(w, [] { PlaceHazard(); });
    // Nobody drives: the master client, which runs the parked car, pushes it into the hazard.
    ASSERT_NE(master(), nullptr);
    In(master(),
       [] { Car()->GetComponent<engine::Rigidbody>()->SetVelocity(Car()->transform().Forward() * 12.f); });
    const bool exploded = match.RunUntil(
        [&] {
            return std::any_of(peers.begin(), peers.end(),
                               [](engine::World* w) { return In(w, [] { return Explosions() > 0; }); });
        },
        200);
    EXPECT_FALSE(exploded) << "a car nobody drives sets nothing off";
    for (engine::World* w : peers)
        In(w,
           [&] { ASSERT_NE(Car(), nullptr) << w->Config().name << ": a car nobody drives is not wrecked"; });
    EXPECT_TRUE(HasCharacter(master())) << "and nobody's character moves";

    // Bea backs off and drives it into the hazard.
    const std::int32_t beaActor = Actor(bea());
    GetIn(bea());
    In(bea(), [] { engine::Input::Axis("Vertical").Update(-1.f); });
    Run(1.5f);
    In(bea(), [] { engine::Input::Axis("Vertical").Update(1.f); });
    ASSERT_TRUE(match.RunUntil([&] { return In(ann(), [] { return Explosions() > 0; }); }, 300))
        << "the driver's peer made the explosion";
    In(bea(), [] { engine::Input::Axis("Vertical").Update(0.f); });
    ASSERT_TRUE(match.RunUntil([&] { return In(ann(), [] { return Car() == nullptr; }); }, 300)) << "wrecked";
    Run(0.5f);
    for (engine::World* w : peers)
        In(w, [&] { EXPECT_EQ(Car(), nullptr) << w->Config().name; });
    EXPECT_TRUE(HasCharacter(bea())) << "a new character at a spawn point";
    EXPECT_EQ(VehicleProperty(ann(), beaActor), -1);
    In(bea(), [] {
        EXPECT_FALSE(HudShown("CarControlls"));
        EXPECT_FALSE(HudShown("Leave Car"));
        EXPECT_TRUE(HudShown("JoyStick"));
        EXPECT_TRUE(HudShown("Fire"));
        EXPECT_EQ(engine::GameObject::Find("CarCamera"), nullptr) << "the chase camera went with the car";
        GameManager* manager = GameManager::Instance();
        float nearest = 1e9f;
        for (const auto& point : manager->spawn_points)
            nearest = std::min(
                nearest,
                (point->transform().Position() - manager->player->transform().Position()).Magnitude());
        EXPECT_LT(nearest, 3.f);
    });
}

}  // namespace
}  // namespace game
