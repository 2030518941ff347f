#include <cmath>

#include "game/combat/Rocket.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/game/props/PropsFixture.h"

namespace game::props_test {
namespace {

using engine::Vector3;

// Fall-off of a 300-damage, 8 m rocket: full up to 3 m, then damage / distance, nothing beyond
// the radius.
TEST(RocketFallOff, Table) {
    Rocket rocket;
    struct Case {
        float distance;
        float damage;
    };
    const Case cases[] = {{0.f, 300.f}, {2.f, 300.f}, {3.f, 300.f}, {3.01f, 300.f / 3.01f},
                          {6.f, 50.f},  {8.f, 37.5f}, {8.5f, 0.f},  {NAN, 0.f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(rocket.DamageAt(c.distance), c.damage) << c.distance << " m";
}

class RocketWorld : public PropsWorld {
protected:
    Rocket* Launch(const char* name, Vector3 at, Vector3 euler, engine::GameObject* shooter = nullptr) {
        return Rocket::Launch(name, at, engine::Quaternion::Euler(euler), "Shooter", shooter);
    }
};

// The explosion reaches each character in range once, with the table's damage, and pushes it.
TEST_F(RocketWorld, ExplosionDamagesCharactersByDistance) {
    struct Case {
        float distance;
        float hpAfter;
    };
    const Case cases[] = {{2.f, -200.f}, {3.f, -200.f}, {3.01f, 100.f - 300.f / 3.01f},
                          {6.f, 50.f},   {8.f, 62.5f},  {8.5f, 100.f}};
    std::vector<engine::Ref<PlayerManager>> characters;
    // Spread round the centre so that no character shields another.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const float angle = static_cast<float>(i) * 60.f * 3.14159265f / 180.f;
        characters.emplace_back(
            Character({std::cos(angle) * cases[i].distance, 0.f, std::sin(angle) * cases[i].distance}));
    }
    Rocket* rocket = Launch("Rocket", {0.f, 0.f, 0.f}, {-90.f, 0.f, 0.f});
    ASSERT_NE(rocket, nullptr);
    rocket->Explode();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(characters[i]->current_hp, cases[i].hpAfter, 1e-3f) << cases[i].distance << " m";
    Step(0.02f);
    // Knocked away and up by (away * 1.5 + up) * 1000 N*s: the 70 kg character at 6 m (it took 50
    // and stands) leaves at 1000 / 70 m/s up and 1.5 times that away from the rocket.
    const Vector3 velocity = characters[3]->GetComponent<engine::Rigidbody>()->Velocity();
    const Vector3 away = characters[3]->transform().Position().Normalized();
    EXPECT_NEAR(velocity.y, 1000.f / 70.f, 0.05f);
    EXPECT_NEAR(Vector3::Dot({velocity.x, 0.f, velocity.z}, {away.x, 0.f, away.z}), 1.5f * 1000.f / 70.f,
                0.05f);
    EXPECT_TRUE(rocket->explode);
}

// A rocket hurts and pushes characters only: the props beside it neither move nor go off.
TEST_F(RocketWorld, LeavesPropsAlone) {
    Floor();
    Prop* barrel = MakeProp("ExplosiveBarrel", {2.f, 0.f, 0.f});
    Prop* crate = MakeProp("Crate", {-2.f, 0.f, 0.f});
    ASSERT_NE(barrel, nullptr);
    ASSERT_NE(crate, nullptr);
    Step(0.5f);  // both settle on the floor
    const Vector3 crateAt = crate->transform().Position();
    Rocket* rocket = Launch("Rocket", {0.f, 0.5f, 0.f}, {-90.f, 0.f, 0.f});
    ASSERT_NE(rocket, nullptr);
    rocket->Explode();
    Step(1.f);
    EXPECT_FALSE(barrel->explode_setup.explode);
    EXPECT_LT(Vector3::Distance(crate->transform().Position(), crateAt), 0.01f);
}

TEST_F(RocketWorld, ExplodesByItselfAfterItsLifeTime) {
    Rocket* rocket = Launch("Rocket", {0.f, 50.f, 0.f}, {-90.f, 0.f, 0.f});  // straight up, into nothing
    ASSERT_NE(rocket, nullptr);
    engine::Ref<engine::GameObject> object = &rocket->gameObject();
    Step(9.9f);
    ASSERT_TRUE(object);
    EXPECT_FALSE(rocket->explode);
    EXPECT_GT(rocket->transform().Position().y, 250.f);  // flew at its speed
    Step(0.2f);
    EXPECT_TRUE(rocket->explode);
    // Gone 3 s after the explosion.
    Step(2.8f);
    EXPECT_TRUE(object);
    Step(0.3f);
    EXPECT_FALSE(object);
}

// A rocket fired from inside its shooter flies through the shooter and through trigger volumes
// on its way and blows up on the first solid thing.
TEST_F(RocketWorld, IgnoresTriggersAndTheShooter) {
    PlayerManager* shooter = Character({0.f, 0.f, 0.f}, "Shooter");
    engine::GameObject* volume = engine::GameObject::Create("Spawn volume");
    volume->transform().SetPosition({0.f, 1.f, 4.f});
    auto& trigger = volume->AddComponent<engine::BoxCollider>();
    trigger.SetSize({3.f, 3.f, 1.f});
    trigger.SetIsTrigger(true);
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform().SetPosition({0.f, 1.f, 10.f});
    wall->AddComponent<engine::BoxCollider>().SetSize({6.f, 6.f, 1.f});

    Rocket* rocket = Launch("Rocket", {0.f, 1.f, 0.f}, {0.f, 0.f, 0.f}, &shooter->gameObject());
    ASSERT_NE(rocket, nullptr);
    EXPECT_FALSE(rocket->Detonates(trigger));
    EXPECT_FALSE(rocket->Detonates(*shooter->GetComponent<engine::CapsuleCollider>()));
    EXPECT_TRUE(rocket->Detonates(*wall->GetComponent<engine::BoxCollider>()));

    Step(0.2f);  // 6 m: past the volume
    EXPECT_FALSE(rocket->explode);
    Step(0.3f);
    ASSERT_TRUE(rocket->explode);
    EXPECT_NEAR(rocket->transform().Position().z, 9.5f, 0.8f);
    // 9.5 m away: the shooter is outside the radius.
    EXPECT_FLOAT_EQ(shooter->current_hp, 100.f);
}

// The grenade is lobbed: it comes down and goes off on the ground well before its life time.
TEST_F(RocketWorld, GrenadeArcsAndExplodesOnTheGround) {
    Floor();
    Rocket* grenade = Launch("GrenadeLauncherAmmo", {0.f, 1.5f, 0.f}, {-30.f, 0.f, 0.f});
    ASSERT_NE(grenade, nullptr);
    EXPECT_TRUE(grenade->use_gravity);
    float highest = 0.f;
    for (int i = 0; i < 200 && !grenade->explode; ++i) {
        world.Tick(0.02f);
        highest = std::fmax(highest, grenade->transform().Position().y);
    }
    ASSERT_TRUE(grenade->explode);
    EXPECT_GT(highest, 3.f);
    EXPECT_LT(grenade->transform().Position().y, 0.5f);
    EXPECT_GT(grenade->transform().Position().z, 20.f);
    EXPECT_LT(grenade->timer, 5.f);
}

}  // namespace
}  // namespace game::props_test
