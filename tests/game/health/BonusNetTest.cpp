// Bonuses across three peers playing the Desert map (three bonuses at most, six points): the
// master client's loop, validated creation data, pickups on the picking peer, removal once.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/combat/Bonus.h"
#include "game/combat/BonusManager.h"
#include "game/combat/PlayerManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/game/health/HealthNet.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Actor;
using harness::ClaimMaster;
using harness::IsMaster;
using harness::Match;
using health::CharacterOf;

// Plays one match with three peers and checks that they agree on which bonuses exist and what a
// pickup does. The fixture joins the peers, lets the match settle and keeps a pointer to the
// master's world, where the tests create and destroy bonuses. A test acts inside one world at a
// time through Match::In, then steps the match so that the result reaches the other peers before
// it compares them. Tests that need a known bonus destroy the loop's own ones first and then call
// CreateByHand, which also holds the loop at a limit of zero.
int Counted(engine::World& w) {
    return Match::In(w, [] { return BonusManager::Instance()->number_bonus; });
}
// Counts live objects, whereas Counted reads the manager's own number. The tests check both,
// because a refused or removed bonus must vanish from the scene as well as from the count.
std::size_t BonusObjects(engine::World& w) {
    return Match::In(w, [] { return engine::FindObjectsOfType<Bonus>().size(); });
}

class BonusNetTest : public ::testing::Test {
protected:
    BonusNetTest()
        : a(match.Join("alice", true)), b(match.Join("bob", false)), c(match.Join("carol", false)) {
        match.Settle(60);
        // The role is looked up only after the match has settled. If no peer holds it the pointer
        // stays null, so each test asserts on it before use.
        for (engine::World* w : {&a, &b, &c})
            if (IsMaster(*w)) master = w;
    }
    // Turns seconds into steps of 0.02 s, so Seconds(6.f) runs 300 steps.
    void Seconds(float s) { match.Settle(static_cast<int>(s / 0.02f)); }

    // On the master: stops the loop's creations and makes one bonus of `data` by hand.
    void CreateByHand(const net::Value& data) {
        // The limit stays at zero for the rest of the test, so later counts show only what was
        // made by hand. A test that wants the loop back has to raise max_bonus_count again.
        Match::In(*master, [&] {
            BonusManager* manager = BonusManager::Instance();
            manager->max_bonus_count = 0;
            net::NetworkClient::Current().Instantiate(BonusManager::kBonusTemplate, {0.f, 0.f, 0.f},
                                                      engine::Quaternion::Identity(), data, true);
        });
        match.Settle(20);
    }
    // The world's copy of the only bonus, touched there by that peer's own character.
    static void Touch(engine::World& w) {
        // Calls the trigger handler directly, so neither character nor bonus has to be moved. A
        // failed ASSERT leaves only this lambda and the test carries on after it, so callers check
        // the count themselves.
        Match::In(w, [&] {
            auto bonuses = engine::FindObjectsOfType<Bonus>();
            ASSERT_EQ(bonuses.size(), 1u);
            PlayerManager* own = CharacterOf(net::NetworkClient::Current().LocalActor());
            ASSERT_NE(own, nullptr);
            bonuses.front()->OnTriggerEnter(*own->GetComponent<engine::CapsuleCollider>());
        });
    }
    // Does not check for null: the peer's own character must still exist, even when it is dead.
    static float OwnHp(engine::World& w) {
        return Match::In(w,
                         [] { return CharacterOf(net::NetworkClient::Current().LocalActor())->current_hp; });
    }
    // Writes the field directly, going round the damage and healing methods.
    static void SetOwnHp(engine::World& w, float hp) {
        Match::In(w, [&] { CharacterOf(net::NetworkClient::Current().LocalActor())->current_hp = hp; });
    }

    // Must stay above the references: members are initialised in the order of declaration, and a,
    // b and c come from match.Join.
    Match match;
    engine::World& a;
    engine::World& b;
    engine::World& c;
    engine::World* master = nullptr;
};

TEST_F(BonusNetTest, TheMasterKeepsTheLimitAndPicksUpMakeRoom) {
    ASSERT_NE(master, nullptr);
    // These 800 steps have to be long enough for the loop to reach its limit from an empty map.
    Seconds(16.f);
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(Counted(*w), 3) << w->Config().name;
        EXPECT_EQ(BonusObjects(*w), 3u) << w->Config().name;
    }
    // Three on the map: nothing more however long it runs, nor when the limit drops below them.
    Seconds(6.f);
    EXPECT_EQ(BonusObjects(*master), 3u);
    Match::In(*master, [] { BonusManager::Instance()->max_bonus_count = 2; });
    Seconds(6.f);
    EXPECT_EQ(BonusObjects(*master), 3u);
    // The limit must be back at three before the pickup below. With a limit of two, the two
    // bonuses left would already fill it and the final count of three would not be reached.
    Match::In(*master, [] { BonusManager::Instance()->max_bonus_count = 3; });
    // Each sits on its own point.
    Match::In(*master, [] {
        std::vector<int> points;
        for (Bonus* bonus : engine::FindObjectsOfType<Bonus>()) {
            EXPECT_TRUE(bonus->Valid());
            // Compares each bonus with those gathered before it, so three bonuses give 0 + 1 + 2 =
            // 3 comparisons, which covers every pair.
            for (int p : points)
                EXPECT_NE(p, bonus->spawn_point);
            points.push_back(bonus->spawn_point);
        }
    });
    // One picked up: removed everywhere, and the loop fills the place again.
    Match::In(b, [&] {
        Bonus* bonus = engine::FindObjectsOfType<Bonus>().front();
        PlayerManager* own = CharacterOf(net::NetworkClient::Current().LocalActor());
        bonus->OnTriggerEnter(*own->GetComponent<engine::CapsuleCollider>());
    });
    // Only 0.4 s: long enough for the removal to reach all peers, yet short enough that the loop
    // has not filled the free place. A much longer wait would hide the count of two.
    match.Settle(20);
    for (engine::World* w : {&a, &b, &c})
        EXPECT_EQ(Counted(*w), 2) << w->Config().name;
    Seconds(6.f);
    for (engine::World* w : {&a, &b, &c})
        EXPECT_EQ(Counted(*w), 3) << w->Config().name;
}

TEST_F(BonusNetTest, TwoPlayersTouchingAtOnceBothHealAndTheBonusGoesOnce) {
    ASSERT_NE(master, nullptr);
    Seconds(1.f);
    // Clear the loop's bonuses, then one health pack.
    Match::In(*master, [] {
        for (Bonus* bonus : engine::FindObjectsOfType<Bonus>())
            net::NetworkClient::Current().Destroy(&bonus->gameObject());
    });
    match.Settle(20);
    // The first number is the kind, with 0 for the health pack, and the second is the spawn point.
    CreateByHand(net::Value(net::Array{net::Value(std::int32_t{0}), net::Value(std::int32_t{2})}));
    // Touch needs exactly one bonus in the world. A bonus the loop made before CreateByHand
    // stopped it would also show up here.
    for (engine::World* w : {&a, &b, &c})
        ASSERT_EQ(Counted(*w), 1) << w->Config().name;
    SetOwnHp(a, 80.f);
    SetOwnHp(b, 30.f);
    // The match is not stepped between the touches, so each peer still has its own copy of the
    // bonus and neither knows of the other's pickup.
    Touch(a);
    Touch(b);
    // The second touch by the same peer must add nothing. The pack gives 50, so bob goes from 30
    // to 80; a second helping would take him to the cap of 100 and fail the check below.
    Touch(b);
    EXPECT_FLOAT_EQ(OwnHp(a), 100.f);
    EXPECT_FLOAT_EQ(OwnHp(b), 80.f);
    match.Settle(30);
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(Counted(*w), 0) << w->Config().name;
        EXPECT_EQ(BonusObjects(*w), 0u) << w->Config().name;
    }
    EXPECT_FLOAT_EQ(OwnHp(c), 100.f);
}

TEST_F(BonusNetTest, CreationDataOutOfRangeMakesNoBonus) {
    ASSERT_NE(master, nullptr);
    Match::In(*master, [] {
        for (Bonus* bonus : engine::FindObjectsOfType<Bonus>())
            net::NetworkClient::Current().Destroy(&bonus->gameObject());
    });
    match.Settle(20);
    using net::Array;
    using net::Value;
    // Each entry breaks one condition while the rest is valid: kind too high or negative, point
    // too high or negative, a missing point, a float for the kind, a string instead of an array,
    // and no value.
    const Value bad[] = {
        Value(Array{Value(std::int32_t{5}), Value(std::int32_t{0})}),
        Value(Array{Value(std::int32_t{-1}), Value(std::int32_t{0})}),
        Value(Array{Value(std::int32_t{0}), Value(std::int32_t{6})}),
        Value(Array{Value(std::int32_t{0}), Value(std::int32_t{-1})}),
        Value(Array{Value(std::int32_t{0})}),
        Value(Array{Value(1.5f), Value(std::int32_t{0})}),
        Value("Hp"),
        Value(),
    };
    // One bonus that slipped through would remain to the end, as nothing here picks it up, so a
    // single check after the loop covers all the entries.
    for (const Value& data : bad)
        CreateByHand(data);
    match.Settle(20);
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(Counted(*w), 0) << w->Config().name;
        EXPECT_EQ(BonusObjects(*w), 0u) << w->Config().name;
    }
    // A second bonus on a point already taken is not counted either.
    const Value good(Array{Value(std::int32_t{1}), Value(std::int32_t{3})});
    CreateByHand(good);
    // The same data again: kind 1 on point 3. The object count of one below shows that the
    // rejected copy does not stay in the scene either.
    CreateByHand(good);
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(Counted(*w), 1) << w->Config().name;
        EXPECT_EQ(BonusObjects(*w), 1u) << w->Config().name;
    }
}

TEST_F(BonusNetTest, ADeadCharacterPicksNothingUp) {
    ASSERT_NE(master, nullptr);
    Match::In(*master, [] {
        for (Bonus* bonus : engine::FindObjectsOfType<Bonus>())
            net::NetworkClient::Current().Destroy(&bonus->gameObject());
    });
    match.Settle(20);
    CreateByHand(net::Value(net::Array{net::Value(std::int32_t{0}), net::Value(std::int32_t{1})}));
    // Exactly the full 100, so health ends at 0 and a pickup from this health pack would show as a
    // rise.
    Match::In(a, [] { CharacterOf(net::NetworkClient::Current().LocalActor())->TakeDamage(100.f, "x"); });
    // The dead character must still be in the scene here, because Touch looks it up and uses its
    // collider.
    Touch(a);
    match.Settle(20);
    EXPECT_FLOAT_EQ(OwnHp(a), 0.f);
    for (engine::World* w : {&a, &b, &c})
        EXPECT_EQ(Counted(*w), 1) << w->Config().name;
    Match::In(a, [] { EXPECT_FALSE(engine::FindObjectsOfType<Bonus>().front()->got); });
}

TEST_F(BonusNetTest, OneLoopAtATimeWhileTheMasterRoleComesAndGoes) {
    ASSERT_NE(master, nullptr);
    // Any peer but the master will do, so the test does not depend on who was given the role.
    engine::World& other = master == &a ? b : a;
    const auto loops = [](engine::World& w) {
        return Match::In(w, [] { return BonusManager::Instance()->LoopsStarted(); });
    };
    EXPECT_EQ(loops(*master), 1);
    // Away and back within one interval: the waiting loop carries on, no second one.
    ClaimMaster(match, other);
    ClaimMaster(match, *master);
    EXPECT_EQ(loops(*master), 1);
    // The other peer started its own loop during its short time as master, so the two counts are
    // kept per peer and do not add up in one place.
    EXPECT_EQ(loops(other), 1);
    // Gives the other peer's loop time to wake up, find that it is no longer master and end.
    Seconds(6.f);
    Match::In(other, [] { EXPECT_FALSE(BonusManager::Instance()->LoopRunning()); });
    // The new master continues after the old one's loop has ended.
    ClaimMaster(match, other);
    Seconds(6.f);
    Match::In(*master, [] { EXPECT_FALSE(BonusManager::Instance()->LoopRunning()); });
    Match::In(other, [] { EXPECT_TRUE(BonusManager::Instance()->LoopRunning()); });
    // With both loops having run at some time, the total must still stop at three on every peer.
    Seconds(20.f);
    for (engine::World* w : {&a, &b, &c})
        EXPECT_EQ(Counted(*w), 3) << w->Config().name;
}

}  // namespace
}  // namespace game
