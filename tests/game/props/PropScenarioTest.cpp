// Props shared by three peers and a room server in one process, on the Desert map.

#include <gtest/gtest.h>

#include "tests/game/match/MatchHarness.h"

#include <map>
#include <string>
#include <vector>

#include "game/combat/Prop.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

using engine::Vector3;
using harness::IsMaster;
using harness::Match;

// Explosions seen by one peer: view id -> count.
using Seen = std::map<std::int32_t, int>;

class PropScenario : public ::testing::Test {
protected:
    void SetUp() override {
        peers = {&match.Join("a", true), &match.Join("b", false), &match.Join("c", false)};
        match.Settle();
        for (engine::World* w : peers) {
            if (IsMaster(*w))
                master = w;
            else if (!shooter)
                shooter = w;
        }
        ASSERT_NE(master, nullptr);
        for (engine::World* w : peers) {
            Match::In(*w, [&] {
                Prop::OnAnyExplosion().Add(
                    [this, w](Prop& p) { ++seen[w][p.GetComponent<net::NetworkView>()->ViewId()]; });
            });
        }
    }

    // A room-owned prop made by the master; its view id.
    std::int32_t Spawn(const char* name, Vector3 at) {
        return Match::In(*master, [&] {
            engine::GameObject* o =
                net::NetworkClient::Current().Instantiate(name, at, engine::Quaternion::Identity(), {}, true);
            return o ? o->GetComponent<net::NetworkView>()->ViewId() : 0;
        });
    }
    static net::NetworkView* View(std::int32_t id) { return net::NetworkClient::Current().FindView(id); }

    Match match;
    std::vector<engine::World*> peers;
    engine::World* master = nullptr;
    engine::World* shooter = nullptr;  // a peer that owns none of the props
    std::map<engine::World*, Seen> seen;
};

// Every peer builds the map's props with the same scene view ids.
TEST_F(PropScenario, MapPropsHaveTheSameIdsEverywhere) {
    auto placed = [] {
        std::map<std::int32_t, std::string> out;
        for (Prop* prop : engine::FindObjectsOfType<Prop>()) {
            const auto* view = prop->GetComponent<net::NetworkView>();
            if (view->IsSceneView()) out[view->ViewId()] = prop->gameObject().Name();
        }
        return out;
    };
    const auto expected = Match::In(*master, placed);
    EXPECT_FALSE(expected.empty());
    for (engine::World* w : peers)
        EXPECT_EQ(Match::In(*w, placed), expected) << w->Config().name;
}

// A non-owner shoots one barrel of a chain: the master (their owner) explodes each barrel once and
// tells the others, so every peer sees each barrel of the chain explode exactly once.
TEST_F(PropScenario, ChainReactionExplodesEachPropOnceEverywhere) {
    const std::int32_t first = Spawn("ExplosiveBarrel", {-30.f, 0.f, -15.f});
    const std::int32_t second = Spawn("ExplosiveBarrel", {-27.f, 0.f, -15.f});
    const std::int32_t third = Spawn("ExplosiveBarrel", {-27.f, 0.f, -12.f});
    const std::int32_t far = Spawn("ExplosiveBarrel", {-10.f, 0.f, -15.f});
    ASSERT_TRUE(match.RunUntil([&] {
        return Match::In(*shooter, [&] { return View(first) && View(second) && View(third) && View(far); });
    }));
    match.Settle(25);

    Match::In(*shooter, [&] { View(first)->Rpc("TakeDamageProp", net::msg::RpcTarget::All); });
    match.Settle(150);

    const Seen chain{{first, 1}, {second, 1}, {third, 1}};
    for (engine::World* w : peers) {
        EXPECT_EQ(seen[w], chain) << w->Config().name;
        Match::In(*w, [&] {
            EXPECT_EQ(View(first), nullptr) << w->Config().name;
            EXPECT_EQ(View(third), nullptr) << w->Config().name;
            EXPECT_NE(View(far), nullptr) << w->Config().name;
        });
    }
}

// "PropExplode" counts only from the prop's controller; a forged one changes nothing anywhere.
// "Remove" from any peer makes the owner remove the prop everywhere.
TEST_F(PropScenario, ForgedExplodeIsIgnoredAndRemoveReachesTheOwner) {
    const std::int32_t barrel = Spawn("ExplosiveBarrel", {-30.f, 0.f, -15.f});
    const std::int32_t crate = Spawn("Crate", {-20.f, 0.f, -15.f});
    ASSERT_TRUE(
        match.RunUntil([&] { return Match::In(*shooter, [&] { return View(barrel) && View(crate); }); }));
    match.Settle(25);

    Match::In(*shooter, [&] {
        View(barrel)->Rpc("PropExplode", net::msg::RpcTarget::All);
        View(crate)->Rpc("Remove", net::msg::RpcTarget::Others);
    });
    match.Settle(100);
    for (engine::World* w : peers) {
        EXPECT_TRUE(seen[w].empty()) << w->Config().name;
        Match::In(*w, [&] {
            ASSERT_NE(View(barrel), nullptr) << w->Config().name;
            EXPECT_FALSE(View(barrel)->GetComponent<Prop>()->explode_setup.explode) << w->Config().name;
            EXPECT_EQ(View(crate), nullptr) << w->Config().name;
        });
    }
}

// The owner simulates its props; the other copies follow its stream and do not simulate.
TEST_F(PropScenario, OnlyTheOwnerSimulates) {
    const std::int32_t crate = Spawn("Crate", {-20.f, 3.f, -15.f});
    ASSERT_TRUE(match.RunUntil([&] { return Match::In(*shooter, [&] { return View(crate) != nullptr; }); }));
    match.Settle(100);
    for (engine::World* w : peers) {
        Match::In(*w, [&] {
            auto* body = View(crate)->GetComponent<engine::Rigidbody>();
            EXPECT_EQ(body->IsKinematic(), w != master) << w->Config().name;
            // Fallen onto the ground on every peer.
            EXPECT_LT(View(crate)->transform().Position().y, 0.2f) << w->Config().name;
        });
    }
}

}  // namespace
}  // namespace game
