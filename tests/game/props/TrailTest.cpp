#include <set>

#include "game/combat/BulletTrailRenderer.h"
#include "game/combat/BulletTrailSpawner.h"
#include "platform/engine/core/Time.h"
#include "tests/game/props/PropsFixture.h"

namespace game::props_test {
namespace {

using engine::Vector3;

class TrailPool : public PropsWorld {
protected:
    void SetUp() override {
        PropsWorld::SetUp();
        spawnerObject = engine::GameObject::Create("Gun");
        spawner = &spawnerObject->AddComponent<BulletTrailSpawner>();
    }
    std::size_t Idle() const {
        std::size_t n = 0;
        for (const auto& ref : spawner->_trails)
            n += static_cast<bool>(ref);
        return n;
    }
    engine::GameObject* spawnerObject = nullptr;
    BulletTrailSpawner* spawner = nullptr;
};

TEST_F(TrailPool, FortyFiveInFlightLeaveNone) {
    std::set<BulletTrailRenderer*> out;
    for (int i = 0; i < 45; ++i) {
        BulletTrailRenderer* trail = spawner->GetBullet();
        ASSERT_NE(trail, nullptr) << i;
        EXPECT_TRUE(trail->InFlight());
        out.insert(trail);
    }
    EXPECT_EQ(out.size(), 45u);
    EXPECT_EQ(spawner->GetBullet(), nullptr);
    // One back, one out again: the same trail.
    BulletTrailRenderer* back = *out.begin();
    back->Hide();
    EXPECT_EQ(spawner->GetBullet(), back);
}

// Hiding twice, or hiding a trail that is not out, returns nothing twice; however often a trail
// goes round, the spawner listens to it once.
TEST_F(TrailPool, DoubleHidesAndRoundTrips) {
    BulletTrailRenderer* trail = spawner->GetBullet();
    ASSERT_NE(trail, nullptr);
    int finished = 0;
    trail->OnFinish.Add([&](BulletTrailRenderer&) { ++finished; });
    trail->Hide();
    trail->Hide();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Idle(), 45u);

    BulletTrailRenderer* idle = spawner->_trails.front().Get();
    ASSERT_FALSE(idle->InFlight());
    idle->Hide();
    EXPECT_EQ(Idle(), 45u);

    for (int round = 0; round < 50; ++round) {
        BulletTrailRenderer* t = spawner->GetBullet();
        ASSERT_NE(t, nullptr);
        t->Hide();
    }
    for (const auto& ref : spawner->AllTrails()) {
        BulletTrailRenderer* t = ref.Get();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->OnFinish.Count(), t == trail ? 2u : 1u);
    }
    EXPECT_EQ(Idle(), 45u);
    std::set<BulletTrailRenderer*> unique;
    for (const auto& ref : spawner->_trails)
        unique.insert(ref.Get());
    EXPECT_EQ(unique.size(), 45u);
}

TEST_F(TrailPool, ThrownTrailFliesToTheAimPointAndComesBack) {
    BulletTrailRenderer* trail = spawner->GetBullet();
    ASSERT_NE(trail, nullptr);
    trail->Throw({0.f, 0.f, 1.f});  // no camera: 10 m along the direction
    EXPECT_EQ(trail->transform().Parent(), nullptr);
    Step(0.5f);
    EXPECT_TRUE(trail->InFlight());
    EXPECT_NEAR(trail->transform().Position().z, 5.f, 0.5f);
    Step(0.6f);
    EXPECT_FALSE(trail->InFlight());
    EXPECT_EQ(Idle(), 45u);
    // Last in the idle queue; handed out again, it is back at the muzzle.
    EXPECT_EQ(spawner->_trails.back().Get(), trail);
    for (int i = 0; i < 44; ++i)
        spawner->GetBullet();
    EXPECT_EQ(spawner->GetBullet(), trail);
    EXPECT_EQ(trail->transform().Parent(), &spawnerObject->transform());
    EXPECT_EQ(trail->transform().Position(), spawnerObject->transform().Position());
}

TEST_F(TrailPool, AutoHideRunsInRealTime) {
    BulletTrailRenderer* trail = spawner->GetBullet();
    engine::Time::SetTimeScale(0.f);
    trail->StartAutoHideObject();
    Step(1.9f);
    EXPECT_TRUE(trail->InFlight());
    Step(0.2f);
    EXPECT_FALSE(trail->InFlight());
    engine::Time::SetTimeScale(1.f);
}

// Disabled, the spawner stops listening to its idle trails and listens again when enabled; once
// destroyed, a trail still in flight has nobody to return to and hides safely.
TEST_F(TrailPool, LetsGoOfTrailsWhenDisabledOrDestroyed) {
    BulletTrailRenderer* flying = spawner->GetBullet();
    flying->Throw({0.f, 0.f, 1.f});
    BulletTrailRenderer* idle = spawner->_trails.front().Get();
    spawner->SetEnabled(false);
    EXPECT_EQ(idle->OnFinish.Count(), 0u);
    EXPECT_EQ(flying->OnFinish.Count(), 1u);
    spawner->SetEnabled(true);
    EXPECT_EQ(idle->OnFinish.Count(), 1u);

    engine::Ref<BulletTrailRenderer> survivor = flying;
    engine::Destroy(spawnerObject);
    world.Tick(0.02f);
    ASSERT_TRUE(survivor);  // detached by the throw
    EXPECT_EQ(survivor->OnFinish.Count(), 0u);
    survivor->Hide();
    EXPECT_FALSE(survivor->InFlight());
}

// The duration counts the whole 3D flight (a shot straight ahead is not instant) and a speed of
// 0 or less makes the trail arrive at once rather than never.
TEST(TrailDuration, Table) {
    struct Case {
        Vector3 direction;
        float speed;
        float seconds;
    };
    const Case cases[] = {
        {{0.f, 0.f, 1.f}, 10.f, 1.f}, {{1.f, 0.f, 0.f}, 20.f, 0.5f}, {{0.f, 3.f, 4.f}, 10.f, 5.f},
        {{0.f, 0.f, 1.f}, 0.f, 0.f},  {{0.f, 0.f, 1.f}, -5.f, 0.f},  {{0.f, 0.f, 1.f}, NAN, 0.f},
    };
    for (const Case& c : cases) {
        BulletTrailRenderer trail;
        trail._speed = c.speed;
        trail._maxDistance = 10.f;
        EXPECT_FLOAT_EQ(trail.FlightDuration(c.direction), c.seconds)
            << c.direction.x << "," << c.direction.y << "," << c.direction.z << " at " << c.speed;
    }
}

}  // namespace
}  // namespace game::props_test
