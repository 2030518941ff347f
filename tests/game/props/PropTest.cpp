#include <cmath>
#include <map>

#include "game/combat/Prop.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/StateStream.h"
#include "tests/game/props/PropsFixture.h"

namespace game::props_test {
namespace {

using engine::Vector3;

TEST(PropFallOff, Table) {
    Prop prop;
    prop.explode_setup.damage = 120.f;
    prop.explode_setup.radius = 6.f;
    struct Case {
        float distance;
        float damage;
    };
    const Case cases[] = {{0.f, 120.f}, {0.5f, 120.f}, {1.f, 120.f}, {4.f, 30.f}, {6.f, 20.f}, {6.5f, 0.f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(prop.DamageAt(c.distance), c.damage) << c.distance << " m";
}

class PropWorld : public PropsWorld {
protected:
    void SetUp() override {
        PropsWorld::SetUp();
        Prop::OnAnyExplosion().Add([this](Prop& p) { ++explosions[p.gameObject().Name()]; });
    }
    std::map<std::string, int> explosions;
};

// The explosive barrel hurts with "Explosion" as the killer: full damage close by, a quarter at
// 4 m; it pushes the crate next to it and leaves the characters where they stand.
TEST_F(PropWorld, ExplosiveBarrelDamagesAndPushes) {
    Floor();
    Prop* barrel = MakeProp("ExplosiveBarrel", {0.f, 0.f, 0.f});
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->from_player_id, PlayerManager::kExplosionKiller);
    const float damage = barrel->explode_setup.damage;
    PlayerManager* close = Character({0.5f, 0.f, 0.f});
    PlayerManager* far = Character({0.f, 0.f, 4.f});
    Prop* crate = MakeProp("Crate", {-2.f, 0.f, 0.f});
    Step(0.5f);  // everything settles on the floor

    barrel->TakeDamageProp();
    Step(0.4f);
    EXPECT_FLOAT_EQ(close->current_hp, 100.f);  // the fuse is 0.5 s
    Step(0.2f);
    // (The barrel settles on the floor by a few millimetres.)
    EXPECT_NEAR(close->current_hp, 100.f - damage, 1e-3f);
    EXPECT_NEAR(far->current_hp, 100.f - damage / 4.f, 0.05f);
    Step(0.1f);
    EXPECT_LT(crate->transform().Position().x, -2.05f);
    // Not knocked back: a prop's explosion pushes props, not characters.
    EXPECT_NEAR(far->transform().Position().z, 4.f, 1e-3f);
    EXPECT_NEAR(far->transform().Position().y, 0.f, 1e-3f);
}

// A chain: each explosive barrel in reach goes off once, on its own fuse; the one out of reach
// and the plain barrel stay; a second hit on an exploded barrel changes nothing.
TEST_F(PropWorld, ChainReactionExplodesEachPropOnce) {
    Floor();
    MakeProp("ExplosiveBarrel", {0.f, 0.f, 0.f})->gameObject().SetName("A");
    MakeProp("ExplosiveBarrel", {3.f, 0.f, 0.f})->gameObject().SetName("B");
    MakeProp("ExplosiveBarrel", {3.f, 0.f, 3.f})->gameObject().SetName("C");
    Prop* far = MakeProp("ExplosiveBarrel", {30.f, 0.f, 0.f});
    far->gameObject().SetName("Far");
    Prop* plain = MakeProp("Barrel", {-2.f, 0.f, 0.f});
    plain->gameObject().SetName("Plain");
    engine::Ref<Prop> first = engine::GameObject::Find("A")->GetComponent<Prop>();
    Step(0.3f);

    first->TakeDamageProp();
    first->TakeDamageProp();
    Step(0.52f);
    EXPECT_EQ(explosions, (std::map<std::string, int>{{"A", 1}}));
    Step(0.6f);  // B and C took their own 0.5 s
    EXPECT_EQ(explosions, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}}));
    Step(2.f);
    EXPECT_EQ(explosions, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}}));
    EXPECT_FALSE(first);  // removed by its owner
    EXPECT_EQ(engine::GameObject::Find("B"), nullptr);
    EXPECT_NE(engine::GameObject::Find("Far"), nullptr);
    EXPECT_NE(engine::GameObject::Find("Plain"), nullptr);
}

TEST_F(PropWorld, StreamCarriesHeldAndFrozen) {
    Prop* owner = MakeProp("Crate", {0.f, 0.f, 0.f});
    Prop* copy = MakeProp("Crate", {2.f, 0.f, 0.f});
    owner->local_take = true;
    owner->SetKinematic(true);
    net::StreamWriter writer;
    owner->OnNetworkWrite(writer);
    const std::vector<std::uint8_t> bytes = writer.Take();
    net::StreamReader reader(bytes);
    copy->OnNetworkRead(reader, {});
    EXPECT_TRUE(copy->take);
    EXPECT_FALSE(copy->CanGet());
    EXPECT_FALSE(copy->local_take);
    EXPECT_TRUE(copy->is_kinematic);
    EXPECT_TRUE(owner->GetComponent<engine::Rigidbody>()->IsKinematic());
}

}  // namespace
}  // namespace game::props_test
