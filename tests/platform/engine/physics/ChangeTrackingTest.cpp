// The sync looks only at colliders below what changed: every kind of change still reaches the
// next query at once, and a world where nothing changes looks at no collider.

#include <functional>
#include <string>

#include "platform/engine/physics/PhysicsStats.h"
#include "tests/platform/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// A static box "target" (1 m) under "holder" at the origin, and "elsewhere" 10 m along x.
struct ChangeCase {
    std::string name;
    // The three objects are passed by reference, so one case can act on the box, on its parent or
    // on the spare object, and ignores the arguments it does not need.
    std::function<void(GameObject& holder, GameObject& target, GameObject& elsewhere)> change;
    bool hitsAtOrigin;      // a ray down through (0, y, 0)
    bool hitsElsewhere;     // a ray down through (10, y, 0)
    bool hitsBesideOrigin;  // a ray down through (1.5, y, 0): only a box scaled up reaches it
};

class ChangeReachesTheNextQuery : public PhysicsScene, public testing::WithParamInterface<ChangeCase> {};

// The ray starts at y = 10 and runs 20 m down to y = -10, so a box at height 0 lies well inside
// its reach. The result says only that something was hit, not which object.
bool HitsDown(float x) {
    return Physics::Raycast({x, 10.f, 0.f}, {0.f, -1.f, 0.f}, 20.f);
}

// Runs once per entry of kChanges. The first round of checks follows the change with no step in
// between, so the query itself has to pick the change up; the second round shows that a step does
// not undo it.
TEST_P(ChangeReachesTheNextQuery, WithoutAStepBetween) {
    GameObject* holder = GameObject::Create("holder");
    GameObject* target = Box("target", {0, 0, 0});
    target->transform().SetParent(&holder->transform());
    GameObject* elsewhere = GameObject::Create("elsewhere");
    elsewhere->transform().SetPosition({10, 0, 0});
    Step(3);
    // These two preconditions fix the starting state. Without them, a case expecting a miss at the
    // origin could pass merely because the box was never hit there.
    ASSERT_TRUE(HitsDown(0.f));
    ASSERT_FALSE(HitsDown(10.f));

    GetParam().change(*holder, *target, *elsewhere);
    EXPECT_EQ(HitsDown(0.f), GetParam().hitsAtOrigin);
    EXPECT_EQ(HitsDown(10.f), GetParam().hitsElsewhere);
    EXPECT_EQ(HitsDown(1.5f), GetParam().hitsBesideOrigin);
    // And the same after a step.
    Step();
    EXPECT_EQ(HitsDown(0.f), GetParam().hitsAtOrigin);
    EXPECT_EQ(HitsDown(10.f), GetParam().hitsElsewhere);
}

// Each entry ends with the expected hits at x = 0, x = 10 and x = 1.5. "Reparented" passes false
// to SetParent, so the box keeps its local position of zero and lands on the new parent at x = 10.
const ChangeCase kChanges[] = {
    {"Moved",
     [](GameObject&, GameObject& t, GameObject&) {
         t.transform().SetPosition({10, 0, 0});
     },
     false, true, false},
    {"ParentMoved",
     [](GameObject& h, GameObject&, GameObject&) {
         h.transform().SetPosition({10, 0, 0});
     },
     false, true, false},
    {"Reparented",
     [](GameObject&, GameObject& t, GameObject& e) { t.transform().SetParent(&e.transform(), false); }, false,
     true, false},
    {"ParentRescaled",
     [](GameObject& h, GameObject&, GameObject&) {
         // The scale reaches the box through its parent: 1 m becomes 4 m, spanning x = -2 to 2.
         // The ray at 1.5 now hits, while the one at 10 still misses.
         h.transform().SetLocalScale({4, 4, 4});
     },
     true, false, true},
    {"Relayered", [](GameObject&, GameObject& t, GameObject&) { t.SetLayer(Physics::IgnoreRaycastLayer); },
     false, false, false},
    {"Destroyed", [](GameObject&, GameObject& t, GameObject&) { Destroy(&t); }, false, false, false},
    {"ParentDestroyed", [](GameObject& h, GameObject&, GameObject&) { Destroy(&h); }, false, false, false},
    {"ColliderDestroyed",
     [](GameObject&, GameObject& t, GameObject&) { Destroy(t.GetComponent<BoxCollider>()); }, false, false,
     false},
    {"ColliderDisabled",
     [](GameObject&, GameObject& t, GameObject&) { t.GetComponent<BoxCollider>()->SetEnabled(false); }, false,
     false, false},
    {"ObjectDeactivated", [](GameObject&, GameObject& t, GameObject&) { t.SetActive(false); }, false, false,
     false},
    {"ReenabledAfterMovingWhileOff",
     [](GameObject&, GameObject& t, GameObject&) {
         auto* box = t.GetComponent<BoxCollider>();
         box->SetEnabled(false);
         t.transform().SetPosition({10, 0, 0});
         // The tick runs while the collider is off and the box has already moved. Enabling it
         // afterwards must therefore use the current position, not the one it had when it was
         // disabled.
         World::Current()->Tick(Time::FixedDeltaTime());
         box->SetEnabled(true);
     },
     false, true, false},
    {"Resized",
     [](GameObject&, GameObject& t, GameObject&) {
         // A width of 4 reaches 2 m to each side, so x = 1.5 is covered without touching any
         // transform.
         t.GetComponent<BoxCollider>()->SetSize({4, 1, 4});
     },
     true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ChangeReachesTheNextQuery, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

using SyncCost = PhysicsScene;

TEST_F(SyncCost, AStillWorldLooksAtNoCollider) {
    Ground();
    GameObject* row = GameObject::Create("row");
    for (int i = 0; i < 40; ++i) {
        GameObject* piece = Box("piece" + std::to_string(i), {static_cast<float>(2 * i), 0.5f, 0});
        piece->transform().SetParent(&row->transform());
        GameObject* socket = GameObject::Create("socket");
        socket->transform().SetParent(&piece->transform(), false);
        socket->AddComponent<SphereCollider>().SetIsTrigger(true);
    }
    Step(3);
    // The counter is cumulative, so the later checks compare against this value, taken after the
    // scene has settled.
    const std::uint64_t settled = detail::StandaloneSyncVisits();
    for (int i = 0; i < 10; ++i) {
        Step();
        // Querying after each step covers both places where a sync could happen, the step and the
        // raycast.
        EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f));
    }
    EXPECT_EQ(detail::StandaloneSyncVisits(), settled);

    // One piece moved: it and its socket are looked at, nothing else.
    row->transform().GetChild(7)->Translate({0, 0, 3});
    // Child 7 was placed at x = 2 * 7 = 14 and has just moved to z = 3, hence this ray. The query
    // comes before any step, so the visits counted next are its own.
    EXPECT_TRUE(Physics::Raycast({14, 5, 3}, {0, -1, 0}, 10.f));
    EXPECT_EQ(detail::StandaloneSyncVisits(), settled + 2);
    Step(3);
    // The move is paid for once: further steps must not visit the piece or its socket again.
    EXPECT_EQ(detail::StandaloneSyncVisits(), settled + 2);
}

TEST_F(SyncCost, AFallingBodyDoesNotMakeTheStaticsLookedAt) {
    Ground();
    for (int i = 0; i < 20; ++i)
        Box("static" + std::to_string(i), {static_cast<float>(3 * i), 0.5f, 5});
    GameObject* ball = Sphere("ball", {0, 5, 0});
    Body(ball);
    Step(2);
    const std::uint64_t before = detail::StandaloneSyncVisits();
    Step(20);
    // Guards the count below, which would hold trivially if the ball had stayed where it was.
    EXPECT_LT(ball->transform().Position().y, 4.5f);  // it fell
    EXPECT_EQ(detail::StandaloneSyncVisits(), before);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// What the simulation sees, not only the queries: a resting ball falls once the static box under it
// moves to a layer that ignores the ball's, or moves away with its parent.
struct SupportChange {
    std::string name;
    std::function<void(GameObject& holder, GameObject& floor)> change;
};

class BallOnAStaticFloor : public PhysicsScene, public testing::WithParamInterface<SupportChange> {};

TEST_P(BallOnAStaticFloor, FallsOnceTheFloorChanges) {
    // Set up for every case, but it matters only to "Relayered", which puts the floor on layer 8.
    Physics::IgnoreLayerCollision(8, 0, true);
    GameObject* holder = GameObject::Create("holder");
    // Centred at y = -0.5 and 1 m high, the floor has its top at y = 0, which is why the ball
    // rests with its centre near 0.5.
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {4, 1, 4});
    floor->transform().SetParent(&holder->transform());
    GameObject* ball = Sphere("ball", {0, 0.5f, 0});
    Body(ball);
    Step(30);
    ASSERT_NEAR(ball->transform().Position().y, 0.5f, 0.05f);

    GetParam().change(*holder, *floor);
    Step(30);
    // With its top at 0, a floor still in effect would hold the ball far above -1, so this height
    // is reached only by falling past it.
    EXPECT_LT(ball->transform().Position().y, -1.f);
}

const SupportChange kSupportChanges[] = {
    {"Relayered", [](GameObject&, GameObject& f) { f.SetLayer(8); }},
    {"ParentMoved",
     [](GameObject& h, GameObject&) {
         // The floor moves with its parent and then spans x = 18 to 22, leaving nothing under the
         // ball at x = 0.
         h.transform().SetPosition({20, 0, 0});
     }},
    {"Disabled", [](GameObject&, GameObject& f) { f.GetComponent<BoxCollider>()->SetEnabled(false); }},
    {"Destroyed", [](GameObject&, GameObject& f) { Destroy(&f); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, BallOnAStaticFloor, testing::ValuesIn(kSupportChanges),
                         [](const testing::TestParamInfo<SupportChange>& info) { return info.param.name; });

}  // namespace
}  // namespace physics_test
