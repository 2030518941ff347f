// The master client's spawner over a loopback room: the room's target, one bot a second with its
// effect at its point, more bots than points, replacements and a hand-over in the middle of a
// batch.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/bots/BotNames.h"
#include "game/bots/EnemySpawner.h"
#include "game/content/ContentParts.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/net/view/RemoteCalls.h"
#include "tests/game/bots/BotsMatch.h"

namespace game::bots_test {
namespace {

using bots::EnemySpawner;

// Copies the positions of the spawner's points in the current world, so callers run it inside
// BotsMatch::In for the peer they mean. Null points are skipped, and without a spawner the list is
// empty.
std::vector<engine::Vector3> SpawnerPoints() {
    std::vector<engine::Vector3> out;
    if (EnemySpawner* spawner = EnemySpawner::Instance())
        for (const auto& p : spawner->_spawnPoints)
            if (p) out.push_back(p->Position());
    return out;
}

// The limit is inclusive. Its default of 5 cm allows for small differences between a spawn point
// and where an object is first seen.
bool Near(const engine::Vector3& a, const engine::Vector3& b, float within = 0.05f) {
    return engine::Vector3::Distance(a, b) <= within;
}

// Where and when each bot and spawn effect first showed up on one peer.
struct Sighting {
    // Seconds since the level loaded, on the clock of the watched peer.
    double time = 0.0;
    engine::Vector3 position;
};
// Both maps are keyed by network view id, so an object seen in many steps is counted once.
struct Watch {
    std::map<std::int32_t, Sighting> bots;
    std::map<std::int32_t, Sighting> effects;

    // Has to run inside the watched peer's world, since the clock, the bots and the scene are all
    // read from the current one. try_emplace keeps the first entry, so a bot that walks away later
    // still has the place and time at which it appeared.
    void Look() {
        const double now = engine::Time::TimeSinceLevelLoad();
        for (engine::GameObject* bot : Bots())
            bots.try_emplace(ViewIdOf(*bot), Sighting{now, bot->transform().Position()});
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
            // Effects are told apart from other root objects by the template name on their network
            // view; roots without a view are passed over.
            const auto* view = root->GetComponent<net::NetworkView>();
            if (view && view->TemplateName() == content::kBotSpawnEffect)
                effects.try_emplace(view->ViewId(), Sighting{now, root->transform().Position()});
        }
    }
};

// Looks after every step, so a first sighting is late by no more than about one step. Looking only
// at the end would lose the spawn positions and miss effects that have already gone.
void RunWatching(BotsMatch& match, engine::World& w, Watch& watch, float seconds) {
    const int steps = static_cast<int>(seconds / kDt);
    for (int i = 0; i < steps; ++i) {
        match.Step();
        BotsMatch::In(w, [&] { watch.Look(); });
    }
}

TEST(SpawnerTest, ThreeBotsOneSecondApartEachWithItsEffectAtItsPoint) {
    BotsMatch match(3);
    engine::World& a = match.Join("a");
    Watch watch;
    RunWatching(match, a, watch, 8.f);
    ASSERT_EQ(watch.bots.size(), 3u);
    ASSERT_EQ(watch.effects.size(), 3u);
    const std::vector<engine::Vector3> points = BotsMatch::In(a, [] { return SpawnerPoints(); });
    std::vector<Sighting> bots, effects;
    for (const auto& [id, s] : watch.bots)
        bots.push_back(s);
    for (const auto& [id, s] : watch.effects)
        effects.push_back(s);
    // The map hands the bots out in order of view id, which need not be the order of their
    // appearance, so they are sorted by time before the gaps are measured.
    std::sort(bots.begin(), bots.end(), [](const Sighting& x, const Sighting& y) { return x.time < y.time; });
    for (std::size_t i = 0; i < bots.size(); ++i) {
        if (i > 0) {
            // Sightings fall on whole steps, so the one-second gap is allowed to be off by 0.05 s.
            EXPECT_NEAR(bots[i].time - bots[i - 1].time, 1.0, 0.05);
        }
        EXPECT_TRUE(
            std::any_of(points.begin(), points.end(), [&](auto& p) { return Near(p, bots[i].position); }));
        // An effect is matched to its bot by place alone; the times of the two are not compared.
        EXPECT_TRUE(std::any_of(effects.begin(), effects.end(),
                                [&](const Sighting& e) { return Near(e.position, bots[i].position); }));
    }
    // Four more seconds would be enough for a fourth bot at one a second, so the count must have
    // stopped at the target.
    RunWatching(match, a, watch, 4.f);
    EXPECT_EQ(BotCount(a), 3);
}

TEST(SpawnerTest, TheRoomsTarget) {
    struct Case {
        const char* name;
        // An empty optional stands for a room without the property, which is a different case from
        // a room that asks for zero.
        std::optional<std::int32_t> bots;
        int expected;
    };
    const Case cases[] = {
        {"none asked", 0, 0},
        {"below zero", -4, 0},
        {"no property: the default", std::nullopt, EnemySpawner::kDefaultBots},
        {"the lobby's most", 10, 10},
        {"above the cap", 50, EnemySpawner::kMaxBots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new match for each case, so bots from the case before cannot add to the count.
        BotsMatch match(c.bots);
        engine::World& a = match.Join("a");
        // At one bot a second this leaves some slack: a target of 10 gets 3 + 12 = 15 s, and a
        // target of 0 still gets 3 s in which a wrong bot could appear.
        match.RunSeconds(3.f + 1.2f * static_cast<float>(c.expected));
        EXPECT_EQ(BotCount(a), c.expected);
        // The second look catches a spawner that reaches the target and then carries on.
        match.RunSeconds(3.f);
        EXPECT_EQ(BotCount(a), c.expected);
    }
}

TEST(SpawnerTest, MoreMissingBotsThanPointsUseEveryPointFirst) {
    BotsMatch match(8);
    engine::World& a = match.Join("a");
    Watch watch;
    RunWatching(match, a, watch, 13.f);
    const std::vector<engine::Vector3> points = BotsMatch::In(a, [] { return SpawnerPoints(); });
    // Eight bots on six points is what makes points repeat; with a different number of points the
    // checks below would lose their meaning.
    ASSERT_EQ(points.size(), 6u);
    ASSERT_EQ(watch.bots.size(), 8u);
    std::vector<Sighting> bots;
    for (const auto& [id, s] : watch.bots)
        bots.push_back(s);
    std::sort(bots.begin(), bots.end(), [](const Sighting& x, const Sighting& y) { return x.time < y.time; });
    std::set<std::size_t> firstSix;
    for (std::size_t i = 0; i < bots.size(); ++i) {
        // One past the last index means that no point has matched, and the assertion after the
        // search relies on it.
        std::size_t at = points.size();
        for (std::size_t p = 0; p < points.size(); ++p)
            if (Near(points[p], bots[i].position)) at = p;
        ASSERT_LT(at, points.size()) << "bot " << i << " is at no spawn point";
        // The set drops duplicates, so a point used twice among the first six bots leaves it with
        // five entries at most and fails the final check.
        if (i < points.size()) firstSix.insert(at);
    }
    EXPECT_EQ(firstSix.size(), points.size());
}

TEST(SpawnerTest, ARemovedBotIsReplacedWithinAboutTwoSeconds) {
    BotsMatch match(2);
    engine::World& a = match.Join("a");
    ASSERT_TRUE(match.RunUntil([&] { return BotCount(a) == 2; }));
    match.RunSeconds(1.f);
    // The id is returned instead of the pointer, because the bot is about to be destroyed and can
    // then only be looked up by id.
    const std::int32_t victim = BotsMatch::In(a, [] {
        engine::GameObject* bot = Bots().front();
        bot->GetComponent<bots::BotHealth>()->ApplyDamage(1000.f);
        return ViewIdOf(*bot);
    });
    // Waits until the object is gone, not merely dead: the time to the replacement is measured
    // from its removal.
    ASSERT_TRUE(match.RunUntil([&] { return BotsMatch::In(a, [&] { return BotById(victim) == nullptr; }); }));
    double removedAt = BotsMatch::In(a, [] { return engine::Time::TimeSinceLevelLoad(); });
    ASSERT_TRUE(match.RunUntil([&] { return BotCount(a) == 2; }, 200));
    const double replacedAt = BotsMatch::In(a, [] { return engine::Time::TimeSinceLevelLoad(); });
    // Two seconds, with a tenth of a second to spare.
    EXPECT_LE(replacedAt - removedAt, 2.1);
}

TEST(SpawnerTest, AHandOverInTheMiddleOfABatchNeverOvershootsTheTarget) {
    BotsMatch match(6);
    engine::World& a = match.Join("a");
    engine::World& b = match.Join("b");
    // The test asks which peer is the master rather than relying on the order in which they
    // joined.
    engine::World* master = IsMaster(a) ? &a : &b;
    engine::World* other = master == &a ? &b : &a;
    // With two of six bots made, the batch is under way and the hand-over falls in its middle.
    ASSERT_TRUE(match.RunUntil([&] { return BotCount(*master) == 2; }));
    // The other peer takes the role while the master's batch still has bots to make.
    BotsMatch::In(*other, [] {
        net::NetworkClient& net = net::NetworkClient::Current();
        // Called in the other peer's world, so the local actor named as the new master is that
        // peer itself.
        net.Client().SetMasterClient(net.LocalActor());
    });
    // The bots may shoot a master dead, which passes the role on again; no count may overshoot
    // whoever holds it.
    int most = 0;
    bool handedOver = false;
    for (int i = 0; i < static_cast<int>(14.f / kDt); ++i) {
        match.Step();
        // The highest count on either peer is kept from every step, since an overshoot that is
        // corrected later would not show in the final counts.
        most = std::max({most, BotCount(a), BotCount(b)});
        // Remembers that the peer held the role at some time, because it may have lost it again by
        // the end of the run.
        handedOver = handedOver || IsMaster(*other);
    }
    EXPECT_TRUE(handedOver);
    EXPECT_LE(most, 6);
    // Both peers have to arrive at the same full count, so bots made before and after the
    // hand-over exist on each.
    EXPECT_EQ(BotCount(a), 6);
    EXPECT_EQ(BotCount(b), 6);
}

TEST(SpawnerTest, TheSpawnerAndTheKitsLocalOperationsAreNotReachable) {
    BotsMatch match(0);
    engine::World& a = match.Join("a");
    BotsMatch::In(a, [] {
        // These names must be missing from the remote call registry, so another peer cannot invoke
        // them by name.
        for (const char* name : {bots::names::kSpawnEnemy, bots::names::kIEStartSpawn,
                                 bots::names::kRespawnEnemy, bots::names::kOnDead, bots::names::kOnTakenHit})
            EXPECT_FALSE(net::RemoteCalls::IsRegistered(name)) << name;
        // The second list shows that the lookup does find registered names; without it the checks
        // above would also pass on an empty registry.
        for (const char* name : {bots::names::kTakeDamage, bots::names::kDestroyEnemy,
                                 bots::names::kInputFire, bots::names::kSetAlive})
            EXPECT_TRUE(net::RemoteCalls::IsRegistered(name)) << name;
    });
}

TEST(SpawnerTest, ASecondStartWhileABatchRunsIsIgnored) {
    BotsMatch match(3);
    engine::World& a = match.Join("a");
    ASSERT_TRUE(match.RunUntil([&] { return BotCount(a) == 1; }));
    BotsMatch::In(a, [] {
        EnemySpawner* spawner = EnemySpawner::Instance();
        // Makes sure that the first batch is still running, since the call below only tests
        // something while it is.
        ASSERT_TRUE(spawner->IsSpawning());
        spawner->SpawnEnemy();
    });
    // Half a second is less than the gap between two bots, so a bot made at once by the second
    // call would show up as a count of two.
    match.RunSeconds(0.5f);
    EXPECT_EQ(BotCount(a), 1);
    // Long enough for the first batch to finish, and for a second one to push the count past
    // three.
    match.RunSeconds(6.f);
    EXPECT_EQ(BotCount(a), 3);
}

}  // namespace
}  // namespace game::bots_test
