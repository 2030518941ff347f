// Damage and death across three peers and a room server playing the Desert map: only the owner
// applies damage, the victim dies once on every peer, the kill reaches everybody with the
// shooter's own name, and forged calls change nothing.

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "game/combat/HPBox.h"
#include "game/combat/HPCanvas.h"
#include "game/combat/PlayerManager.h"
#include "platform/engine/anim/AnimatedRig.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/game/health/HealthNet.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Actor;
using harness::IsMaster;
using harness::Match;
using health::CharacterIn;
using health::CharacterOf;

// Sends damage and death calls from chosen peers of a running three-player match, lets the match
// settle, then compares what each world shows. The fixture joins the peers, hooks a kill counter
// into each world and starts with Alice as the victim. Shoot and DeadCopies look the character up
// through the shared victim id at the time of the call, so a test that reassigns the id redirects
// both. Death statistics are compared with a value read before the hit.
class HealthNetTest : public ::testing::Test {
protected:
    HealthNetTest()
        : a(match.Join("alice", true)), b(match.Join("bob", false)), c(match.Join("carol", false)) {
        // Watch asserts that the world has a ScoreManager, so the match runs for a while before
        // the counters subscribe.
        match.Settle(60);
        for (engine::World* w : {&a, &b, &c})
            kills.Watch(*w);
        victim = Actor(a);
    }

    // `from` sends "TakeDamage" to the victim's character on all peers, claiming `claimed`.
    void Shoot(engine::World& from, float damage, const std::string& claimed) {
        Match::In(from, [&] {
            PlayerManager* target = CharacterOf(victim);
            ASSERT_NE(target, nullptr);
            target->GetComponent<net::NetworkView>()->Rpc("TakeDamage", net::msg::RpcTarget::All, damage,
                                                          claimed);
        });
    }
    // Sums the death counts of the victim's copies. Each copy is held to at most 1, so a total of
    // 3 means one death on each peer; without that limit 2 + 1 + 0 would pass as well.
    int DeadCopies() {
        int dead = 0;
        for (engine::World* w : {&a, &b, &c}) {
            PlayerManager* copy = CharacterIn(*w, victim);
            EXPECT_NE(copy, nullptr) << w->Config().name;
            if (copy) {
                EXPECT_LE(copy->_deadCount, 1) << w->Config().name;
                dead += copy->_deadCount;
            }
        }
        return dead;
    }

    // Must stay declared before the three references: they are initialised from match.Join, and
    // members are built in declaration order.
    Match match;
    engine::World& a;
    engine::World& b;
    engine::World& c;
    health::KillCounter kills;
    std::int32_t victim = 0;
};

TEST_F(HealthNetTest, ALethalHitKillsOnceEverywhereAndCreditsTheSender) {
    const int deathsBefore = health::DeathsSeenIn(a, victim);
    // The shooter claims somebody else's name: the kill is his own all the same.
    Shoot(b, 100.f, "carol");
    match.Settle(30);
    EXPECT_EQ(DeadCopies(), 3);
    EXPECT_TRUE(CharacterIn(a, victim)->death);
    EXPECT_FALSE(CharacterIn(b, victim)->death);  // the flag is the owner's
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(kills.counts[w->Config().name], 1) << w->Config().name;
        EXPECT_EQ(health::DeathsSeenIn(*w, victim), deathsBefore + 1) << w->Config().name;
        EXPECT_GE(health::KillsSeenIn(*w, Actor(b)), 1) << w->Config().name;
        EXPECT_EQ(health::KillsSeenIn(*w, Actor(c)), 0) << w->Config().name;
    }
}

TEST_F(HealthNetTest, TwoLethalHitsInOneFrameGiveOneDeath) {
    const int deathsBefore = health::DeathsSeenIn(a, victim);
    Shoot(b, 100.f, "bob");
    Shoot(c, 100.f, "carol");
    match.Settle(30);
    // Both hits are subtracted, 100 - 100 - 100 = -100, so health may go below zero. What must not
    // repeat is the death sequence, the kill message and the death count.
    EXPECT_FLOAT_EQ(CharacterIn(a, victim)->current_hp, -100.f);
    EXPECT_EQ(DeadCopies(), 3);
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(kills.counts[w->Config().name], 1) << w->Config().name;
        EXPECT_EQ(health::DeathsSeenIn(*w, victim), deathsBefore + 1) << w->Config().name;
    }
}

TEST_F(HealthNetTest, OnlyTheOwnerLosesHealthOtherCopiesAnimateAndFollowTheBar) {
    Shoot(b, 30.f, "bob");
    // Every other copy plays the flinch: its "Damaged" trigger takes the flinch layer into its
    // "damaged" state (which consumes the trigger).
    std::set<std::string> flinched;
    // The two copies may flinch on different frames, so the set remembers each world once it was
    // seen in the state, and the wait ends when both are in it.
    EXPECT_TRUE(match.RunUntil(
        [&] {
            for (engine::World* w : {&b, &c})
                Match::In(*w, [&] {
                    const auto* rig = CharacterOf(victim)->GetComponent<engine::AnimatedRig>();
                    const engine::AnimatorStateMachine& machine = rig->StateMachine();
                    if (machine.CurrentState(machine.Controller()->FindLayer("Flinch")) == "damaged")
                        flinched.insert(w->Config().name);
                });
            return flinched.size() == 2;
        },
        30));
    match.Settle(30);
    // The owner's copy goes from 100 to 70. The other two keep 100 in current_hp and show the loss
    // in the bar alone, as a fraction: 70 / 100 = 0.7.
    EXPECT_FLOAT_EQ(CharacterIn(a, victim)->current_hp, 70.f);
    for (engine::World* w : {&b, &c}) {
        Match::In(*w, [&] {
            PlayerManager* copy = CharacterOf(victim);
            EXPECT_FLOAT_EQ(copy->current_hp, 100.f);
            auto* bar = copy->GetComponentInChildren<HPCanvas>(true);
            EXPECT_NEAR(bar->Fill(), 0.7f, 1e-3f) << w->Config().name;
        });
    }
    // A lethal amount on a copy the peer does not own is only an animation there.
    Match::In(b, [&] {
        PlayerManager* copy = CharacterOf(victim);
        // Called directly instead of through Rpc, so it runs in Bob's world alone. With 500
        // against 100 health, a copy that applied damage itself would show it at once.
        copy->RpcTakeDamage(500.f, "x", net::RpcInfo{Actor(b), 0});
        EXPECT_EQ(copy->_deadCount, 0);
        EXPECT_FLOAT_EQ(copy->current_hp, 100.f);
    });
    match.Settle(10);
    EXPECT_EQ(DeadCopies(), 0);
}

TEST_F(HealthNetTest, ForgedCallsChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The amounts need different rules to be refused: ordered comparisons with NaN are false, so
    // amount <= 0 does not catch it; infinity passes amount > 0; 1e9 is finite as well as
    // positive, so it takes an upper limit.
    for (float amount : {nan, -50.f, 0.f, std::numeric_limits<float>::infinity(), 1e9f})
        Shoot(c, amount, "bob");
    // "Death" for somebody else's character, to everybody.
    Match::In(c, [&] {
        CharacterOf(victim)->GetComponent<net::NetworkView>()->Rpc("Death", net::msg::RpcTarget::All);
    });
    match.Settle(30);
    EXPECT_EQ(DeadCopies(), 0);
    EXPECT_FLOAT_EQ(CharacterIn(a, victim)->current_hp, 100.f);
    // A world that counted no kill message has no entry in the map yet; operator[] creates it as
    // 0.
    for (engine::World* w : {&a, &b, &c})
        EXPECT_EQ(kills.counts[w->Config().name], 0);
}

TEST_F(HealthNetTest, TheOwnersDeathCallRunsTheSequenceOnceOnEachOtherCopy) {
    Match::In(a, [&] {
        auto* view = CharacterOf(victim)->GetComponent<net::NetworkView>();
        // Others leaves out the sender, so Alice's own copy stays at 0. The second call reaches
        // copies that have already died and must not raise their count to 2.
        view->Rpc("Death", net::msg::RpcTarget::Others);
        view->Rpc("Death", net::msg::RpcTarget::Others);
    });
    match.Settle(30);
    EXPECT_EQ(CharacterIn(a, victim)->_deadCount, 0);
    EXPECT_EQ(CharacterIn(b, victim)->_deadCount, 1);
    EXPECT_EQ(CharacterIn(c, victim)->_deadCount, 1);
}

TEST_F(HealthNetTest, TheMasterRoleMovesOnlyWhenTheMastersOwnCharacterDies) {
    // The player who spawned last holds the role.
    engine::World* master = nullptr;
    for (engine::World* w : {&a, &b, &c})
        if (IsMaster(*w)) master = w;
    ASSERT_NE(master, nullptr);
    engine::World& other = master == &a ? b : a;
    // Another player dies: his copy on the master's peer runs the death sequence, the role stays.
    victim = Actor(other);
    // The victim id was changed first, so this hits the other player's character, while the master
    // is the sender and survives.
    Shoot(*master, 100.f, "x");
    match.Settle(30);
    ASSERT_EQ(DeadCopies(), 3);
    EXPECT_TRUE(IsMaster(*master));
    // The master's own character dies: the role goes to somebody else.
    victim = Actor(*master);
    // The sender's own character is dead by now, which does not matter: Shoot needs the sender's
    // copy of the victim, not a live shooter.
    Shoot(other, 100.f, "x");
    match.Settle(30);
    ASSERT_EQ(DeadCopies(), 3);
    EXPECT_FALSE(IsMaster(*master));
    int masters = 0;
    for (engine::World* w : {&a, &b, &c})
        masters += IsMaster(*w) ? 1 : 0;
    EXPECT_EQ(masters, 1);
}

TEST_F(HealthNetTest, ABarrelKillCountsTheDeathAndCreditsNobody) {
    engine::World* master = nullptr;
    for (engine::World* w : {&a, &b, &c})
        if (IsMaster(*w)) master = w;
    ASSERT_NE(master, nullptr);
    const int deathsBefore = health::DeathsSeenIn(a, victim);
    const engine::Vector3 at = CharacterIn(a, victim)->transform().Position();
    const std::int32_t barrel = Match::In(*master, [&] {
        engine::GameObject* o =
            net::NetworkClient::Current().Instantiate("ExplosiveBarrel", at + engine::Vector3{0.8f, 0.f, 0.f},
                                                      engine::Quaternion::Identity(), {}, true);
        return o ? o->GetComponent<net::NetworkView>()->ViewId() : 0;
    });
    ASSERT_NE(barrel, 0);
    match.Settle(30);
    Match::In(*master, [&] {
        net::NetworkClient::Current().FindView(barrel)->Rpc("TakeDamageProp", net::msg::RpcTarget::All);
    });
    match.Settle(120);
    ASSERT_TRUE(CharacterIn(a, victim)->death);
    EXPECT_EQ(DeadCopies(), 3);
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(kills.counts[w->Config().name], 1) << w->Config().name;
        EXPECT_EQ(health::DeathsSeenIn(*w, victim), deathsBefore + 1) << w->Config().name;
        // Nine reads, three players in three worlds. They include the master, whose peer placed
        // the barrel and sent the call that set it off, so neither act may count as a kill.
        for (engine::World* player : {&a, &b, &c})
            EXPECT_EQ(health::KillsSeenIn(*w, Actor(*player)), 0) << w->Config().name;
    }
}

TEST_F(HealthNetTest, TheHealthBoxHealsOnlyTheLocalPlayersOwnCharacter) {
    Match::In(b, [&] {
        HPBox* box = engine::FindObjectsOfType<HPBox>().front();
        engine::Ref<engine::GameObject> alive = &box->gameObject();
        PlayerManager* other = CharacterOf(victim);
        // Lowered first so that a wrong heal would show; a character at full health would look the
        // same either way.
        other->current_hp = 50.f;
        box->OnTriggerEnter(*other->GetComponent<engine::CapsuleCollider>());
        EXPECT_FLOAT_EQ(other->current_hp, 50.f);
        // The same box serves the second half, so the test stops here if the first touch used it
        // up.
        ASSERT_TRUE(alive);
        PlayerManager* own = CharacterOf(net::NetworkClient::Current().LocalActor());
        own->current_hp = 50.f;
        box->OnTriggerEnter(*own->GetComponent<engine::CapsuleCollider>());
        EXPECT_GT(own->current_hp, 50.f);
        EXPECT_FALSE(alive);
    });
}

}  // namespace
}  // namespace game
