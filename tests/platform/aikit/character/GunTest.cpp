/*
 * Checks what a shot hits, where its trail ends and how often a held trigger fires. A bare shooter
 * with a gun on a child object fires along +Z at boxes, and the gun's events report the outcome.
 * Listeners are attached before the first shot, since the events are the main record of it.
 */
#include <vector>

#include "tests/platform/aikit/character/CharacterScene.h"

namespace aikit_test {
namespace {

struct Shooter {
    GameObject* root;
    Gun* gun;
};

// A character at the origin whose gun, 1 m up, points along +Z.
Shooter MakeShooter() {
    GameObject* root = GameObject::Create("shooter");
    GameObject* muzzle = GameObject::Create("muzzle");
    // The gun sits on a child, so its own character is the whole tree under the root and not just
    // the gun's object.
    muzzle->transform().SetParent(&root->transform(), false);
    muzzle->transform().SetLocalPosition({0, 1, 0});
    return {root, &muzzle->AddComponent<Gun>()};
}

TEST_F(CharacterScene, GunHitsTheFirstColliderOnItsRayButNotItsOwn) {
    Shooter s = MakeShooter();
    // A shield the shooter carries in front of the muzzle: its own collider, never hit.
    GameObject* shield = Box("shield", {0, 1, 1}, {1, 1, 0.2f});
    // Attached to the root beside the muzzle, not under it, so the gun has to skip colliders
    // anywhere on its character. The true keeps the shield's place in the world.
    shield->transform().SetParent(&s.root->transform(), true);
    Box("near", {0, 1, 5}, {1, 1, 1});
    Box("far", {0, 1, 10}, {1, 1, 1});
    s.gun->settings.damage = 12.5f;

    std::vector<GunHit> hits;
    std::vector<std::string> names;
    std::vector<std::pair<Vector3, Vector3>> trails;
    s.gun->HitObject.Add([&](const GunHit& h) {
        hits.push_back(h);
        names.push_back(h.object->Name());
    });
    s.gun->TrailWanted.Add([&](const Vector3& a, const Vector3& b) { trails.emplace_back(a, b); });
    Step();
    ASSERT_TRUE(s.gun->Fire());

    // The ray stops at the first foreign collider, so the far box is not reported.
    EXPECT_EQ(names, (std::vector<std::string>{"near"}));
    ASSERT_EQ(hits.size(), 1u);
    // The near box's front face is at 5 - 0.5 = 4.5; the muzzle is at z = 0, so the distance is
    // the same number.
    EXPECT_NEAR(hits[0].point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_FLOAT_EQ(hits[0].damage, 12.5f);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_NEAR(trails[0].first.z, 0.f, 1e-4f);
    EXPECT_NEAR(trails[0].second.z, 4.5f, 1e-3f);
}

TEST_F(CharacterScene, AMissDrawsItsTrailToTheEndOfTheRange) {
    Shooter s = MakeShooter();
    s.gun->settings.range = 30;
    int hits = 0;
    Vector3 end;
    s.gun->HitObject.Add([&](const GunHit&) { ++hits; });
    s.gun->TrailWanted.Add([&](const Vector3&, const Vector3& b) { end = b; });
    Step();
    ASSERT_TRUE(s.gun->Fire());
    EXPECT_EQ(hits, 0);
    // The muzzle is at z = 0, so the trail's end equals the range.
    EXPECT_NEAR(end.z, 30.f, 1e-3f);
}

struct CadenceCase {
    const char* name;
    float fireRate;
    int magazine;
    float reload;
    int expected;  // shots with the trigger held for one second
};

class Cadence : public CharacterScene, public testing::WithParamInterface<CadenceCase> {};

TEST_P(Cadence, HeldTriggerRespectsRateAndMagazine) {
    const CadenceCase& c = GetParam();
    Shooter s = MakeShooter();
    s.gun->settings.fireRate = c.fireRate;
    s.gun->settings.magazineSize = c.magazine;
    s.gun->settings.reloadTime = c.reload;
    Step();
    std::vector<double> times;
    s.gun->Fired.Add([&] { times.push_back(Time::GameTime()); });
    // Fifty frames of 0.02 s make the one second. At 10 shots per second the gun fires on every
    // fifth frame, giving 10; at 100 per second the single call per frame caps it at 50.
    for (int frame = 0; frame < 50; ++frame) {
        // Refusals are expected while the gun waits or reloads, so the result is ignored.
        s.gun->Fire();
        Step();
    }
    EXPECT_EQ(static_cast<int>(times.size()), c.expected);
    // The total alone could hide a burst followed by a pause, so each gap is checked too, with a
    // millisecond for rounding.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 1.0 / c.fireRate - 1e-3) << "shot " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, Cadence,
                         testing::Values(CadenceCase{"TenPerSecond", 10, 30, 1, 10},
                                         CadenceCase{"FasterThanTheFrames", 100, 100, 1, 50},
                                         // 4 shots by 0.3 s, reloaded at 0.8 s, 2 more by 1 s.
                                         CadenceCase{"ReloadsAnEmptyMagazine", 10, 4, 0.5f, 6},
                                         CadenceCase{"ReloadLongerThanTheSecond", 10, 4, 2, 4}),
                         [](const testing::TestParamInfo<CadenceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace aikit_test
