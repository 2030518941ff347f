// Three peers and a room server in one process, stepped in lockstep, playing the Desert map.

#include <gtest/gtest.h>

#include "tests/game/match/MatchHarness.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/scenes/SceneLoaderBase.h"
#include "game/common/PropiertiesKeys.h"
#include "game/common/Scenes.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnPoint.h"
#include "game/player/PlayerMyController.h"
#include "game/player/V_LookSync.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

using harness::Actor;
using harness::ClaimMaster;
using harness::IsMaster;
using harness::Match;

// Runs several worlds against one room server and checks that what happens in one peer shows up
// correctly in the others: spawning, skins, movement, shared props, the master role and a lost
// connection. Each test builds its own Match and joins its peers in order, the first one creating
// the room. It then acts inside a world through Match::In and steps the match so the effects can
// reach the other worlds, where they are read back. A peer that spawns takes the master role, so
// tests that depend on who is master claim the role after the last join.
TEST(MatchScenarioTest, EveryPeerSpawnsOnAFreePointAndSeesEveryCharacter) {
    Match match;
    engine::World& a = match.Join("a", true);
    engine::World& b = match.Join("b", false);
    engine::World& c = match.Join("c", false);
    // The last peer has only just spawned when Join returns, so the others need these steps to
    // receive its character.
    match.RunUntil([] { return false; }, 100);
    for (engine::World* w : {&a, &b, &c}) {
        Match::In(*w, [&] {
            EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Player").size(), 3u) << w->Config().name;
            EXPECT_EQ(engine::Time::TimeScale(), 1.f);
            const net::Player* me = net::NetworkClient::Current().Client().LocalPlayer();
            ASSERT_NE(me, nullptr);
            const net::Value* vehicle = me->properties.Find(PropiertiesKeys::CurVehicleViewId);
            // The property has to be present even though its value is zero; a missing one fails
            // here.
            ASSERT_NE(vehicle, nullptr);
            EXPECT_EQ(*vehicle, net::Value(std::int32_t{0}));
        });
    }
    // No two characters share a spawn point.
    Match::In(a, [] {
        std::vector<engine::Vector3> at;
        for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag("Player")) {
            // Each character is compared with those already collected, so three characters give 0
            // + 1 + 2 = 3 distances and no pair is checked twice.
            for (const engine::Vector3& q : at)
                EXPECT_GT(engine::Vector3::Distance(p->transform().Position(), q), 1.f);
            at.push_back(p->transform().Position());
        }
        EXPECT_EQ(at.size(), 3u);
    });
}

TEST(MatchScenarioTest, EveryPeerSeesEachCharactersSkinAndLookAngle) {
    struct PeerSetup {
        const char* nickname;
        const char* skin;
        float lookAngle;  // degrees, inside the controller's range
    };
    const PeerSetup setups[] = {
        {"a", "MyPlayer_Red", 20.f}, {"b", "MyPlayer_Desert", -35.f}, {"c", "", 42.f}};
    Match match;
    std::vector<engine::World*> worlds;
    for (const PeerSetup& s : setups)
        worlds.push_back(&match.Join(s.nickname, worlds.empty(), s.skin));
    for (std::size_t i = 0; i < worlds.size(); ++i)
        Match::In(*worlds[i],
                  [&] { GameManager::Instance()->_playerController->V_LookAngle = setups[i].lookAngle; });
    match.Settle(150);

    for (engine::World* viewer : worlds) {
        Match::In(*viewer, [&] {
            std::size_t seen = 0;
            for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag("Player")) {
                const auto* view = p->GetComponent<net::NetworkView>();
                ASSERT_NE(view, nullptr);
                for (std::size_t i = 0; i < worlds.size(); ++i) {
                    // Picks out the owner of this character and skips the viewer's own, since only
                    // copies that came over the network are of interest.
                    if (view->Owner() != Actor(*worlds[i]) || worlds[i] == viewer) continue;
                    ++seen;
                    // The third peer stores no skin, and its character must then come from the
                    // default template.
                    const std::string expectedSkin = *setups[i].skin ? setups[i].skin : "MyPlayer";
                    EXPECT_EQ(view->TemplateName(), expectedSkin)
                        << viewer->Config().name << " sees " << setups[i].nickname;
                    const auto* look = p->GetComponent<V_LookSync>();
                    ASSERT_NE(look, nullptr);
                    // The received angle must match exactly, while the smoothed one only has to
                    // have come close to it after the settling steps.
                    EXPECT_FLOAT_EQ(look->v_look_angel_network, setups[i].lookAngle);
                    EXPECT_NEAR(look->v_look_angel_lerp, setups[i].lookAngle, 0.5f);
                }
            }
            // Without this count the test would pass when a viewer saw no other characters at all.
            EXPECT_EQ(seen, worlds.size() - 1) << viewer->Config().name;
        });
    }
}

TEST(MatchScenarioTest, ARemoteCharacterRunningStraightMovesSmoothlyOnOtherPeers) {
    Match match;
    engine::World& a = match.Join("a", true);
    engine::World& b = match.Join("b", false);
    match.Settle(50);
    const std::int32_t runner = Actor(a);
    // Searches whichever world is current, so it has to be called inside b's world to find the
    // copy and not the original. It gives null when there is none.
    auto remoteRunner = [&]() -> engine::GameObject* {
        for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag("Player"))
            if (p->GetComponent<net::NetworkView>()->Owner() == runner) return p;
        return nullptr;
    };
    Match::In(a, [] { engine::InputFeed::SetAxis("Vertical", 1.f); });
    match.Settle(50);  // up to speed, and the remote copy has a few states to interpolate

    // Per-frame steps of the remote copy while the owner runs at a steady speed: never backwards,
    // never a jump of several frames' worth, never a frame standing still.
    std::vector<float> steps;
    engine::Vector3 previous = Match::In(b, [&] { return remoteRunner()->transform().Position(); });
    for (int frame = 0; frame < 100; ++frame) {
        match.Step();
        const engine::Vector3 now = Match::In(b, [&] { return remoteRunner()->transform().Position(); });
        const engine::Vector3 d = now - previous;
        // Height is left out, so uneven ground does not count as movement.
        steps.push_back(std::sqrt(d.x * d.x + d.z * d.z));
        previous = now;
    }
    Match::In(a, [] { engine::InputFeed::SetAxisZero("Vertical"); });
    std::vector<float> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    // A few stalled or jumping frames hardly move the median, so it stands for the steady speed
    // that the single frames are then held against.
    const float median = sorted[sorted.size() / 2];
    ASSERT_GT(median, 0.02f);  // it does run: more than 1 m/s
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // With a median step of 0.1 m, for instance, each frame must move the copy by more than
        // 0.03 m and less than 0.2 m.
        EXPECT_LT(steps[i], median * 2.f) << "frame " << i;
        EXPECT_GT(steps[i], median * 0.3f) << "frame " << i;
    }
}

TEST(MatchScenarioTest, SpawnMenuRequestsAreThrottledAndChecked) {
    Match match;
    engine::World& master = match.Join("master", true);
    engine::World& other = match.Join("other", false);
    // Goes by the name of the instantiated template, so props with other names are not counted.
    const auto crates = [](engine::World& w) {
        return Match::In(w, [] {
            int n = 0;
            for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Prop"))
                n += o->Name() == "Crate(Clone)";
            return n;
        });
    };
    match.Settle();
    // "other" spawned last and holds the master role; give it back to "master".
    ClaimMaster(match, master);
    Match::In(other, [] { GameManager::Instance()->SpawnOjectGui("Crate"); });
    match.RunUntil([] { return false; }, 15);  // 0.3 s
    // This request comes too soon after the first and must be dropped. The next one, 65 steps or
    // 1.3 s after the first, must be accepted, which gives the counts of 1 and then 2.
    Match::In(other, [] { GameManager::Instance()->SpawnOjectGui("Crate"); });
    match.RunUntil([] { return false; }, 50);
    EXPECT_EQ(crates(master), 1);
    Match::In(other, [] { GameManager::Instance()->SpawnOjectGui("Crate"); });
    match.RunUntil([] { return false; }, 50);
    EXPECT_EQ(crates(master), 2);
    EXPECT_EQ(crates(other), 2);
    // Unknown names never become objects.
    Match::In(other, [] { GameManager::Instance()->SpawnOjectGui("MyPlayer"); });
    match.RunUntil([] { return false; }, 50);
    // "MyPlayer" is a real template, the default character, so accepting the request would have
    // raised this count to 3.
    EXPECT_EQ(Match::In(master, [] { return engine::GameObject::FindGameObjectsWithTag("Player").size(); }),
              2u);
}

// What one peer sees of another's (re)spawn: the master switch and "UpdatePlayer", in arrival order.
TEST(MatchScenarioTest, UpdatePlayerFollowsTheMasterRequestOnFirstSpawnAndPrecedesItOnRespawn) {
    // Declared before the match so that it outlives the worlds whose callbacks write to it.
    std::vector<std::string> seen;
    Match match;
    engine::World& a = match.Join("a", true);
    match.Settle();
    Match::In(a, [&] {
        // Both callbacks append to one list, so its order is the order in which a saw the events.
        // They are added after a has settled, which keeps its own spawn out of the list.
        net::NetworkClient::Current().masterSwitched.Add(
            [&](std::int32_t actor) { seen.push_back("master " + std::to_string(actor)); });
        GameManager::OnNewPlayer().Add([&] { seen.push_back("update"); });
    });
    engine::World& b = match.Join("b", false);
    match.Settle();
    const std::string masterB = "master " + std::to_string(Actor(b));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], masterB);
    EXPECT_EQ(seen[1], "update");

    // b took the role when it spawned. Unless a takes it back, the respawn would bring no switch
    // to observe; the list is cleared afterwards because the claim itself is recorded too.
    ClaimMaster(match, a);
    seen.clear();
    Match::In(b, [] { GameManager::Instance()->Respawn(0.f); });
    match.Settle();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "update");
    EXPECT_EQ(seen[1], masterB);
    EXPECT_TRUE(IsMaster(b));
}

TEST(MatchScenarioTest, UnfocusedMasterHandsTheRoleToTheFirstOtherPlayerWhileItHoldsIt) {
    Match match;
    engine::World& a = match.Join("a", true);
    engine::World& b = match.Join("b", false);
    engine::World& c = match.Join("c", false);
    match.Settle();
    ClaimMaster(match, a);

    a.PostApplicationFocus(false);
    // Both b and c could take over, and the role must go to b, the earlier of the two to join.
    ASSERT_TRUE(match.RunUntil([&] { return IsMaster(b); }));
    EXPECT_FALSE(IsMaster(c));
    // Still unfocused: the role given back comes straight back to b.
    Match::In(b, [&] { net::NetworkClient::Current().Client().SetMasterClient(Actor(a)); });
    // Waits until a has really been master again. Without this, the next wait could succeed at
    // once on b's old state and prove nothing.
    ASSERT_TRUE(match.RunUntil([&] {
        return Match::In(a, [] { return net::NetworkClient::Current().Client().MasterActor(); }) == Actor(a);
    }));
    ASSERT_TRUE(match.RunUntil([&] { return IsMaster(b); }));

    a.PostApplicationFocus(true);
    match.Settle(5);
    Match::In(b, [&] { net::NetworkClient::Current().Client().SetMasterClient(Actor(a)); });
    ASSERT_TRUE(match.RunUntil([&] { return IsMaster(a); }));
    // The role could still be passed on a few steps later, so the final check waits to see that a,
    // now focused, keeps it.
    match.Settle();
    EXPECT_TRUE(IsMaster(a));
}

TEST(MatchScenarioTest, UnfocusedMasterAloneKeepsTheRole) {
    Match match;
    engine::World& a = match.Join("a", true);
    match.Settle();
    ASSERT_TRUE(IsMaster(a));
    a.PostApplicationFocus(false);
    // Leaves ample time for a handover, which must not happen because there is no other player to
    // receive the role.
    match.Settle(100);
    EXPECT_TRUE(IsMaster(a));
}

TEST(MatchScenarioTest, LostConnectionReturnsToTheMapChoice) {
    Match match;
    engine::World& a = match.Join("a", true);
    engine::World& b = match.Join("b", false);
    match.Settle();
    // Destroys the server while the peers go on being stepped, so they have to notice the loss
    // themselves.
    match.server.reset();
    for (engine::World* w : {&a, &b}) {
        bool faded = false;  // the switch runs through the scene loader's transition
        EXPECT_TRUE(match.RunUntil([&] {
            return Match::In(*w, [&] {
                // Remembers a handler seen at any poll, because the transition may be over by the
                // time the new scene is active.
                faded = faded || Korvi::SceneManagement::SceneLoaderBase::GetTransitionHandler() != nullptr;
                return engine::SceneManager::GetActiveScene().Name() == "ChoosedMap";
            });
        })) << w->Config().name;
        EXPECT_TRUE(faded) << w->Config().name;
        // The manager belongs to the match scene and must be gone once that scene has been left.
        Match::In(*w, [] { EXPECT_EQ(GameManager::Instance(), nullptr); });
    }
}

}  // namespace
}  // namespace game
