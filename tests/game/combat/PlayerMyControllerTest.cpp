// The player character on its own (no room: the local copy is the owner), on a flat ground.

#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/PlayerManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/common/FindObject.h"
#include "game/common/MyUtils.h"
#include "game/content/Content.h"
#include "game/player/GroundCheaker.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/Templates.h"

namespace game {
namespace {

using engine::Vector3;

// Puts a character made from the MyPlayer template on a flat ground and lets it settle, so the
// tests start from a standing, unmoving body. The tests feed axes and buttons through InputFeed or
// set the controller's fields, advance the world, and then read the rigidbody, capsule, animator
// or controller. A button press is followed by its release, with a tick in between, so that it
// counts as one press. The world is declared before its scope because the scope refers to it.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() : world({.name = "player", .persistentSettings = false}), scope(world) {
        RegisterContent();
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        // A box 1 m high centred at -0.5 has its top at height zero, just under the character's
        // starting height of 0.05.
        ground->transform().SetPosition({0.f, -0.5f, 0.f});
        ground->AddComponent<engine::BoxCollider>().SetSize({100.f, 1.f, 100.f});
        character =
            engine::Templates::Instantiate("MyPlayer", {0.f, 0.05f, 0.f}, engine::Quaternion::Identity());
        controller = character->GetComponent<PlayerMyController>();
        Run(1.f);  // settle on the ground
    }
    void Run(float seconds, float dt = 0.02f) {
        // The small slack absorbs rounding in the sum of steps: after 50 steps of 0.02 the total
        // may lie just below 1, which would otherwise add a step.
        for (float t = 0.f; t < seconds - 1e-4f; t += dt)
            world.Tick(dt);
    }
    engine::Rigidbody& Body() { return *character->GetComponent<engine::Rigidbody>(); }

    engine::World world;
    engine::WorldScope scope;
    engine::GameObject* character = nullptr;
    PlayerMyController* controller = nullptr;
};

TEST_F(PlayerTest, SpeedTableForEveryToggle) {
    struct Row {
        bool crouching, aiming, run;
        float speed;
    };
    // Aiming outranks running, as 1.3 holds with run on and off; crouching lowers the speed
    // further, and crouching with aim is the slowest at 0.9.
    const Row rows[] = {
        {false, false, true, 4.4f}, {false, false, false, 2.5f}, {false, true, true, 1.3f},
        {false, true, false, 1.3f}, {true, false, true, 1.1f},   {true, true, true, 0.9f},
    };
    for (const Row& row : rows) {
        controller->crouching = row.crouching;
        controller->aiming = row.aiming;
        controller->run = row.run;
        // Without movement input the multiplier has to be zero whatever the toggles say.
        controller->h = 0.f;
        controller->v = 0.f;
        EXPECT_EQ(controller->VELOCITY_MULTIPLER(), 0.f);
        controller->v = 1.f;
        EXPECT_FLOAT_EQ(controller->VELOCITY_MULTIPLER(), row.speed)
            << row.crouching << row.aiming << row.run;
    }
}

TEST_F(PlayerTest, RunningThenBrakingByAtMostTenPerStep) {
    engine::InputFeed::SetAxis("Vertical", 1.f);
    Run(1.f);
    Vector3 u = Body().Velocity();
    // Only the horizontal part is measured, so small vertical movement on the ground does not
    // count as speed.
    EXPECT_NEAR(std::hypot(u.x, u.z), 4.4f, 0.2f);
    engine::InputFeed::SetAxisZero("Vertical");
    // Taken before the stop, to show that braking does not turn the body.
    const Vector3 facing = character->transform().Forward();
    Run(0.5f);
    u = Body().Velocity();
    EXPECT_NEAR(std::hypot(u.x, u.z), 0.f, 0.05f);
    EXPECT_GT(Vector3::Dot(character->transform().Forward(), facing), 0.999f);  // keeps its facing
}

TEST_F(PlayerTest, LookSaturatesAtTheThresholdBothWays) {
    engine::InputFeed::SetAxis("Mouse Y", -1.f);
    Run(0.5f);
    // Half a second of input is enough to reach the limit, and the exact comparison shows that the
    // angle is held there and does not pass it.
    EXPECT_EQ(controller->V_LookAngle, 50.f);
    engine::InputFeed::SetAxis("Mouse Y", 1.f);
    Run(0.5f);
    EXPECT_EQ(controller->V_LookAngle, -50.f);
    controller->graviGunRotating = true;  // a rotating held object freezes looking
    engine::InputFeed::SetAxis("Mouse Y", -1.f);
    Run(0.1f);
    // The same input moved the angle to 50 in the first part, so staying at -50 is the work of the
    // flag.
    EXPECT_EQ(controller->V_LookAngle, -50.f);
}

TEST_F(PlayerTest, OnePressIsOneJumpWhateverTheStepsPerFrame) {
    const float y0 = character->transform().Position().y;
    engine::InputFeed::SetButtonDown("Jump");
    // The button is released again before any physics step runs, so the jump can only come from a
    // press that was stored.
    world.Tick(0.f);  // no physics step: the press waits for the next one
    engine::InputFeed::SetButtonUp("Jump");
    world.Tick(0.06f);  // three steps, one jump
    // With g at 9.81 the jump starts at about 5.4 m/s, and three steps under doubled gravity take
    // off at most 1.2, which leaves about 4.2.
    EXPECT_GT(Body().Velocity().y, 4.f);
    float peak = y0;
    // Two seconds cover the whole flight, which lasts a little over half a second, and the
    // landing.
    for (int i = 0; i < 100; ++i) {
        world.Tick(0.02f);
        peak = std::max(peak, character->transform().Position().y);
    }
    // sqrt(3 g) under twice the world gravity rises 0.75 m.
    EXPECT_NEAR(peak - y0, 0.75f, 0.08f);
    EXPECT_NEAR(character->transform().Position().y, y0, 0.05f);  // landed, no second jump
}

TEST_F(PlayerTest, JumpInTheAirDoesNothing) {
    // Far above the ground, and with the speed cleared, so that only the fall and a wrongly
    // granted jump could move the body.
    character->transform().SetPosition({0.f, 20.f, 0.f});
    Body().SetVelocity(Vector3::Zero());
    world.Tick(0.02f);
    engine::InputFeed::SetButtonDown("Jump");
    world.Tick(0.02f);
    engine::InputFeed::SetButtonUp("Jump");
    world.Tick(0.02f);
    // A jump would have left the body moving up at several metres per second after these few
    // steps.
    EXPECT_LT(Body().Velocity().y, 0.f);
}

TEST_F(PlayerTest, InputStraightBackTurnsTheBodyAround) {
    const Vector3 start = character->transform().Position();
    engine::InputFeed::SetAxis("Vertical", -1.f);
    Run(1.f);
    // The character was created facing +z, so a forward z below -0.9 means that it has turned
    // almost fully around.
    EXPECT_LT(character->transform().Forward().z, -0.9f);
    EXPECT_LT(character->transform().Position().z, start.z - 1.f);
}

TEST_F(PlayerTest, AimToggleSurvivesTheWeaponsWrite) {
    engine::InputFeed::SetButtonDown("Aim");
    world.Tick(0.02f);
    engine::InputFeed::SetButtonUp("Aim");
    controller->aiming = false;  // the weapons' per-frame write
    world.Tick(0.02f);
    // The aim has to survive although the field was cleared, so the field alone cannot be what
    // decides it.
    EXPECT_TRUE(controller->IS_AIMING());
}

TEST_F(PlayerTest, AimingMovesWithTheWeaponsDirectionalSetElseItsBaseSet) {
    auto* weapons = character->GetComponent<WeaponManager>();
    ASSERT_NE(weapons, nullptr);
    ASSERT_NE(weapons->_currentWeapon.Get(), nullptr);
    // Two different values, so that the number read back from the animator tells which of the
    // weapon's sets is in use.
    weapons->_currentWeapon->MOTION_TYPE_MOVEMENT_DIRECTIONAL = 3.f;
    weapons->_currentWeapon->MOTION_TYPE_MOVEMENT_BASE = 1.f;
    auto* animator = character->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    world.Tick(0.02f);
    EXPECT_FLOAT_EQ(animator->GetFloat("MType_Move"), 1.f);
    // The third round shows that aiming can be entered again after it was left, with the motion
    // set following each time.
    for (const bool aim : {true, false, true}) {  // each press of "Aim" toggles aiming
        engine::InputFeed::SetButtonDown("Aim");
        world.Tick(0.02f);
        engine::InputFeed::SetButtonUp("Aim");
        world.Tick(0.02f);
        ASSERT_EQ(controller->IS_AIMING(), aim);
        EXPECT_FLOAT_EQ(animator->GetFloat("MType_Move"), aim ? 3.f : 1.f) << "aiming " << aim;
    }
}

TEST_F(PlayerTest, CrouchAndDeathShapeTheCapsule) {
    auto* capsule = character->GetComponent<engine::CapsuleCollider>();
    engine::InputFeed::SetButtonDown("Sit");
    world.Tick(0.02f);
    engine::InputFeed::SetButtonUp("Sit");
    EXPECT_FLOAT_EQ(capsule->Height(), 1.1f);
    EXPECT_FLOAT_EQ(capsule->Center().y, 0.58f);
    // Forward input stays on through the death, so a body that stands still afterwards does so
    // because it is dead and not for want of input.
    engine::InputFeed::SetAxis("Vertical", 1.f);
    character->GetComponent<PlayerManager>()->Die();
    // Read straight after Die with no tick in between, so the capsule has to change within the
    // call. It also replaces the crouched shape set above.
    EXPECT_EQ(capsule->Radius(), 0.f);
    EXPECT_EQ(capsule->Direction(), engine::CapsuleCollider::Z);
    EXPECT_FLOAT_EQ(capsule->Center().y, 1.11f);
    for (int i = 0; i < 10; ++i) {
        world.Tick(0.02f);
        EXPECT_EQ(Body().Velocity(), Vector3::Zero());
    }
}

TEST_F(PlayerTest, GroundCheckIgnoresTriggersAndItsOwnBody) {
    engine::GameObject* trigger = engine::GameObject::Create("Trigger");
    trigger->transform().SetPosition({0.f, 20.f, 0.f});
    auto& box = trigger->AddComponent<engine::BoxCollider>();
    // The box reaches 5 m from the character in each direction and encloses it, so a check that
    // accepted triggers would report ground here.
    box.SetSize({10.f, 10.f, 10.f});
    box.SetIsTrigger(true);
    character->transform().SetPosition({0.f, 20.f, 0.f});
    Body().SetVelocity(Vector3::Zero());
    world.Tick(0.02f);
    world.Tick(0.02f);
    // The nearest solid ground is 20 m below, which leaves only the trigger and the character's
    // own colliders to be mistaken for it.
    EXPECT_FALSE(controller->_groundCheaker->IsGround());
}

TEST(MyUtilsTest, ClampAngleAndFindObject) {
    // Whole turns are removed before clamping: -370 becomes -10, which lies inside the range,
    // where a plain clamp would give -80. Likewise 400 becomes 40 and not 360.
    EXPECT_FLOAT_EQ(MyUtils::ClampAngle(-370.f, -80.f, 80.f), -10.f);
    EXPECT_FLOAT_EQ(MyUtils::ClampAngle(400.f, 0.f, 360.f), 40.f);
    engine::World world({.name = "find", .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject& off = engine::Templates::CreateChild(root->transform().gameObject(), "Off");
    // The target sits below an inactive parent, so the search has to go through inactive objects
    // as well.
    off.SetActive(false);
    engine::GameObject& deep = engine::Templates::CreateChild(off, "Deep");
    EXPECT_EQ(FindObject::Find(root, "Deep"), &deep);
    EXPECT_EQ(FindObject::Find(root, "Missing"), nullptr);
}

}  // namespace
}  // namespace game
