/*
 * Checks a grenade's blast, its two triggers and its damage curve. The blast test surrounds a
 * grenade with objects at known distances, sets it off directly and collects what ObjectReached
 * reports. The fuse test throws one at a wall and times Exploded from the throw. The last test
 * feeds Grenade::Falloff shares of the radius without a world.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/aikit/character/Grenade.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/platform/aikit/character/CharacterScene.h"

namespace aikit_test {
namespace {

struct Reached {
    const char* name;
    float distance;  // from the blast to the object's nearest surface, metres, along +X
    bool reported;
    // The curve is linear between its points: full damage up to a share of 0.2 of the radius, half
    // at 0.5, a tenth at 1. So 3.75 m is share 0.75, halfway between 0.5 and 0.1, giving 30, and
    // 4.9 m is share 0.98, giving 11.6.
    float damage;  // of 100 within a 5 m radius
};

// One blast, every row an object in it.
const Reached kRows[] = {
    {"touching", 0.f, true, 100.f},  {"inner", 1.f, true, 100.f},  // within the centre fifth
    {"half", 2.5f, true, 50.f},      {"threeQuarters", 3.75f, true, 30.f},
    {"nearEdge", 4.9f, true, 11.6f}, {"outside", 6.f, false, 0.f},
};

TEST_F(CharacterScene, GrenadeReportsEveryObjectInItsRadiusWithTheFalloff) {
    GameObject* g = GameObject::Create("grenade");
    Grenade& grenade = g->AddComponent<Grenade>();
    g->AddComponent<SphereCollider>().SetRadius(0.1f);  // its own: never reported
    grenade.settings.radius = 5;
    grenade.settings.damage = 100;
    for (const Reached& r : kRows) {
        // A sphere of 0.25 m whose box starts `distance` from the blast.
        GameObject* o = GameObject::Create(r.name);
        // The centre sits one sphere radius further out, so the nearest surface is exactly at
        // r.distance. The rows share one line, so this also shows that nearer objects do not
        // shield those behind them.
        o->transform().SetPosition({r.distance + 0.25f, 0, 0});
        o->AddComponent<SphereCollider>().SetRadius(0.25f);
    }
    // A body of two colliders is one object, reported once at its nearest collider.
    GameObject* crate = GameObject::Create("crate");
    crate->transform().SetPosition({0, 0, 2});
    // The rigidbody on the parent is what joins the crate's and the lid's colliders into one body.
    crate->AddComponent<Rigidbody>().SetIsKinematic(true);
    crate->AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    // The lid's near face is at 2.75 m and the crate's at 1.75 m, so the body's reported distance
    // must be 1.75.
    GameObject* lid = Box("lid", {0, 0, 3}, {0.5f, 0.5f, 0.5f});
    lid->transform().SetParent(&crate->transform(), true);

    std::map<std::string, GrenadeHit> hits;
    std::vector<std::string> order;
    int exploded = 0;
    grenade.Exploded.Add([&](const Vector3&) { ++exploded; });
    grenade.ObjectReached.Add([&](const GrenadeHit& h) {
        // The hits are keyed by name, so a second report of the same object would overwrite the
        // first unseen; this catches it.
        EXPECT_EQ(hits.count(h.object->Name()), 0u) << h.object->Name();
        hits[h.object->Name()] = h;
        order.push_back(h.object->Name());
    });
    Step();
    const Ref<GameObject> handle(g);
    grenade.Explode();
    // The second call must do nothing: Exploded is counted once below.
    grenade.Explode();

    EXPECT_EQ(exploded, 1);
    EXPECT_EQ(hits.count("grenade"), 0u);
    for (const Reached& r : kRows) {
        SCOPED_TRACE(r.name);
        // Asserted before the lookups below, because operator[] on a map would quietly insert an
        // empty hit for a missing name.
        ASSERT_EQ(hits.count(r.name), r.reported ? 1u : 0u);
        if (!r.reported) continue;
        EXPECT_NEAR(hits[r.name].distance, r.distance, 1e-3f);
        EXPECT_NEAR(hits[r.name].damage, r.damage, 0.05f);
    }
    ASSERT_EQ(hits.count("crate"), 1u);
    EXPECT_EQ(hits.count("lid"), 0u);
    EXPECT_NEAR(hits["crate"].distance, 1.75f, 1e-3f);
    // Nearest first.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(hits[order[i - 1]].distance, hits[order[i]].distance);
    // No frame is stepped after the blast, so the handle has to read empty at once.
    EXPECT_FALSE(handle) << "the grenade is gone after its blast";
}

struct FuseCase {
    const char* name;
    bool onImpact;
    float explodesBefore;  // seconds after the throw
    float notBefore;
};

class Fuse : public CharacterScene, public testing::WithParamInterface<FuseCase> {};

TEST_P(Fuse, ExplodesOnItsFuseOrOnImpact) {
    const FuseCase& c = GetParam();
    Box("wall", {0, 1, 3}, {4, 4, 0.5f});
    GameObject* g = GameObject::Create("grenade");
    g->transform().SetPosition({0, 1, 0});
    g->AddComponent<SphereCollider>().SetRadius(0.1f);
    // Keeps the flight level, so the ball meets the wall at a known distance.
    g->AddComponent<Rigidbody>().SetUseGravity(false);
    Grenade& grenade = g->AddComponent<Grenade>();
    grenade.settings.fuseTime = 2;
    grenade.settings.explodeOnImpact = c.onImpact;
    // Stays negative if the grenade never explodes, which the assertion after the steps turns into
    // a clear failure.
    double when = -1;
    grenade.Exploded.Add([&](const Vector3&) { when = Time::GameTime(); });
    Step();
    // Taken after the first frame, so the times below count from the throw and not from the
    // grenade's creation.
    const double thrown = Time::GameTime();
    grenade.Throw({0, 0, 10});
    StepSeconds(3);
    ASSERT_GE(when, 0.0);
    // In the Fuse row the ball reaches the wall long before 1.99 s, so this also proves that
    // contact alone does not set it off. The window up to 2.05 s leaves room for whole 0.02 s
    // frames.
    EXPECT_GE(when - thrown, c.notBefore);
    EXPECT_LT(when - thrown, c.explodesBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, Fuse,
                         testing::Values(FuseCase{"Fuse", false, 2.05f, 1.99f},
                                         // 2.75 m at 10 m/s hits the wall after about 0.28 s.
                                         FuseCase{"Impact", true, 0.4f, 0.2f}),
                         [](const testing::TestParamInfo<FuseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GrenadeFalloff, TableRowsAndBetween) {
    // Pairs of share of the radius and share of the damage. Negative shares count as the centre,
    // the edge itself still does a tenth, and anything beyond it or not a number does nothing.
    const std::pair<float, float> rows[] = {{-1.f, 1.f},  {0.f, 1.f},  {0.2f, 1.f},  {0.35f, 0.75f},
                                            {0.5f, 0.5f}, {1.f, 0.1f}, {1.01f, 0.f}, {std::nanf(""), 0.f}};
    for (const auto& [share, damage] : rows)
        EXPECT_NEAR(Grenade::Falloff(share), damage, 1e-5f) << share;
}

}  // namespace
}  // namespace aikit_test
