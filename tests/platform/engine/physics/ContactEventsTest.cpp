/*
 * Verifies which trigger and collision callbacks arrive, in what order and on which objects.
 * Recorder components turn callbacks into strings, and the tests compare those logs after moving
 * objects and stepping the world. Moving a transform only sets up an overlap; the events follow in
 * the next step, whereas disabling a collider delivers its exit inside the call. Exact logs are
 * used where the number of stays matters, and Runs() where only the order does. The collision
 * tests also look at the contact data that comes with the callbacks.
 */
#include <stdexcept>

#include "tests/platform/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// A static trigger zone and a kinematic probe that the tests move through it.
class Triggers : public PhysicsScene {
protected:
    // The zone spans -1 to 1 on each axis and the probe starts 10 m away, so every test begins
    // without an overlap. The probe's body matters even though it is kinematic: a pair of
    // colliders without any body gets no events.
    Triggers() {
        zone = Box("zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
        zoneLog = &zone->AddComponent<Recorder>();
        probe = Sphere("probe", {10, 0, 0}, 0.25f);
        Body(probe).SetIsKinematic(true);
        probeLog = &probe->AddComponent<Recorder>();
    }
    // Teleports the probe without delivering anything; the zone hears of it in the next Step.
    void MoveProbe(const Vector3& p) { probe->transform().SetPosition(p); }

    GameObject* zone;
    GameObject* probe;
    Recorder* zoneLog;
    Recorder* probeLog;
};

TEST_F(Triggers, EnterStayEveryStepThenExit) {
    Step(2);
    EXPECT_TRUE(zoneLog->log.empty());
    MoveProbe({0, 0, 0});
    Step(3);
    MoveProbe({10, 0, 0});
    Step(2);
    // The first step inside gives the enter and the other two give one stay each. The first step
    // outside gives the exit, and the second adds nothing.
    const std::vector<std::string> expected{"TriggerEnter:probe", "TriggerStay:probe", "TriggerStay:probe",
                                            "TriggerExit:probe"};
    EXPECT_EQ(zoneLog->log, expected);
    // Both sides hear about it.
    const std::vector<std::string> mirrored{"TriggerEnter:zone", "TriggerStay:zone", "TriggerStay:zone",
                                            "TriggerExit:zone"};
    EXPECT_EQ(probeLog->log, mirrored);
}

struct EndCase {
    const char* name;
    // A way to end the overlap, applied to the probe while it is inside the zone. Lambdas without
    // captures convert to this plain function pointer.
    void (*end)(GameObject* probe);
};

class TriggerEnds : public Triggers, public testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEnds, DeliverOneExitAndNothingAfter) {
    MoveProbe({0, 0, 0});
    Step(2);
    GetParam().end(probe);
    Step(3);  // a destroyed object is gone at the end of the frame
    // Runs() is used because the number of stays may differ between the cases: an object being
    // destroyed lasts until the end of its frame. It would also hide a repeated exit, hence the
    // separate count below.
    EXPECT_EQ(zoneLog->Runs(),
              (std::vector<std::string>{"TriggerEnter:probe", "TriggerStay:probe", "TriggerExit:probe"}));
    EXPECT_EQ(zoneLog->Count("TriggerExit:probe"), 1);
}

// DestroyBody is the odd one out: the sphere stays alive and in place, but without a body it
// becomes static, and a static pair no longer triggers.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerEnds,
    testing::Values(EndCase{"DestroyObject", [](GameObject* p) { Destroy(p); }},
                    EndCase{"DestroyCollider",
                            [](GameObject* p) { Destroy(p->GetComponent<SphereCollider>()); }},
                    EndCase{"DisableCollider",
                            [](GameObject* p) { p->GetComponent<SphereCollider>()->SetEnabled(false); }},
                    EndCase{"DeactivateObject", [](GameObject* p) { p->SetActive(false); }},
                    EndCase{"DestroyBody", [](GameObject* p) { Destroy(p->GetComponent<Rigidbody>()); }}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(Triggers, DisablingDeliversTheExitAtOnce) {
    MoveProbe({0, 0, 0});
    Step(1);
    probe->GetComponent<SphereCollider>()->SetEnabled(false);
    // No Step has run since SetEnabled, so the exit must have been delivered within that call.
    EXPECT_EQ(zoneLog->log.back(), "TriggerExit:probe");
    probe->GetComponent<SphereCollider>()->SetEnabled(true);
    Step(1);
    // The probe never moved, yet enabling its collider again starts a new overlap with an enter
    // and not a stay.
    EXPECT_EQ(zoneLog->log.back(), "TriggerEnter:probe");
}

TEST_F(Triggers, StaticCollidersNeverMeet) {
    Destroy(probe);
    // The wall reaches well into the zone, so only the lack of a body on either side keeps both
    // logs empty.
    GameObject* wall = Box("wall", {0.5f, 0, 0});
    Recorder& wallLog = wall->AddComponent<Recorder>();
    Step(3);
    EXPECT_TRUE(zoneLog->log.empty());
    EXPECT_TRUE(wallLog.log.empty());
}

TEST_F(Triggers, ChildCollidersReportToTheirBodysObjectToo) {
    // A trigger on a child of a dynamic body, like a character's ground sensor.
    Destroy(probe);
    GameObject* character = Sphere("character", {0, 5, 0}, 0.25f);
    Rigidbody& rb = Body(character);
    // Without gravity the character stays where it is put, so the overlaps depend on the explicit
    // moves alone.
    rb.SetUseGravity(false);
    Recorder& characterLog = character->AddComponent<Recorder>();
    // The sensor is placed in world space before it is parented, 0.5 m below the character. The
    // radii add up to 0.55, so the two spheres do overlap.
    GameObject* feet = Sphere("feet", {0, 4.5f, 0}, 0.3f);
    feet->GetComponent<SphereCollider>()->SetIsTrigger(true);
    feet->transform().SetParent(&character->transform());
    Recorder& feetLog = feet->AddComponent<Recorder>();
    Step(2);
    // Its own body's sphere is right there: parts of one body never trigger each other.
    EXPECT_TRUE(feetLog.log.empty());
    character->transform().SetPosition({0, 1.5f, 0});  // feet into the zone, body above it
    // The sensor's centre is now at y = 1, on the zone's top face, while the character's own
    // sphere ends at 1.25, clear of it.
    Step(2);
    EXPECT_EQ(feetLog.Runs(), (std::vector<std::string>{"TriggerEnter:zone", "TriggerStay:zone"}));
    EXPECT_EQ(characterLog.Runs(), (std::vector<std::string>{"TriggerEnter:zone", "TriggerStay:zone"}));
    // The zone is told about the collider that entered, so it names the child and has no entry for
    // the character.
    EXPECT_EQ(zoneLog->Runs(), (std::vector<std::string>{"TriggerEnter:feet", "TriggerStay:feet"}));
}

TEST_F(Triggers, AThrowingCallbackDoesNotStopTheOthers) {
    struct Thrower : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    zone->AddComponent<Thrower>();
    int errors = 0;
    CurrentLogSink()->Subscribe([&](const LogLine& l) { errors += l.level == LogLevel::Error; });
    MoveProbe({0, 0, 0});
    Step();
    // The exception is caught and logged once, and the recorders on both objects still get their
    // enter.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"TriggerEnter:probe"}));
    EXPECT_EQ(probeLog->log, (std::vector<std::string>{"TriggerEnter:zone"}));
}

TEST_F(Triggers, ACallbackThatDestroysTheOtherGetsNoMoreCallsForIt) {
    struct Eater : Component {
        void OnTriggerEnter(Collider& other) override { Destroy(&other.gameObject()); }
    };
    zone->AddComponent<Eater>();
    MoveProbe({0, 0, 0});
    Step(3);
    EXPECT_EQ(GameObject::Find("probe"), nullptr);
    // There is no stay between the two, although the world ran three steps: the destroyed probe
    // produces just its closing exit.
    EXPECT_EQ(zoneLog->Runs(), (std::vector<std::string>{"TriggerEnter:probe", "TriggerExit:probe"}));
}

TEST_F(Triggers, IgnoredLayersDoNotMeet) {
    probe->SetLayer(8);
    // The pair of layers has no order: it is set as (0, 8) and read back as (8, 0).
    Physics::IgnoreLayerCollision(0, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 0));
    MoveProbe({0, 0, 0});
    Step(2);
    EXPECT_TRUE(zoneLog->log.empty());
    Physics::IgnoreLayerCollision(0, 8, false);
    Step(1);
    // The probe was inside all along, but the pair counts as new once the layers may meet, so it
    // begins with an enter.
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"TriggerEnter:probe"}));
}

using Contacts = PhysicsScene;

TEST_F(Contacts, ALandingReportsPointsNormalAndImpactVelocity) {
    GameObject* ground = Ground();
    Recorder& groundLog = ground->AddComponent<Recorder>();
    GameObject* ball = Sphere("ball", {0, 1.5f, 0});
    Rigidbody& rb = Body(ball);
    Recorder& ballLog = ball->AddComponent<Recorder>();
    Step(60);
    ASSERT_GE(ballLog.log.size(), 2u);
    EXPECT_EQ(ballLog.log.front(), "CollisionEnter:ground");
    EXPECT_EQ(ballLog.log.back(), "CollisionStay:ground");
    EXPECT_EQ(groundLog.log.front(), "CollisionEnter:ball");
    const Collision& c = ballLog.last;
    ASSERT_GE(c.contactCount, 1);
    // Each side gets the normal pointing towards itself, which is why the ground's copy further
    // down is reversed.
    ExpectNear(c.GetContact(0).normal, {0, 1, 0}, 1e-3f);  // from the ground towards the ball
    ExpectNear(c.GetContact(0).point, {0, 0, 0}, 0.02f);
    EXPECT_EQ(c.rigidbody, nullptr);  // the ground is static
    EXPECT_EQ(groundLog.last.rigidbody, &rb);
    ExpectNear(groundLog.last.GetContact(0).normal, {0, -1, 0}, 1e-3f);

    // Lifted off and dropped again: the contact ends and begins anew.
    ball->transform().SetPosition({0, 1.5f, 0});
    // Clearing after the move loses nothing, because the exit is delivered during the next step
    // and not by SetPosition.
    ballLog.log.clear();
    Step(60);
    EXPECT_EQ(ballLog.Runs(), (std::vector<std::string>{"CollisionExit:ground", "CollisionEnter:ground",
                                                        "CollisionStay:ground"}));
}

TEST_F(Contacts, ImpactVelocityIsTakenBeforeTheContactResolves) {
    Ground();
    GameObject* ball = Sphere("ball", {0, 1.5f, 0});
    Body(ball);
    struct FirstImpact : Component {
        Vector3 velocity;
        bool seen = false;
        void OnCollisionEnter(const Collision& c) override {
            // Only the first impact is kept, since a small bounce could enter again at a lower
            // speed.
            if (!seen) velocity = c.relativeVelocity;
            seen = true;
        }
    };
    FirstImpact& impact = ball->AddComponent<FirstImpact>();
    Step(60);
    ASSERT_TRUE(impact.seen);
    // The ball falls 1 m before touching, so it arrives at about sqrt(2 * 9.81 * 1) = 4.4 m/s. The
    // value is positive because it is the ground's velocity relative to the falling ball. A
    // reading taken after the contact was solved would be far smaller.
    EXPECT_GT(impact.velocity.y, 4.f);
    EXPECT_LT(impact.velocity.y, 4.8f);
}

TEST_F(Contacts, EachChildOfACompoundBodyReportsItsOwnContacts) {
    Ground();
    // An L-shaped body: the foot hangs lower than the arm, so only the foot lands.
    GameObject* root = GameObject::Create("root");
    root->transform().SetPosition({0, 3, 0});
    GameObject* foot = Box("foot", {0, 2, 0});
    GameObject* arm = Box("arm", {1.2f, 3, 0});
    foot->transform().SetParent(&root->transform());
    arm->transform().SetParent(&root->transform());
    Rigidbody& rb = Body(root, 2.f);
    // The arm makes the body lopsided; free to rotate, it could tip over until the arm touched the
    // ground too.
    rb.SetFreezeRotation(true);
    Recorder& footLog = foot->AddComponent<Recorder>();
    Recorder& armLog = arm->AddComponent<Recorder>();
    Recorder& rootLog = root->AddComponent<Recorder>();
    Step(60);
    EXPECT_EQ(footLog.Runs(), (std::vector<std::string>{"CollisionEnter:ground", "CollisionStay:ground"}));
    EXPECT_TRUE(armLog.log.empty());
    EXPECT_EQ(rootLog.Runs(), (std::vector<std::string>{"CollisionEnter:ground", "CollisionStay:ground"}));
    // The root has no collider of its own, so this field is how it learns which child was touched.
    EXPECT_EQ(rootLog.last.thisCollider, foot->GetComponent<BoxCollider>());

    // Rays and overlaps name the child they touch, and the body it belongs to.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.2f, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, arm->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, &rb);
    // The foot ends at x = 0.5 and the arm begins at 0.7, so this small sphere inside the foot
    // reaches neither the arm nor the ground.
    const auto touching = Physics::OverlapSphere(foot->transform().Position(), 0.2f);
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0], foot->GetComponent<BoxCollider>());
}

TEST_F(Contacts, KinematicAgainstStaticMakesNoContactEvents) {
    Ground();
    GameObject* box = Box("box", {0, 0.4f, 0});  // sunk into the ground
    Body(box).SetIsKinematic(true);
    Recorder& log = box->AddComponent<Recorder>();
    Step(3);
    // The box overlaps the ground by 0.1 m, yet nothing is reported. Triggers differ: a kinematic
    // body does set off a static trigger.
    EXPECT_TRUE(log.log.empty());
}

}  // namespace
}  // namespace physics_test
