// A bot's life over a loopback room: damage and its checks, death and removal on every peer, a
// joiner during the removal, the bots' shots at players, and the target choice.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/bots/BotCalls.h"
#include "game/bots/BotNames.h"
#include "game/bots/SearchPlayers.h"
#include "game/combat/HPCanvas.h"
#include "game/common/PlayerProperties.h"
#include "game/content/ContentParts.h"
#include "platform/aikit/character/Actor.h"
#include "platform/aikit/character/AiFire.h"
#include "platform/aikit/character/FighterBrain.h"
#include "platform/aikit/character/Grenade.h"
#include "platform/aikit/character/GrenadeThrower.h"
#include "platform/aikit/character/Gun.h"
#include "platform/aikit/character/Motor.h"
#include "platform/engine/core/Transform.h"
#include "tests/game/bots/BotsMatch.h"

namespace game::bots_test {
namespace {

using bots::BotHealth;

// Makes a soldier (100 health) on the master at `at`; returns its view id.
std::int32_t MakeSoldier(engine::World& master, const engine::Vector3& at) {
    // The lambda returns a value, which rules out ASSERT_NE, so a failed spawn is recorded and 0
    // is returned as the id.
    return BotsMatch::In(master, [&] {
        engine::GameObject* bot = GameManager::Instance()->SpawnMasterEnemy(content::kBotSoldier, at);
        EXPECT_NE(bot, nullptr);
        return bot ? ViewIdOf(*bot) : 0;
    });
}

// The master client, once the last joiner's claim of the role has gone through.
engine::World& MasterOf(BotsMatch& match) {
    // The role moves to the newest peer, so tests ask here for the master instead of taking the
    // room's creator. The extra 0.2 s gives the other peers time to hear of the change.
    engine::World& last = *match.worlds.back();
    EXPECT_TRUE(match.RunUntil([&] { return IsMaster(last); }));
    match.RunSeconds(0.2f);
    return last;
}

// Sends "TakeDamage"(amount) to all on the bot's view from peer `w`.
void Hit(engine::World& w, std::int32_t bot, float amount) {
    // The call is sent from w's own client to all peers, the sender included. ASSERT_NE leaves
    // only the lambda, so the test goes on after a missing bot.
    BotsMatch::In(w, [&] {
        engine::GameObject* o = BotById(bot);
        ASSERT_NE(o, nullptr);
        bots::SendToAll(*o->GetComponent<net::NetworkView>(), bots::names::kTakeDamage,
                        net::msg::RpcTarget::All, amount);
    });
}

// A missing bot reads as -1, which keeps it apart from a dead one at 0.
float HealthOn(engine::World& w, std::int32_t bot) {
    return BotsMatch::In(w, [&] {
        engine::GameObject* o = BotById(bot);
        return o ? o->GetComponent<aikit::CharacterHealth>()->Health() : -1.f;
    });
}

// Keeps the bot from fighting on its own, on every copy (its controller's mind included).
void Disarm(BotsMatch& match, std::int32_t bot) {
    // Only the peers present now are covered, and a world without the bot is skipped silently. A
    // peer that joins later gets a fresh copy and needs another call.
    for (auto& w : match.worlds)
        BotsMatch::In(*w, [&] {
            if (engine::GameObject* o = BotById(bot)) {
                o->GetComponent<aikit::FighterBrain>()->SetEnabled(false);
                o->GetComponent<aikit::AiFire>()->SetEnabled(false);
            }
        });
}

// A soldier 20 m out made by `maker`, disarmed on every copy once it is there; its view id.
std::int32_t MakeDisarmedSoldier(BotsMatch& match, engine::World& maker) {
    const std::int32_t id = MakeSoldier(maker, {0.f, 0.f, 20.f});
    // Gives the spawn time to reach the other peers, since Disarm passes over a world that has no
    // copy yet.
    match.RunSeconds(0.5f);
    Disarm(match, id);
    return id;
}

// Two peers and a soldier 20 m out that the master client made, disarmed on every copy.
struct TwoPeersAndABot {
    // Members are initialised in the order declared: both peers must have joined before the master
    // is looked up, and the bot is made last by that master. Reordering them would use references
    // not yet bound.
    BotsMatch match{0};
    engine::World& a = match.Join("a");
    engine::World& b = match.Join("b");
    engine::World& master = MasterOf(match);
    engine::World& other = &master == &a ? b : a;
    const std::int32_t bot = Place();

    std::int32_t Place() { return MakeDisarmedSoldier(match, master); }
};

TEST(BotLifeTest, DamageThatIsNotANumberNegativeOrOnADeadBotIsIgnored) {
    TwoPeersAndABot room;
    // The binding has to name all six members in their declared order, so a member added to the
    // struct changes each test that unpacks it.
    auto& [match, a, b, master, other, bot] = room;
    // 1e9 is an ordinary finite number, so refusing it takes an upper limit on damage and not just
    // a check for NaN and infinity.
    const float refused[] = {std::numeric_limits<float>::quiet_NaN(), -5.f,
                             std::numeric_limits<float>::infinity(), 1e9f};
    for (float amount : refused) {
        SCOPED_TRACE(amount);
        Hit(b, bot, amount);
        match.RunSeconds(0.2f);
        EXPECT_FLOAT_EQ(HealthOn(a, bot), 100.f);
        EXPECT_FLOAT_EQ(HealthOn(b, bot), 100.f);
    }
    int deaths = 0;
    // The bot dies on both peers but one death is expected below, so this listener has to hear
    // only the world it was added in.
    BotsMatch::In(a, [&] {
        aikit::CharacterHealth::AnyCharacterDied().Add([&deaths](aikit::CharacterHealth&) { ++deaths; });
    });
    Hit(b, bot, 100.f);
    match.RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(HealthOn(a, bot), 0.f);
    // A hit on the dead bot must neither move its health from 0 nor raise the death event again,
    // which the count of 1 shows.
    Hit(b, bot, 30.f);
    match.RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(HealthOn(a, bot), 0.f);
    EXPECT_EQ(deaths, 1);
}

TEST(BotLifeTest, AHealthSyncCountsOnlyFromTheBotsControllerAndOnlyDownwards) {
    TwoPeersAndABot room;
    auto& [match, a, b, master, other, bot] = room;
    const auto sync = [&](engine::World& from, float health) {
        BotsMatch::In(from, [&] {
            if (engine::GameObject* o = BotById(bot))
                bots::SendToAll(*o->GetComponent<net::NetworkView>(), bots::names::kSyncHealth,
                                net::msg::RpcTarget::All, health);
        });
        match.RunSeconds(0.2f);
    };
    sync(other, 5.f);  // not the controller: the controller's copy keeps its health
    EXPECT_FLOAT_EQ(HealthOn(master, bot), 100.f);
    // What the sender's own copy does with its 5 is left open; the value is only the baseline for
    // the next check. Had the NaN been taken, the comparison would fail, as NaN equals nothing.
    const float forgerSees = HealthOn(other, bot);
    sync(master, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(HealthOn(other, bot), forgerSees);
    // 3 is below both 100 and 5, so it lowers the other copy whichever of the two that copy held.
    sync(master, 3.f);
    EXPECT_FLOAT_EQ(HealthOn(other, bot), 3.f);
    sync(master, 90.f);  // hits only ever lower it
    EXPECT_FLOAT_EQ(HealthOn(other, bot), 3.f);
}

TEST(BotLifeTest, AHundredHealthBotHitBySixtyTwiceDiesOnEveryPeerAndIsDestroyedOnce) {
    BotsMatch match(0);
    engine::World& a = match.Join("a");
    engine::World& b = match.Join("b");
    engine::World& c = match.Join("c");
    const std::int32_t bot = MakeDisarmedSoldier(match, MasterOf(match));
    std::map<engine::World*, int> removals;
    for (engine::World* w : {&a, &b, &c})
        BotsMatch::In(*w, [&] {
            engine::GameObject* o = BotById(bot);
            ASSERT_NE(o, nullptr);
            // w is captured by value because the loop variable changes, while the map is shared. A
            // world whose event never fires has no entry and reads as 0 in the last check, which
            // then fails.
            o->GetComponent<BotHealth>()->Died.Add([&removals, w] { ++removals[w]; });
        });
    // The two hits come from different peers: 100 - 60 leaves 40 on all three copies, and the
    // second 60 is more than what remains.
    Hit(b, bot, 60.f);
    match.RunSeconds(0.2f);
    for (engine::World* w : {&a, &b, &c})
        EXPECT_FLOAT_EQ(HealthOn(*w, bot), 40.f) << w->Config().name;
    Hit(c, bot, 60.f);
    match.RunSeconds(0.2f);
    // Looked at 0.2 s after the fatal hit, while the object still exists; health, motor and actor
    // must each know of the death by then.
    for (engine::World* w : {&a, &b, &c})
        BotsMatch::In(*w, [&] {
            engine::GameObject* o = BotById(bot);
            ASSERT_NE(o, nullptr);
            EXPECT_TRUE(o->GetComponent<aikit::CharacterHealth>()->IsDead());
            EXPECT_TRUE(o->GetComponent<aikit::Motor>()->IsDead());
            EXPECT_FALSE(o->GetComponent<aikit::Actor>()->IsAlive());
        });
    // Two seconds outlast the delay of about one second between death and removal.
    match.RunSeconds(2.f);
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(BotsMatch::In(*w, [&] { return BotById(bot); }), nullptr) << w->Config().name;
        EXPECT_EQ(removals[w], 1) << w->Config().name;
    }
}

TEST(BotLifeTest, ABotDestroyedBeforeItsRemovalCallSendsNone) {
    TwoPeersAndABot room;
    auto& [match, a, b, master, other, bot] = room;
    Hit(other, bot, 100.f);
    match.RunSeconds(0.2f);
    // The master takes it away before the second is up; a late "DestroyEnemy" would reach peers
    // that no longer have the view (and be dropped there).
    BotsMatch::In(master, [&] { net::NetworkClient::Current().Destroy(BotById(bot)); });
    // Lets the destruction reach both peers before the baseline is taken, so calls dropped up to
    // this point do not count.
    match.RunSeconds(0.2f);
    const auto dropped = [](engine::World& w) {
        return BotsMatch::In(w, [] { return net::NetworkClient::Current().Stats().callsDropped; });
    };
    const std::uint64_t before = dropped(a) + dropped(b);
    // Brings the time since the hit to 1.9 s, past the moment when the removal call would have
    // gone out. A call for the vanished view would raise the dropped count on a peer.
    match.RunSeconds(1.5f);
    EXPECT_EQ(dropped(a) + dropped(b), before);
}

TEST(BotLifeTest, APeerJoiningBetweenDeathAndRemovalSeesTheRemoval) {
    BotsMatch match(0);
    engine::World& a = match.Join("a");
    const std::int32_t bot = MakeDisarmedSoldier(match, a);
    Hit(a, bot, 100.f);
    // One step only, because the whole join has to fit into the short time between death and
    // removal.
    match.Step();
    engine::World& late = match.Join("late");
    const bool sawIt = BotsMatch::In(late, [&] { return BotById(bot) != nullptr; });
    EXPECT_TRUE(sawIt) << "the join took longer than the removal";
    // The owner's buffered "SetAlive" and health told the late copy.
    BotsMatch::In(late, [&] {
        // A missing copy has already failed the expectation above, so it is only guarded against
        // here.
        if (engine::GameObject* o = BotById(bot)) {
            EXPECT_FALSE(o->GetComponent<aikit::Actor>()->IsAlive());
        }
    });
    // Both peers are awaited: the newcomer must not be left with a body, and the peer that made
    // the bot must still finish the removal although someone joined midway.
    EXPECT_TRUE(
        match.RunUntil([&] { return BotsMatch::In(late, [&] { return BotById(bot) == nullptr; }); }, 200));
    EXPECT_TRUE(
        match.RunUntil([&] { return BotsMatch::In(a, [&] { return BotById(bot) == nullptr; }); }, 200));
}

TEST(BotLifeTest, APeerJoiningAfterTheBotWasHurtSeesItsHealthAndTheNextHitCountsOnce) {
    BotsMatch match(0);
    engine::World& a = match.Join("a");
    const std::int32_t bot = MakeDisarmedSoldier(match, a);
    Hit(a, bot, 60.f);
    match.RunSeconds(0.3f);
    engine::World& late = match.Join("late");
    // The newcomer's copy was created after the first Disarm, so its mind and gun are still
    // switched on.
    Disarm(match, bot);
    match.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(HealthOn(late, bot), 40.f);
    BotsMatch::In(late, [&] {
        if (engine::GameObject* o = BotById(bot)) {
            // 40 of 100 health is a fill of 0.4. The target is read, so the check does not depend
            // on how far a drawn bar has moved.
            EXPECT_NEAR(o->GetComponent<BotHealth>()->_hpCanvas->TargetFill(), 0.4f, 1e-4f);
        }
    });
    // 40 - 30 leaves 10 on both peers; a hit counted twice, or a newcomer starting from 100, would
    // give another number.
    Hit(late, bot, 30.f);
    match.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(HealthOn(a, bot), 10.f);
    EXPECT_FLOAT_EQ(HealthOn(late, bot), 10.f);
}

TEST(BotLifeTest, InAThreePeerRoomOneBotShotDamagesAPlayerOnceAndCreditsNobody) {
    BotsMatch match(0);
    match.Join("a");
    engine::World& b = match.Join("b");
    engine::World& c = match.Join("c");
    engine::World& master = MasterOf(match);
    // The victim is never on the master's peer, so the damage has to cross the network from the
    // bot's controller to the player's owner.
    engine::World& victimPeer = &master == &c ? b : c;
    const std::int32_t victimActor = ActorOf(victimPeer);
    // The victim stands still; the bot stands 4 m in front of it, facing it, its gun in line.
    const engine::Vector3 feet =
        BotsMatch::In(victimPeer, [] { return GameManager::Instance()->player->transform().Position(); });
    const std::int32_t bot = MakeSoldier(master, feet + engine::Vector3{-0.22f, 0.f, -4.f});
    match.RunSeconds(1.f);
    Disarm(match, bot);
    BotsMatch::In(master, [&] {
        // Until it was disarmed the bot could walk or turn, so it is put back in place; the second
        // that follows lets the other copies catch up.
        BotById(bot)->transform().SetPositionAndRotation(feet + engine::Vector3{-0.22f, 0.f, -4.f},
                                                         engine::Quaternion::Identity());
    });
    match.RunSeconds(1.f);
    const float before = BotsMatch::In(victimPeer, [] {
        auto* life = GameManager::Instance()->player->GetComponent<PlayerManager>();
        // With 5 health one shot of 6 leaves -1 and kills, while a second hit would leave -7. One
        // number thus tells both that the shot landed and that it landed once.
        life->current_hp = 5.f;
        return life->current_hp;
    });
    int firedOn = 0;
    for (auto& w : match.worlds)
        BotsMatch::In(*w, [&] {
            // The counter is shared by the three worlds, so one shot shown on each copy gives 3.
            BotById(bot)->GetComponentInChildren<aikit::Gun>()->Fired.Add([&firedOn] { ++firedOn; });
        });
    // Only the master's copy is told to fire; the other two must learn of the shot over the
    // network.
    BotsMatch::In(master, [&] { BotById(bot)->GetComponent<aikit::Motor>()->RequestFire(); });
    match.RunSeconds(0.5f);
    EXPECT_EQ(firedOn, 3) << "every copy shows the shot";
    BotsMatch::In(victimPeer, [&] {
        auto* life = GameManager::Instance()->player->GetComponent<PlayerManager>();
        EXPECT_FLOAT_EQ(life->current_hp, before - 6.f) << "one shot, one hit";
        EXPECT_TRUE(life->death);
    });
    // Kills and deaths are read in every world, so the scores get time to travel first.
    match.RunSeconds(0.5f);
    for (auto& w : match.worlds)
        BotsMatch::In(*w, [&] {
            // No player, the master's included, may gain a kill from a bot's shot, while the
            // victim's death still counts once everywhere.
            for (const net::Player& p : net::NetworkClient::Current().Client().Players())
                EXPECT_EQ(PlayerProperties::GetKills(p.actor), 0) << w->Config().name << " " << p.nickname;
            EXPECT_EQ(PlayerProperties::GetDeaths(victimActor), 1);
        });
}

TEST(BotLifeTest, ABotsGrenadeFliesOnEveryPeerAndOnlyTheControllersBurstDamages) {
    BotsMatch match(0);
    match.Join("a");
    engine::World& b = match.Join("b");
    engine::World& c = match.Join("c");
    engine::World& master = MasterOf(match);
    engine::World& victimPeer = &master == &c ? b : c;
    const engine::Vector3 feet =
        BotsMatch::In(victimPeer, [] { return GameManager::Instance()->player->transform().Position(); });
    // Out of reach until disarmed, so that its mind throws nothing of its own.
    const std::int32_t bot = MakeSoldier(master, feet + engine::Vector3{0.f, 0.f, -60.f});
    match.RunSeconds(1.f);
    Disarm(match, bot);
    BotsMatch::In(master, [&] {
        BotById(bot)->transform().SetPositionAndRotation(feet + engine::Vector3{0.f, 0.f, -10.f},
                                                         engine::Quaternion::Identity());
    });
    match.RunSeconds(1.f);
    int thrown = 0;
    float reported = 0.f;  // what the controller's burst did to the victim
    for (auto& w : match.worlds)
        BotsMatch::In(*w, [&, isMaster = w.get() == &master] {
            auto* hand = BotById(bot)->GetComponent<aikit::GrenadeThrower>();
            ASSERT_NE(hand, nullptr);
            hand->Thrown.Add([&thrown, &reported, isMaster](aikit::Grenade& g) {
                ++thrown;
                // Throws are counted on all peers, but burst damage is noted only on the
                // controller's, the one expected to hurt.
                if (!isMaster) return;
                g.ObjectReached.Add([&reported](const aikit::GrenadeHit& hit) {
                    // The object hit may be a child of the player, so the search goes up through
                    // its parents. Damage is summed in case the burst reports the player more than
                    // once.
                    if (hit.object->GetComponentInParent<PlayerManager>()) reported += hit.damage;
                });
            });
        });
    const bool agreed = BotsMatch::In(master, [&] {
        // The throw can be refused, and nothing below means anything without it, hence the
        // assertion on the answer.
        return BotById(bot)->GetComponent<aikit::GrenadeThrower>()->RequestThrowAt(feet);
    });
    ASSERT_TRUE(agreed);
    match.RunSeconds(0.5f);
    EXPECT_EQ(thrown, 3) << "every copy shows the throw";
    match.RunSeconds(3.f);
    // Without this a burst that missed would pass the next check, with 100 health left and 0
    // reported.
    ASSERT_GT(reported, 0.f) << "the burst reached the victim";
    BotsMatch::In(victimPeer, [&] {
        auto* life = GameManager::Instance()->player->GetComponent<PlayerManager>();
        // If the controller reported 30, the victim must have 70; damage from the other peers'
        // bursts as well would leave less.
        EXPECT_NEAR(life->current_hp, 100.f - reported, 1e-3f) << "one burst, one hit";
    });
}

TEST(BotLifeTest, TheBotTargetsTheNearestLivingPlayerAndMovesOnWhenItDies) {
    BotsMatch match(0);
    engine::World& a = match.Join("a");
    engine::World& b = match.Join("b");
    engine::World& master = MasterOf(match);
    const engine::Vector3 origin{-20.f, 0.f, 30.f};
    BotsMatch::In(a, [&] {
        // Player a stands 5 m from the bot's place and b 10 m, so a is the nearer until it dies.
        GameManager::Instance()->player->transform().SetPosition(origin + engine::Vector3{5, 0, 0});
    });
    BotsMatch::In(b, [&] {
        GameManager::Instance()->player->transform().SetPosition(origin + engine::Vector3{0, 0, -10});
    });
    match.RunSeconds(1.f);
    const std::int32_t bot = MakeSoldier(master, origin);
    match.RunSeconds(0.2f);
    Disarm(match, bot);
    // Gives the actor number of the target's owner, or 0 without a target, so that players can be
    // compared across worlds.
    const auto targetOn = [&](engine::World& w) {
        return BotsMatch::In(w, [&]() -> std::int32_t {
            auto* search = BotById(bot)->GetComponent<bots::SearchPlayers>();
            if (!search->_currentTarget) return 0;
            return search->_currentTarget->GetComponent<net::NetworkView>()->Owner();
        });
    };
    // The target is not expected at once; the wait leaves the search time to run, here and again
    // after the death.
    match.RunSeconds(1.1f);
    EXPECT_EQ(targetOn(master), ActorOf(a));
    BotsMatch::In(master, [&] {
        // The brain is switched off by Disarm, yet the threat it holds must name the same player
        // as the search.
        const aikit::Threat* threat = BotById(bot)->GetComponent<aikit::FighterBrain>()->CurrentThreat();
        ASSERT_NE(threat, nullptr);
        EXPECT_EQ(threat->actor->GetComponent<net::NetworkView>()->Owner(), ActorOf(a));
    });
    // 500 is far more than a full 100 health, so a surely dies and b, though farther away, is the
    // one left to choose.
    BotsMatch::In(
        a, [] { GameManager::Instance()->player->GetComponent<PlayerManager>()->TakeDamage(500.f, "x"); });
    match.RunSeconds(1.1f);
    EXPECT_EQ(targetOn(master), ActorOf(b));
}

}  // namespace
}  // namespace game::bots_test
