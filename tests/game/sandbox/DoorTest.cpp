// The networked door: its swing on one peer, then the Mansion's front door shared by several
// peers and a room server in one process. A press on a peer that does not control the door
// reaches the controller, which opens it for everybody; a late joiner finds it as it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/sandbox/Door.h"
#include "game/sandbox/InteractableButton.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "tests/support/LoopbackMatch.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;
using support::LoopbackMatch;

constexpr Vector3 kOpen{0.f, -95.f, 0.f};
constexpr Vector3 kClosed{0.f, 0.f, 0.f};

// The door rests exactly on `euler`.
void ExpectAt(const Door& door, Vector3 euler) {
    const Quaternion want = Quaternion::Euler(euler);
    const Quaternion have = door.doorTransform->LocalRotation();
    EXPECT_FLOAT_EQ(have.x, want.x);
    EXPECT_FLOAT_EQ(have.y, want.y);
    EXPECT_FLOAT_EQ(have.z, want.z);
    EXPECT_FLOAT_EQ(have.w, want.w);
}

// Presses at given times on a door outside any room; where it comes to rest.
TEST(DoorSwing, EndsOnTheExactAnglesAfterEachSwing) {
    struct Case {
        const char* what;
        std::vector<float> presses;  // seconds from the start
        bool open;
    };
    const Case cases[] = {
        {"one press", {0.f}, true},
        {"two presses", {0.f, 1.f}, false},
        {"turned back mid-swing", {0.f, 0.2f}, false},
        {"three, the last mid-swing", {0.f, 1.f, 1.3f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world{engine::WorldConfig{.name = "door", .persistentSettings = false}};
        engine::WorldScope scope(world);
        engine::GameObject* hinge = engine::GameObject::Create("Door");
        engine::GameObject* switchObject = engine::GameObject::Create("Button");
        auto& button = switchObject->AddComponent<InteractableButton>();
        auto& door = hinge->AddComponent<Door>();
        door.doorTransform = &hinge->transform();
        door.openRot = kOpen;
        door.closeRot = kClosed;
        door.button = &button;
        world.Tick(0.02f);
        std::size_t next = 0;
        float halfway = -1.f;
        for (int frame = 0; frame < 150; ++frame) {
            const float now = frame * 0.02f;
            if (next < c.presses.size() && now >= c.presses[next] - 1e-4f) {
                button.OnButtonPress();
                ++next;
            }
            world.Tick(0.02f);
            if (frame == 12 && c.presses.size() == 1)
                halfway = engine::Quaternion::Angle(door.doorTransform->LocalRotation(),
                                                    Quaternion::Euler(kClosed));
        }
        EXPECT_EQ(door.isOpen, c.open);
        ExpectAt(door, c.open ? kOpen : kClosed);
        if (halfway >= 0.f) {
            EXPECT_GT(halfway, 20.f);  // eased, not snapped
            EXPECT_LT(halfway, 75.f);
        }
    }
}

// Three peers on the Mansion.
class DoorScenario : public ::testing::Test {
protected:
    engine::World& Join(const std::string& name, bool create) {
        bool connected = false;
        engine::World& w = match.AddPeer(name, create, {.room = "Mansion room", .map = "Mansion"}, connected);
        EXPECT_TRUE(connected);
        EXPECT_TRUE(match.RunUntil([&] { return LoopbackMatch::HasLocalCharacter(w); }));
        return w;
    }
    // peers[0] is the master client, the door's controller; the others do not control it.
    void SetUp() override {
        peers = {&Join("Ann", true), &Join("Bea", false), &Join("Cid", false)};
        Settle(20);
        std::stable_partition(peers.begin(), peers.end(), [](engine::World* w) {
            return LoopbackMatch::In(*w, [] { return net::NetworkClient::Current().IsMasterClient(); });
        });
    }
    void Settle(int steps) {
        match.RunUntil([] { return false; }, steps);
    }
    static Door* FrontDoor() {
        for (Door* d : engine::FindObjectsOfType<Door>())
            if (d->gameObject().Name() == "Front Door") return d;
        return nullptr;
    }
    // The front door's state on every peer.
    std::vector<bool> OpenOnPeers() {
        std::vector<bool> out;
        for (engine::World* w : peers)
            out.push_back(LoopbackMatch::In(*w, [] { return FrontDoor() && FrontDoor()->isOpen; }));
        return out;
    }
    void ExpectEverywhere(bool open) {
        for (engine::World* w : peers) {
            SCOPED_TRACE(w->Config().name);
            LoopbackMatch::In(*w, [&] {
                Door* door = FrontDoor();
                ASSERT_NE(door, nullptr);
                EXPECT_EQ(door->isOpen, open);
                ExpectAt(*door, open ? kOpen : kClosed);
            });
        }
    }
    // Presses the front door's button on `w`, as its HUD would.
    static void Press(engine::World& w) {
        LoopbackMatch::In(w, [] { FrontDoor()->button->OnButtonPress(); });
    }

    LoopbackMatch match{7960};
    std::vector<engine::World*> peers;
};

TEST_F(DoorScenario, APressOnAPeerThatDoesNotOwnTheDoorOpensItForAll) {
    ASSERT_TRUE(LoopbackMatch::In(*peers[0], [] { return net::NetworkClient::Current().IsMasterClient(); }));
    EXPECT_EQ(OpenOnPeers(), (std::vector<bool>{false, false, false}));
    ExpectEverywhere(false);

    Press(*peers[1]);
    // Not toggled locally: the controller decides.
    EXPECT_FALSE(LoopbackMatch::In(*peers[1], [] { return FrontDoor()->isOpen; }));
    Settle(60);
    ExpectEverywhere(true);

    Press(*peers[2]);
    Settle(60);
    ExpectEverywhere(false);

    Press(*peers[0]);
    Settle(60);
    ExpectEverywhere(true);
}

// "ToggleDoor" runs on the controller only: sent to everybody it still toggles once.
TEST_F(DoorScenario, OnlyTheControllerActsOnToggleDoor) {
    LoopbackMatch::In(*peers[2], [] {
        FrontDoor()->GetComponent<net::NetworkView>()->Rpc(Door::kToggleDoor, net::msg::RpcTarget::All);
    });
    Settle(60);
    ExpectEverywhere(true);
}

TEST_F(DoorScenario, ALateJoinerSeesTheDoorOpen) {
    Press(*peers[1]);
    Settle(60);
    ExpectEverywhere(true);
    peers.push_back(&Join("Dan", false));
    Settle(60);
    ExpectEverywhere(true);

    // And the door still works for the newcomer.
    Press(*peers[3]);
    Settle(60);
    ExpectEverywhere(false);
}

// The master leaves: the next master takes the door over with its state and serves presses.
TEST_F(DoorScenario, TheDoorOutlivesItsController) {
    Press(*peers[2]);
    Settle(60);
    LoopbackMatch::In(*peers[0], [] { net::NetworkClient::Current().LeaveRoom(); });
    Settle(60);
    peers.erase(peers.begin());
    ExpectEverywhere(true);
    Press(*peers[1]);
    Settle(60);
    ExpectEverywhere(false);
}

}  // namespace
}  // namespace game
