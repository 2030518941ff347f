// The gravity gun, weapon 0: grabbing a prop over the network (the prop's owner is the master
// client), holding it, pushing and pulling it, freezing it, and the ways a hold ends.

#include <gtest/gtest.h>

#include <string>

#include "game/combat/PlayerManager.h"
#include "game/common/FindObject.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/physics/FixedJoint.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/sandbox/BuildFixture.h"

namespace game {
namespace {

using namespace buildtest;
using harness::IsMaster;

// Ann is the master client and owns the props; Bea holds the gravity gun.
class GravityGunTest : public ::testing::Test {
public:
    void SetUp() override {
        ann = &match.Join("ann", true);
        bea = &match.Join("bea", false);
        match.Settle(20);
        if (!IsMaster(*ann)) harness::ClaimMaster(match, *ann);
        crate = Match::In(*ann, [] {
            engine::GameObject* o =
                net::NetworkClient::Current().Instantiate("Crate", kSite, Quaternion::Identity(), {}, true);
            return o ? o->GetComponent<net::NetworkView>()->ViewId() : 0;
        });
        ASSERT_NE(crate, 0);
        ASSERT_TRUE(match.RunUntil([&] { return Match::In(*bea, [&] { return Crate() != nullptr; }); }));
        match.Settle(40);  // at rest on the sand
        Match::In(*bea, [&] {
            MoveCharacter(kSite + Vector3{0.f, 0.f, -6.f});
            Weapons().ChangeWeapon(WeaponManager::kGravityGun);
        });
        match.Settle(5);
    }

    // The crate of the current peer, or null.
    Prop* Crate() const {
        net::NetworkView* view = net::NetworkClient::Current().FindView(crate);
        return view ? view->GetComponent<Prop>() : nullptr;
    }
    static WeaponManager& Weapons() { return *Character().GetComponent<WeaponManager>(); }
    // What the HUD's sandbox message line says now; empty while it is hidden.
    static std::string Notice() {
        engine::GameObject* notice = FindObject::FindHud(BuildSystem::kNoticeObject);
        if (!notice || !notice->ActiveInHierarchy()) return {};
        return notice->GetComponentInChildren<engine::Text>(true)->GetText();
    }
    static GraviGun& Gun() {
        return *Weapons().weapons[WeaponManager::kGravityGun]->GetComponent<GraviGun>();
    }
    // Bea aims at the crate from 4 m and presses "Fire".
    void AimAndPress() {
        Match::In(*bea, [&] {
            AimCamera(kSite + Vector3{0.f, 1.f, -4.f}, kSite + Vector3{0.f, 0.5f, 0.f});
            engine::InputFeed::SetButtonDown("Fire");
        });
        match.Step();
        Match::In(*bea, [] { engine::InputFeed::SetButtonUp("Fire"); });
    }
    void Press(const char* button, int frames = 1) {
        Match::In(*bea, [&] { engine::InputFeed::SetButtonDown(button); });
        for (int i = 0; i < frames; ++i)
            match.Step(1.f / 60.f);
        Match::In(*bea, [&] { engine::InputFeed::SetButtonUp(button); });
        match.Step(1.f / 60.f);
    }
    bool Holding() {
        return Match::In(*bea, [] { return Gun().take; });
    }
    bool Waiting() {
        return Match::In(*bea, [] { return Gun().take_process; });
    }
    // Bea grabs the crate and holds it once the ownership has come.
    void Grab() {
        AimAndPress();
        ASSERT_TRUE(match.RunUntil([&] { return Holding(); }, 200));
    }

    Match match;
    engine::World* ann = nullptr;
    engine::World* bea = nullptr;
    std::int32_t crate = 0;
};

// A grab asks the owner for the prop; once it is Bea's she holds it, the others see it taken,
// and it rises with her aim.
TEST_F(GravityGunTest, GrabTakesOwnershipAndTheOthersSeeItHeld) {
    Grab();
    match.Step();
    Match::In(*bea, [&] {
        EXPECT_TRUE(Crate()->local_take);
        EXPECT_TRUE(Crate()->GetComponent<net::NetworkView>()->IsMine());
        EXPECT_FALSE(Gun().take_process);
        EXPECT_TRUE(Character().GetComponent<PlayerMyController>()->aiming);
        AimCamera(kSite + Vector3{0.f, 3.f, -4.f}, kSite + Vector3{0.f, 3.f, 0.f});
    });
    match.Settle(60);
    Match::In(*ann, [&] {
        EXPECT_TRUE(Crate()->take);
        EXPECT_FALSE(Crate()->CanGet());
        EXPECT_GT(Crate()->transform().Position().y, 1.5f);
    });
    // Nobody can take it from the holder: the owner refuses while it holds it, and another gun
    // aimed at it says so.
    Match::In(*ann, [&] {
        Weapons().ChangeWeapon(WeaponManager::kGravityGun);
        AimCamera(Crate()->transform().Position() + Vector3{0.f, 0.3f, -4.f},
                  Crate()->transform().Position() + Vector3{0.f, 0.3f, 0.f});
        engine::InputFeed::SetButtonDown("Fire");
    });
    match.Step();
    Match::In(*ann, [&] {
        engine::InputFeed::SetButtonUp("Fire");
        EXPECT_FALSE(Gun().take_process);
        EXPECT_EQ(Notice(), GraviGun::kHeldByOtherText);
        Crate()->ChangeOwner();
    });
    match.Settle(30);
    Match::In(*bea, [&] {
        EXPECT_TRUE(Crate()->GetComponent<net::NetworkView>()->IsMine());
        EXPECT_TRUE(Gun().take);
    });
}

// "Plus" and "Minus" held for some frames move the hold distance by 0.1 m a frame, between 0 and
// max_distance.
TEST_F(GravityGunTest, PlusAndMinusMoveTheProp) {
    Grab();
    struct Case {
        float start;
        const char* button;
        int frames;
        float expected;
    };
    const float max = Match::In(*bea, [] { return Gun().max_distance; });
    const Case cases[] = {
        {2.f, "Plus", 60, 8.f},
        {max - 2.f, "Plus", 60, max},
        {5.f, "Minus", 20, 3.f},
        {3.f, "Minus", 60, 0.f},
    };
    for (const Case& c : cases) {
        Match::In(*bea, [&] { Gun().distance = c.start; });
        Press(c.button, c.frames);
        EXPECT_NEAR(Match::In(*bea, [] { return Gun().distance; }), c.expected, 1e-3f)
            << c.button << " from " << c.start;
    }
}

// The ownership request takes the network's time; the grab waits for it.
TEST_F(GravityGunTest, OwnershipArrivingLateStillGrabs) {
    match.Network().SetLink({.latencyMs = 200});
    AimAndPress();
    EXPECT_TRUE(Waiting());
    // A second press while waiting does not start another grab.
    AimAndPress();
    ASSERT_TRUE(match.RunUntil([&] { return Holding(); }, 60));
    EXPECT_FALSE(Waiting());
}

// When the owner does not hand the prop over, the grab gives up after a second and the gun is
// ready again.
TEST_F(GravityGunTest, OwnershipNeverArrivingGivesUp) {
    Match::In(*ann, [&] {
        Crate()->GetComponent<net::NetworkView>()->SetOwnershipRequestHandler(
            [](std::int32_t) { return false; });
    });
    AimAndPress();
    EXPECT_TRUE(Waiting());
    match.Settle(60);  // 1.2 s
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(Holding());
    Match::In(*bea, [&] {
        EXPECT_FALSE(Crate()->local_take);
        EXPECT_EQ(Notice(), GraviGun::kNotHandedOverText);
    });
}

// The prop destroyed while the grab waits: nothing is held and nothing is touched.
TEST_F(GravityGunTest, PropDestroyedWhileWaiting) {
    match.Network().SetLink({.latencyMs = 100});
    AimAndPress();
    EXPECT_TRUE(Waiting());
    Match::In(*ann, [&] { net::NetworkClient::Current().Destroy(&Crate()->gameObject()); });
    match.Settle(80);
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(Holding());
    Match::In(*bea, [&] { EXPECT_EQ(Crate(), nullptr); });
    // The gun grabs again afterwards.
    match.Network().SetLink({});
    const std::int32_t other = Match::In(*ann, [] {
        return net::NetworkClient::Current()
            .Instantiate("Crate", kSite, Quaternion::Identity(), {}, true)
            ->GetComponent<net::NetworkView>()
            ->ViewId();
    });
    crate = other;
    ASSERT_TRUE(match.RunUntil([&] { return Match::In(*bea, [&] { return Crate() != nullptr; }); }));
    match.Settle(40);
    Grab();
}

// Freezing leaves the prop hanging, kinematic, for everyone; grabbing it again lets it move.
TEST_F(GravityGunTest, FreezeAndGrabAgain) {
    Grab();
    Match::In(*bea, [&] { AimCamera(kSite + Vector3{0.f, 3.f, -4.f}, kSite + Vector3{0.f, 3.f, 0.f}); });
    match.Settle(60);
    Press("Freeze");
    EXPECT_FALSE(Holding());
    match.Settle(60);
    const float hung = Match::In(*bea, [&] { return Crate()->transform().Position().y; });
    EXPECT_GT(hung, 1.5f);
    for (engine::World* w : {ann, bea}) {
        Match::In(*w, [&] {
            EXPECT_TRUE(Crate()->is_kinematic) << w->Config().name;
            EXPECT_NEAR(Crate()->transform().Position().y, hung, 0.05f) << w->Config().name;
            EXPECT_FALSE(Crate()->take || Crate()->local_take) << w->Config().name;
        });
    }
    Match::In(*bea, [&] {
        AimCamera(kSite + Vector3{0.f, hung + 0.5f, -4.f},
                  Crate()->transform().Position() + Vector3{0.f, 0.5f, 0.f});
        engine::InputFeed::SetButtonDown("Fire");
    });
    match.Step();
    Match::In(*bea, [] { engine::InputFeed::SetButtonUp("Fire"); });
    ASSERT_TRUE(match.RunUntil([&] { return Holding(); }, 100));
    Match::In(*bea, [&] {
        EXPECT_FALSE(Crate()->is_kinematic);
        EXPECT_FALSE(Crate()->_rigidbody->IsKinematic());
    });
}

// A hold ends when the gun is put away, when the prop's ownership goes elsewhere, and when the
// rotate mode is on only while something is held.
TEST_F(GravityGunTest, HoldsEnd) {
    struct Case {
        const char* what;
        void (*end)(GravityGunTest&);
    };
    const Case cases[] = {
        {"switching weapon",
         [](GravityGunTest& t) {
             Match::In(*t.bea, [] { Weapons().ChangeWeapon(WeaponManager::kStartWeapon); });
         }},
        {"losing ownership",
         [](GravityGunTest& t) {
             const std::int32_t annActor = harness::Actor(*t.ann);
             Match::In(*t.bea,
                       [&] { t.Crate()->GetComponent<net::NetworkView>()->TransferOwnership(annActor); });
         }},
    };
    for (const Case& c : cases) {
        Match::In(*bea, [] { Weapons().ChangeWeapon(WeaponManager::kGravityGun); });
        match.Settle(40);
        Grab();
        Press("Rotate");
        EXPECT_TRUE(Match::In(*bea, [] {
            return Character().GetComponent<PlayerMyController>()->graviGunRotating;
        })) << c.what;
        c.end(*this);
        match.Settle(10);
        Match::In(*bea, [&] {
            EXPECT_FALSE(Gun().take) << c.what;
            EXPECT_FALSE(Gun().rotation) << c.what;
            EXPECT_FALSE(Crate()->local_take) << c.what;
            EXPECT_EQ(Gun().point_joint->ConnectedBody(), nullptr) << c.what;
            EXPECT_FALSE(Character().GetComponent<PlayerMyController>()->graviGunRotating) << c.what;
        });
        match.Settle(30);
        Match::In(*ann, [&] { EXPECT_FALSE(Crate()->take) << c.what; });
    }
    // Rotate with nothing held leaves the view free.
    Press("Rotate");
    EXPECT_FALSE(
        Match::In(*bea, [] { return Character().GetComponent<PlayerMyController>()->graviGunRotating; }));
}

// "Remove" aimed through a held prop at a piece behind it takes neither; once the prop is let go,
// one press takes both.
TEST_F(GravityGunTest, AHeldPropShieldsThePieceBehindItFromRemoval) {
    Grab();
    match.Settle(30);
    Match::In(*ann, [] { ASSERT_TRUE(MakePiece("Wall_Wood", kSite + Vector3{0.f, 0.f, 2.5f})); });
    ASSERT_TRUE(
        match.RunUntil([&] { return Match::In(*bea, [] { return BuildPrefabType::PlacedCount() == 1u; }); }));
    auto pressRemove = [&] {
        Match::In(*ann, [&] {
            const Vector3 at = Crate()->transform().Position() + Vector3{0.f, 0.5f, 0.f};
            auto* life = Character().GetComponent<PlayerManager>();
            life->look_camera = &AimCamera(at + Vector3{0.f, 0.f, -2.f}, at);
            life->RemoveObject();
        });
        match.Settle(20);
    };
    pressRemove();
    for (engine::World* w : {ann, bea}) {
        Match::In(*w, [&] {
            EXPECT_NE(Crate(), nullptr) << w->Config().name;
            EXPECT_EQ(BuildPrefabType::PlacedCount(), 1u) << w->Config().name;
        });
    }
    Match::In(*bea, [] { Gun().Freeze(); });  // let go, hanging where it is
    match.Settle(20);
    pressRemove();
    for (engine::World* w : {ann, bea}) {
        Match::In(*w, [&] {
            EXPECT_EQ(Crate(), nullptr) << w->Config().name;
            EXPECT_EQ(BuildPrefabType::PlacedCount(), 0u) << w->Config().name;
        });
    }
}

// A grab aimed at a prop beyond max_distance, or at a prop on another layer, does nothing.
TEST_F(GravityGunTest, OutOfReachOrOtherLayerDoesNothing) {
    struct Case {
        const char* what;
        float distance;
        int layer;
    };
    for (const Case& c : {Case{"beyond reach", 20.f, 0}, Case{"another layer", 4.f, 5}}) {
        Match::In(*bea, [&] {
            Crate()->gameObject().SetLayer(c.layer);
            AimCamera(kSite + Vector3{0.f, 1.f, -c.distance}, kSite + Vector3{0.f, 0.5f, 0.f});
            engine::InputFeed::SetButtonDown("Fire");
        });
        match.Step();
        Match::In(*bea, [] { engine::InputFeed::SetButtonUp("Fire"); });
        match.Settle(10);
        EXPECT_FALSE(Waiting()) << c.what;
        EXPECT_FALSE(Holding()) << c.what;
        Match::In(*bea, [] { EXPECT_FALSE(Gun().current_rigidbody); });
    }
}

}  // namespace
}  // namespace game
