/*
 * Checks how CharacterHealth answers damage and healing, and which events it raises on the way.
 * The tests create objects in the scene, subscribe handlers that count or record, call Step, and
 * then compare health and events with what is expected. The table test applies a row's operations
 * in order and looks at the end state; the other two cover the shared death event across objects
 * and worlds, and the announcement of the maximum.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "tests/platform/aikit/character/CharacterScene.h"

namespace aikit_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Op {
    enum Kind { Damage, Heal } kind;
    float amount;
};

struct HealthCase {
    const char* name;
    float multiplier;
    bool takingDamage;
    bool withMotor;
    std::vector<Op> ops;
    float health;  // after the ops, out of 100
    // One number serves both events, so they have to be raised equally often.
    int died;      // Died and AnyCharacterDied raised
    // Refused operations do not count: damage of 30 followed by a NaN heal expects 1.
    int changed;   // HealthChanged raised
};

class HealthTable : public CharacterScene, public testing::WithParamInterface<HealthCase> {};

TEST_P(HealthTable, AppliesDamageAndHealing) {
    const HealthCase& c = GetParam();
    GameObject* o = GameObject::Create("character");
    CharacterHealth& health = o->AddComponent<CharacterHealth>();
    // Null for rows without a motor, which skips the motor checks at the end.
    Motor* motor = c.withMotor ? &o->AddComponent<Motor>() : nullptr;
    health.SetDamageMultiplier(c.multiplier);
    health.SetTakingDamage(c.takingDamage);
    int died = 0, anyDied = 0;
    std::vector<float> changes;
    health.Died.Add([&] { ++died; });
    health.HealthChanged.Add([&](float v) { changes.push_back(v); });
    // This event is not reached through an object, so the handler checks that it was handed the
    // component under test.
    CharacterHealth::AnyCharacterDied().Add([&](CharacterHealth& h) {
        EXPECT_EQ(&h, &health);
        ++anyDied;
    });
    // The handlers are added first, so a change raised during the step would be counted and fail
    // the rows that expect none.
    Step();
    for (const Op& op : c.ops) {
        if (op.kind == Op::Damage)
            health.TakeDamage(op.amount);
        else
            health.Heal(op.amount);
    }
    EXPECT_FLOAT_EQ(health.Health(), c.health);
    EXPECT_EQ(died, c.died);
    EXPECT_EQ(anyDied, c.died);
    ASSERT_EQ(static_cast<int>(changes.size()), c.changed);
    // back() needs an element; rows where everything is refused have none.
    if (!changes.empty()) {
        EXPECT_FLOAT_EQ(changes.back(), c.health);
    }
    if (motor) {
        EXPECT_EQ(motor->IsDead(), c.died > 0);
        // Death is expected to switch damage off, even where the row had turned it on.
        EXPECT_EQ(health.IsTakingDamage(), c.takingDamage && c.died == 0);
    }
}

// Health starts at 100. Multiplied takes 10 times 2 and leaves 80. TwoHitsKillOnce goes to 40 and
// then to 0, giving two changes and one death. HealingCappedAtMaximum goes to 70, and 50 more
// stops at 100, again two changes. The names become test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, HealthTable,
    testing::Values(
        HealthCase{"NaNRefused", 1, true, false, {{Op::Damage, kNaN}}, 100, 0, 0},
        HealthCase{"InfinityRefused", 1, true, false, {{Op::Damage, kInf}}, 100, 0, 0},
        HealthCase{"NegativeRefused", 1, true, false, {{Op::Damage, -5}}, 100, 0, 0},
        HealthCase{"Multiplied", 2, true, false, {{Op::Damage, 10}}, 80, 0, 1},
        HealthCase{"ZeroMultiplierChangesNothing", 0, true, false, {{Op::Damage, 10}}, 100, 0, 0},
        HealthCase{"ClampedAtZero", 1, true, false, {{Op::Damage, 150}}, 0, 1, 1},
        HealthCase{"IgnoredAtZero", 1, true, false, {{Op::Damage, 100}, {Op::Damage, 10}}, 0, 1, 1},
        HealthCase{"IgnoredWhileNotTakingDamage", 1, false, false, {{Op::Damage, 10}}, 100, 0, 0},
        HealthCase{"TwoHitsKillOnce", 1, true, true, {{Op::Damage, 60}, {Op::Damage, 60}}, 0, 1, 2},
        HealthCase{"DeathStopsTheMotor", 1, true, true, {{Op::Damage, 100}}, 0, 1, 1},
        HealthCase{"HealingCappedAtMaximum", 1, true, false, {{Op::Damage, 30}, {Op::Heal, 50}}, 100, 0, 2},
        HealthCase{"HealingNaNRefused", 1, true, false, {{Op::Damage, 30}, {Op::Heal, kNaN}}, 70, 0, 1},
        HealthCase{"NoHealingAfterDeath", 1, true, false, {{Op::Damage, 100}, {Op::Heal, 50}}, 0, 1, 1}),
    [](const testing::TestParamInfo<HealthCase>& info) { return std::string(info.param.name); });

// The second hit on `a` and the third on `b` land after death and must add nothing. For `b`, 50
// from TakeDamage and 50 from OnHit add up to 100, so both ways draw on the same health; it also
// dies without a Motor.
TEST_F(CharacterScene, EveryDeathIsAnnouncedOncePerWorld) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    CharacterHealth& ha = a->AddComponent<CharacterHealth>();
    CharacterHealth& hb = b->AddComponent<CharacterHealth>();
    a->AddComponent<Motor>();
    std::vector<std::string> deaths;
    CharacterHealth::AnyCharacterDied().Add(
        [&](CharacterHealth& h) { deaths.push_back(h.gameObject().Name()); });
    Step();
    ha.TakeDamage(100);
    ha.TakeDamage(100);
    hb.TakeDamage(50);
    hb.OnHit(HitInfo{50.f, {}, {}, nullptr});
    hb.OnHit(HitInfo{50.f, {}, {}, nullptr});
    EXPECT_EQ(deaths, (std::vector<std::string>{"a", "b"}));

    // Another world has its own announcement.
    World other{{.name = "other", .persistentSettings = false}};
    {
        // The handler added above belongs to the first world, so the count seen inside this scope
        // must be zero.
        WorldScope otherScope(other);
        EXPECT_EQ(CharacterHealth::AnyCharacterDied().Count(), 0u);
    }
}

TEST_F(CharacterScene, StartAnnouncesTheMaximumOnce) {
    GameObject* o = GameObject::Create("character");
    CharacterHealth& health = o->AddComponent<CharacterHealth>();
    // Set before the first step, so the announcement must carry 150 and not the default; three
    // steps show that it is not repeated.
    health.SetMaxHealth(150);
    std::vector<float> inits;
    health.OnInitHP.Add([&](float v) { inits.push_back(v); });
    Step(3);
    EXPECT_EQ(inits, (std::vector<float>{150.f}));
}

}  // namespace
}  // namespace aikit_test
