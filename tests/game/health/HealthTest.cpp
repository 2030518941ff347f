// Health, damage, death and healing of one character on its own (no room: the local copy is the
// owner), built from the real character template.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/combat/HPCanvas.h"
#include "game/combat/PlayerManager.h"
#include "game/content/Content.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {
namespace {

// Drives a single character in a world without a network and checks the arithmetic of its health.
// The fixture builds the character from its template and records what it reports: deaths counts
// OnDead, and changes keeps the values passed to OnChangeHP in order. Tests call the damage and
// healing methods directly and compare health, the death state and these records. World ticks are
// needed only where something runs over time, such as the bar's animation or the removal of an
// object.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class HealthTest : public ::testing::Test {
protected:
    // The world comes first, then its scope, then the registered content, since the template is
    // looked up by name. Settings are not persistent, so a damage cap stored by one test does not
    // reach the next.
    HealthTest() : world({.name = "health", .persistentSettings = false}), scope(world) {
        RegisterContent();
        character =
            engine::Templates::Instantiate("MyPlayer", {0.f, 0.f, 0.f}, engine::Quaternion::Identity());
        life = character->GetComponent<PlayerManager>();
        animator = character->GetComponent<engine::Animator>();
        life->OnDead.Add([this] { ++deaths; });
        life->OnChangeHP.Add([this](float hp) { changes.push_back(hp); });
        // The listeners are attached before this first tick. Tests that compare the whole list of
        // changes rely on the start reporting nothing.
        world.Tick(0.02f);
    }

    // Declared before the scope that refers to it, so it is built first and destroyed last.
    engine::World world;
    engine::WorldScope scope;
    engine::GameObject* character = nullptr;
    PlayerManager* life = nullptr;
    engine::Animator* animator = nullptr;
    int deaths = 0;
    std::vector<float> changes;
};

TEST_F(HealthTest, DamageSequences) {
    struct Case {
        const char* name;
        std::vector<float> hits;  // in one frame
        float hp;
        bool dead;
    };
    const Case cases[] = {
        {"exactly lethal", {100.f}, 0.f, true},
        {"overkill keeps falling", {150.f}, -50.f, true},
        {"lethal in two steps", {60.f, 40.f}, 0.f, true},
        {"two lethal hits", {100.f, 100.f}, -100.f, true},
        {"a fraction left", {99.1f}, 100.f - 99.1f, false},
    };
    // Each case gets a fresh character, because health and death carry over from one hit to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* copy = engine::Templates::Instantiate("MyPlayer");
        auto* pm = copy->GetComponent<PlayerManager>();
        int died = 0;
        pm->OnDead.Add([&died] { ++died; });
        world.Tick(0.02f);
        // No tick between the hits, so they fall in one frame. For two hits of 100, health goes
        // 100, 0, -100, and the death is still raised once.
        for (float hit : c.hits)
            pm->TakeDamage(hit, "shooter");
        EXPECT_FLOAT_EQ(pm->current_hp, c.hp);
        EXPECT_EQ(pm->death, c.dead);
        EXPECT_EQ(died, c.dead ? 1 : 0);
        EXPECT_EQ(pm->_deadCount, c.dead ? 1 : 0);
        engine::Destroy(copy);
        // Lets the destroyed copy go before the next case creates its own.
        world.Tick(0.02f);
    }
}

TEST_F(HealthTest, DeathSetsTheAnimatorAndLaterHitsOnlyLowerHealth) {
    life->TakeDamage(100.f, "shooter");
    EXPECT_TRUE(animator->GetBool("death"));
    EXPECT_TRUE(life->IsDead());
    life->TakeDamage(30.f, "shooter");
    // 0 - 30 = -30: health keeps falling after death, so a negative value is normal and must not
    // be taken for an error.
    EXPECT_FLOAT_EQ(life->current_hp, -30.f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(life->_deadCount, 1);
    // Every hit raises the change, the dead one too.
    EXPECT_EQ(changes, (std::vector<float>{0.f, -30.f}));
}

TEST_F(HealthTest, AmountsThatAreNotAHitChangeNothing) {
    // With the cap at 200, the 200.5 below lies just above it and the final hit of 200 exactly on
    // it.
    engine::Settings::Store().SetFloat(PlayerManager::kDamageCapKey, 200.f);
    for (float amount : {kNaN, kInf, -kInf, -15.f, 0.f, -0.f, 200.5f, 1e30f}) {
        SCOPED_TRACE(amount);
        life->RpcTakeDamage(amount, "forger", net::RpcInfo{});
        EXPECT_FLOAT_EQ(life->current_hp, 100.f);
        EXPECT_FALSE(animator->IsTriggerSet("Damaged"));
    }
    // The finite amounts above the cap are left out here: a remote hit above the cap is refused,
    // while a local one is cut down to the cap.
    for (float amount : {kNaN, kInf, -kInf, -15.f, 0.f}) {
        life->TakeDamage(amount, "local");
        EXPECT_FLOAT_EQ(life->current_hp, 100.f);
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(deaths, 0);
    // The cap itself is a hit.
    life->RpcTakeDamage(200.f, "x", net::RpcInfo{});
    // 100 - 200 = -100, so the limit is inclusive.
    EXPECT_FLOAT_EQ(life->current_hp, -100.f);
    EXPECT_EQ(deaths, 1);
}

TEST_F(HealthTest, TheCapComesFromTheSettingsAndFallsBackToTheDefault) {
    EXPECT_FLOAT_EQ(PlayerManager::DamageCap(), PlayerManager::kDefaultDamageCap);
    // None of these can serve as a cap: zero or less would stop every hit, and NaN or infinity
    // would give no usable limit.
    for (float stored : {kNaN, -3.f, 0.f, kInf}) {
        engine::Settings::Store().SetFloat(PlayerManager::kDamageCapKey, stored);
        EXPECT_FLOAT_EQ(PlayerManager::DamageCap(), PlayerManager::kDefaultDamageCap) << stored;
    }
    engine::Settings::Store().SetFloat(PlayerManager::kDamageCapKey, 30.f);
    // A local hit above the cap (a big explosion) counts as the cap.
    life->TakeDamage(1e9f, PlayerManager::kExplosionKiller);
    // The hit of 1e9 is reduced to 30, and 100 - 30 = 70.
    EXPECT_FLOAT_EQ(life->current_hp, 70.f);
}

TEST_F(HealthTest, HealthTextIsTruncatedTowardZeroWithoutOverflow) {
    // Truncation differs from rounding down below zero: -15.7 gives -15 and not -16, and -0.5
    // gives 0 without a minus sign.
    const struct {
        float hp;
        const char* text;
    } cases[] = {
        {100.f, "100"},  {0.9f, "0"},    {-0.5f, "0"}, {-15.f, "-15"},
        {-15.7f, "-15"}, {99.99f, "99"}, {kNaN, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerManager::HpText(c.hp), c.text) << c.hp;
    // Converting a float outside the range of int is undefined in C++, so the value has to be
    // clamped before the conversion.
    EXPECT_EQ(PlayerManager::HpText(1e30f), std::to_string(INT_MAX));
    EXPECT_EQ(PlayerManager::HpText(kInf), std::to_string(INT_MAX));
    EXPECT_EQ(PlayerManager::HpText(-1e30f), std::to_string(INT_MIN));
    EXPECT_EQ(PlayerManager::HpText(-kInf), std::to_string(INT_MIN));
    // The largest float below 2^31, as floats of this size are 128 apart. It fits in an int and
    // must be printed exactly, not clamped to INT_MAX.
    EXPECT_EQ(PlayerManager::HpText(2147483520.f), "2147483520");
}

TEST_F(HealthTest, NinetyNinePointOneDamageLeavesTheCharacterAliveShowingZero) {
    // Leaves about 0.9. Death is decided on the float and not on the text, so the display can read
    // 0 while the character lives.
    life->TakeDamage(99.1f, "shooter");
    EXPECT_FALSE(life->death);
    EXPECT_EQ(PlayerManager::HpText(life->current_hp), "0");
}

TEST_F(HealthTest, HealingIsCappedAtOneHundredAndAlwaysReported) {
    // The sum is held between 0 and 100: 95 + 10 = 105 becomes 100, and 30 - 200 = -170 becomes 0.
    const struct {
        float from;
        float add;
        float to;
    } cases[] = {
        {95.f, 10.f, 100.f}, {100.f, 10.f, 100.f}, {80.f, 50.f, 100.f},
        {30.f, 20.f, 50.f},  {30.f, -200.f, 0.f},
    };
    for (const auto& c : cases) {
        life->current_hp = c.from;
        changes.clear();
        life->AddHp(c.add);
        EXPECT_FLOAT_EQ(life->current_hp, c.to) << c.from << " + " << c.add;
        // Exactly one report per call, carrying the limited value, even for 100 + 10 where health
        // does not change.
        EXPECT_EQ(changes, std::vector<float>{c.to});
    }
    life->current_hp = 50.f;
    changes.clear();
    life->AddHp(kNaN);
    life->AddHp(kInf);
    EXPECT_FLOAT_EQ(life->current_hp, 50.f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(HealthTest, TheDeadAreNotHealed) {
    life->TakeDamage(120.f, "shooter");
    // Drops the report of the damage itself, so anything found below would come from the healing.
    changes.clear();
    life->AddHp(50.f);
    EXPECT_FLOAT_EQ(life->current_hp, -20.f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(HealthTest, TheBarFollowsHealthOverItsAnimation) {
    auto* bar = character->GetComponentInChildren<HPCanvas>(true);
    ASSERT_NE(bar, nullptr);
    life->TakeDamage(40.f, "shooter");
    // The target changes at once, 60 of 100 giving 0.6, while the visible fill needs the ticks
    // below to get there.
    EXPECT_FLOAT_EQ(bar->TargetFill(), 0.6f);
    for (int i = 0; i < 20; ++i)
        world.Tick(0.02f);
    EXPECT_NEAR(bar->Fill(), 0.6f, 1e-5f);
    // A new change stops the running animation and heads for the new value.
    life->TakeDamage(200.f, "shooter");
    world.Tick(0.02f);
    // Health is now below zero, but the bar's target stops at empty.
    EXPECT_FLOAT_EQ(bar->TargetFill(), 0.f);
    for (int i = 0; i < 20; ++i)
        world.Tick(0.02f);
    EXPECT_NEAR(bar->Fill(), 0.f, 1e-5f);
}

}  // namespace
}  // namespace game
