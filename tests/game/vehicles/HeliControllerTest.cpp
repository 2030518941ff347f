// The helicopter template on the physics layer: resting on the ground, climbing to a bounded
// height, held down by a direction on the ground, turning, parked upright, its exit points, its
// rotors and the panel's buttons.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/audio/AudioLoopSource.h"
#include "game/common/FindObject.h"
#include "game/content/Content.h"
#include "game/content/ContentParts.h"
#include "game/vehicles/HeliControlPanel.h"
#include "game/vehicles/HeliHoldButton.h"
#include "game/vehicles/HeliRotorController.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/IsInsideObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/input/InputMapping.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/EventData.h"

namespace game {
namespace {

using engine::Vector3;

// Puts the real helicopter template into a small physics world and checks how it flies, parks,
// lets its pilot out and drives its HUD. The fixture lays a floor, places the helicopter and lets
// it settle; a test then sets flags in ControlPanel::Held() or an engine force, advances time with
// Step and reads the body's pose. Those flags are static, so they outlast a world and TearDown has
// to release them. HeliSeatWorld adds the canvas and a character for getting in and out, while the
// rotor and key tests use bare worlds without a helicopter.
class HeliWorld : public ::testing::Test {
protected:
    engine::World world{{.name = "heli", .persistentSettings = false}};
    // Declared after the world because members are built in order and destroyed in reverse, so the
    // scope ends before the world it refers to.
    engine::WorldScope scope{world};
    HelicopterController* heli = nullptr;
    engine::Rigidbody* body = nullptr;

    void SetUp() override {
        RegisterContent();
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        // The ground check has to count the floor as something solid, and an untagged box does so
        // by its layer, as the "a wall" case of the exit test shows.
        floor->SetLayer(IsInsideObject::kBlockingLayer);
        // A box 1 m thick centred at -0.5 has its top at y = 0, so Height() reads directly as
        // height above the floor.
        floor->transform().SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<engine::BoxCollider>().SetSize({400.f, 1.f, 400.f});
        engine::GameObject* root = content::PlaceHelicopter({0.f, 0.f, 0.f}, 30.f, 0);
        ASSERT_NE(root, nullptr);
        heli = root->GetComponent<HelicopterController>();
        body = root->GetComponent<engine::Rigidbody>();
        ASSERT_NE(heli, nullptr);
        ASSERT_NE(body, nullptr);
        Step(0.5f);  // settles on its skids
    }
    void TearDown() override { ControlPanel::ReleaseAll(); }

    void Step(float seconds) {
        // The small slack absorbs rounding in the summed float time, which could otherwise add a
        // tick: Step(0.1f) makes exactly 5 ticks of 0.02 s.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.02f)
            world.Tick(0.02f);
    }
    // Sets the driving flag directly instead of going through GetInHeli, so flight tests need
    // neither a character nor a HUD.
    void Fly() {
        heli->canDrive = true;
        heli->StartFlying();
    }
    float Height() const { return body->Position().y; }
    Vector3 Euler() const { return heli->transform().EulerAngles(); }
    // Maps an angle to the signed turn from 0, so that 350 degrees reads as -10 and small tilts
    // either way can be compared with plain limits.
    static float Signed(float degrees) { return engine::Mathf::DeltaAngle(0.f, degrees); }
};

TEST_F(HeliWorld, RestsOnItsSkidsAndKnowsItIsOnTheGround) {
    EXPECT_NEAR(Height(), 0.f, 0.05f);
    ASSERT_TRUE(heli->GroundCheck);
    EXPECT_TRUE(heli->GroundCheck->InsideObject());
    Fly();
    Step(0.1f);
    EXPECT_TRUE(heli->IsOnGround);
}

// Holding "up" winds the engine to its cap and the helicopter climbs, then settles below the
// height where lift fades out, however long the button is held.
TEST_F(HeliWorld, ClimbsToABoundedHeight) {
    Fly();
    ControlPanel::Held().up = true;
    // 75 ticks at 0.1 each give 7.5, and lift per unit of mass must pass 9.81 before the body
    // leaves the floor.
    Step(1.5f);  // engine force 7.5: less than its weight
    EXPECT_LT(Height(), 0.1f);
    // Another 100 ticks bring the force to 17.5; it passes 9.81 roughly half a second into this
    // step, which leaves about 1.5 s of climb.
    Step(2.f);  // 17.5
    EXPECT_GT(Height(), 1.f);
    EXPECT_FALSE(heli->IsOnGround);
    float highest = 0.f;
    // One simulated minute: the cap of 48 is reached after about 6 s and the rest lets the bobbing
    // die down. The peak is taken at every tick because the final height would not show an
    // overshoot.
    for (int i = 0; i < 60 * 50; ++i) {
        world.Tick(0.02f);
        highest = std::max(highest, Height());
    }
    EXPECT_FLOAT_EQ(heli->EngineForce(), kMaxEngineForce);
    // Where 48 * (1 - h / 100) equals gravity.
    EXPECT_NEAR(Height(), 100.f * (1.f - 9.81f / kMaxEngineForce), 3.f);
    // Balance lies near 79.6 m, so some overshoot is accepted, but not as far as 100 m, where lift
    // is zero.
    EXPECT_LT(highest, 100.f);
    // A small vertical speed shows that the helicopter has settled there and is not just passing
    // through the expected height.
    EXPECT_LT(std::fabs(body->Velocity().y), 1.f);
}

// With the engine running, a direction held on the ground keeps the helicopter down; released,
// it lifts.
TEST_F(HeliWorld, DirectionOnTheGroundHoldsItDown) {
    Fly();
    // 20 is well above the 9.81 needed to lift off, so the held direction alone keeps it down. The
    // flag is set before the first tick; a tick in between would already start the climb.
    heli->SetEngineForce(20.f);
    ControlPanel::Held().forward = true;
    Step(1.f);
    EXPECT_LT(Height(), 0.1f);
    // An unchanged force shows that the hold suppresses the lift and does not throttle the engine.
    EXPECT_NEAR(heli->EngineForce(), 20.f, 1e-4f);
    ControlPanel::Held().forward = false;
    Step(1.f);
    EXPECT_GT(Height(), 1.f);
}

// In the air, "right" turns the nose clockwise seen from above and "left" back; "forward" tilts
// the nose down and pushes the helicopter along its heading.
TEST_F(HeliWorld, TurnsAndFliesForward) {
    Fly();
    heli->SetEngineForce(20.f);
    Step(2.f);
    ASSERT_FALSE(heli->IsOnGround);
    // Close to hovering: lift at 12 balances gravity at 100 * (1 - 9.81 / 12), about 18 m, so the
    // climb does not run on during the turns.
    heli->SetEngineForce(12.f);
    const float yaw = Euler().y;
    ControlPanel::Held().right = true;
    Step(1.f);
    ControlPanel::Held().right = false;
    // The difference is taken first and then made signed, so a yaw that passes 360 still gives a
    // small positive turn.
    const float turned = Signed(Euler().y - yaw);
    EXPECT_GT(turned, 5.f);
    ControlPanel::Held().left = true;
    // Held twice as long as "right", since spin left over from the first turn has to be overcome
    // before the nose comes back.
    Step(2.f);
    ControlPanel::Held().left = false;
    EXPECT_LT(Signed(Euler().y - yaw), turned);

    const Vector3 start = body->Position();
    ControlPanel::Held().forward = true;
    Step(2.f);
    EXPECT_GT(Signed(Euler().x), 5.f) << "nose down";
    const Vector3 heading = heli->transform().Forward();
    const Vector3 moved = body->Position() - start;
    // Projects the horizontal movement onto the heading. Height is left out, so climbing or
    // sinking cannot pass for forward flight.
    EXPECT_GT(moved.x * heading.x + moved.z * heading.z, 3.f);
}

// Getting out of a tilted, turning helicopter: every input back at rest (also a panel button
// still held), engine and rotors off, the body levelled with its yaw kept and frozen about X and
// Z; it comes down upright.
TEST_F(HeliWorld, ParkLevelsAndFreezesIt) {
    Fly();
    heli->SetEngineForce(20.f);
    Step(2.f);
    ControlPanel::Held().forward = true;
    ControlPanel::Held().right = true;
    Step(1.f);
    // Makes sure there is a tilt and a forward input to undo; from a level, idle state the checks
    // after Park would prove nothing.
    ASSERT_GT(Signed(Euler().x), 2.f);
    ASSERT_GT(heli->hMove.y, 0.5f);
    const float yaw = Euler().y;

    heli->canDrive = false;
    // No tick runs between Park and the checks below, so they show what the call does at once, not
    // what later steps bring about.
    heli->Park();
    EXPECT_EQ(heli->EngineForce(), 0.f);
    EXPECT_EQ(heli->hMove.x, 0.f);
    EXPECT_EQ(heli->hMove.y, 0.f);
    EXPECT_EQ(heli->hTilt.x, 0.f);
    EXPECT_EQ(heli->hTilt.y, 0.f);
    EXPECT_EQ(heli->hTurn, 0.f);
    EXPECT_FALSE(ControlPanel::Held().forward);
    EXPECT_FALSE(ControlPanel::Held().right);
    EXPECT_FALSE(heli->MainRotorController->canDrive);
    EXPECT_EQ(heli->MainRotorController->RotarSpeed(), 0.f);
    EXPECT_EQ(heli->SubRotorController->RotarSpeed(), 0.f);
    // Y is left free, so the parked body cannot tip over but can still turn about the vertical.
    EXPECT_EQ(body->Constraints(),
              engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
    EXPECT_NEAR(Signed(Euler().x), 0.f, 0.01f);
    EXPECT_NEAR(Signed(Euler().z), 0.f, 0.01f);
    EXPECT_NEAR(Signed(Euler().y - yaw), 0.f, 0.01f);

    // With the engine at zero the body drops from the height it had reached; the time allows for
    // the fall and for settling on the skids.
    Step(4.f);
    EXPECT_NEAR(Height(), 0.f, 0.1f);
    EXPECT_NEAR(Signed(Euler().x), 0.f, 0.5f);
    EXPECT_NEAR(Signed(Euler().z), 0.f, 0.5f);
    EXPECT_TRUE(heli->GroundCheck->InsideObject());
}

// The pilot gets out at "Respawn", or at "BackUpRespawn" while something solid stands there.
TEST_F(HeliWorld, ExitPointAvoidsWhatStandsAtRespawn) {
    struct Case {
        const char* what;
        const char* tag;
        int layer;
        const char* exit;
    };
    const Case cases[] = {
        {"nothing", nullptr, 0, "Respawn"},
        {"a prop", "Prop", 0, "BackUpRespawn"},
        {"a car", "Car", 0, "BackUpRespawn"},
        {"a wall", nullptr, IsInsideObject::kBlockingLayer, "BackUpRespawn"},
        {"a character", "Player", 0, "Respawn"},
    };
    engine::Transform* respawn = heli->transform().Find("Respawn");
    ASSERT_NE(respawn, nullptr);
    for (const Case& c : cases) {
        engine::GameObject* thing = nullptr;
        // The first case has neither tag nor layer, so nothing is created and it checks the
        // unobstructed exit.
        if (c.tag || c.layer) {
            thing = engine::GameObject::Create(c.what);
            if (c.tag) thing->SetTag(c.tag);
            thing->SetLayer(c.layer);
            // The box is 1.2 m tall and centred 1 m up, so it fills 0.4 to 1.6 m above the exit
            // point, where a person would stand.
            thing->transform().SetPosition(respawn->Position() + Vector3{0.f, 1.f, 0.f});
            thing->AddComponent<engine::BoxCollider>().SetSize({0.6f, 1.2f, 0.6f});
        }
        Step(0.1f);
        Vector3 at;
        ASSERT_TRUE(heli->ExitPosition(at));
        EXPECT_LT(Vector3::Distance(at, heli->transform().Find(c.exit)->Position()), 1e-3f) << c.what;
        if (thing) engine::Destroy(thing);
        // Lets the world drop the destroyed box before asking again. "Respawn" must be free once
        // more, which also gives the next case a clean start.
        Step(0.1f);
        ASSERT_TRUE(heli->ExitPosition(at));
        EXPECT_LT(Vector3::Distance(at, respawn->Position()), 1e-3f) << "after " << c.what << " is gone";
    }
}

// A rotor turns about its own axis only, at its speed, modulo 360, and only while driven.
TEST(HeliRotor, SpinsAboutItsAxis) {
    engine::World world{{.name = "rotor", .persistentSettings = false}};
    engine::WorldScope scope{world};
    struct Case {
        HeliRotorController::Axis axis;
        float speed;
        bool driven;
        // The driven axis ends at the rotor's own accumulated angle, which replaces the starting
        // angle instead of adding to it: 100 degrees per second for 0.5 s gives 50, not 20 + 50.
        // The other two axes keep their start values, and an undriven rotor keeps all three.
        Vector3 euler;  // after 0.5 s from (10, 20, 30)
    };
    const Case cases[] = {
        {HeliRotorController::Axis::Y, 100.f, true, {10.f, 50.f, 30.f}},
        {HeliRotorController::Axis::X, 100.f, true, {50.f, 20.f, 30.f}},
        {HeliRotorController::Axis::Z, 100.f, true, {10.f, 20.f, 50.f}},
        {HeliRotorController::Axis::Y, 1000.f, true, {10.f, 140.f, 30.f}},  // 500 mod 360
        {HeliRotorController::Axis::Y, 100.f, false, {10.f, 20.f, 30.f}},
        {HeliRotorController::Axis::Y, 9000.f, true, {10.f, 60.f, 30.f}},  // capped at 3000: 1500 mod 360
    };
    for (const Case& c : cases) {
        engine::GameObject* o = engine::GameObject::Create("Rotor");
        o->transform().SetLocalEulerAngles({10.f, 20.f, 30.f});
        auto& rotor = o->AddComponent<HeliRotorController>();
        rotor.RotateAxis = c.axis;
        rotor.SetRotarSpeed(c.speed);
        rotor.canDrive = c.driven;
        for (int i = 0; i < 25; ++i)
            world.Tick(0.02f);
        // Compared as rotations, because different Euler triples can describe the same
        // orientation.
        const engine::Quaternion expected = engine::Quaternion::Euler(c.euler);
        EXPECT_LT(engine::Quaternion::Angle(o->transform().LocalRotation(), expected), 0.5f)
            << static_cast<int>(c.axis) << " at " << c.speed;
        engine::Destroy(o);
    }
}

// The panel's buttons set and clear their flags; a button hidden while held lets go.
TEST_F(HeliWorld, PanelButtonsHoldTheirFlags) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    // The holder starts empty and the buttons looked up below appear under it through
    // AttachHeliControls, so it is named and parented before that call.
    engine::GameObject* holder = engine::GameObject::Create("Heli Controls");
    holder->transform().SetParent(&canvas->transform());
    content::AttachHeliControls(*canvas);
    struct Case {
        const char* button;
        // A pointer to member lets one loop check a different flag for each button.
        bool ControlPanel::Flags::*flag;
    };
    const Case cases[] = {
        {"Up", &ControlPanel::Flags::up},           {"Down", &ControlPanel::Flags::down},
        {"Forward", &ControlPanel::Flags::forward}, {"Back", &ControlPanel::Flags::back},
        {"Left", &ControlPanel::Flags::left},       {"Right", &ControlPanel::Flags::right},
    };
    engine::PointerEventData press;
    press.button = engine::PointerButton::Left;
    for (const Case& c : cases) {
        engine::Transform* t = holder->transform().Find(c.button);
        ASSERT_NE(t, nullptr) << c.button;
        HeliHoldButton* button = t->gameObject().GetComponent<HeliHoldButton>();
        ASSERT_NE(button, nullptr) << c.button;
        button->OnPointerDown(press);
        EXPECT_TRUE(ControlPanel::Held().*c.flag) << c.button;
        button->OnPointerUp(press);
        EXPECT_FALSE(ControlPanel::Held().*c.flag) << c.button;
        button->OnPointerDown(press);
        // Hidden without a release event, so the button itself must clear the flag; otherwise the
        // helicopter would keep flying on a press nobody can end. The holder is shown again for
        // the next button.
        holder->SetActive(false);
        EXPECT_FALSE(ControlPanel::Held().*c.flag) << c.button << " hidden while held";
        holder->SetActive(true);
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The helicopter's seat outside a room: the HUD, the camera and the character on getting in and
// out, with the exit blocked or not.
class HeliSeatWorld : public HeliWorld {
protected:
    // A Ref tests false once its object is destroyed, which is how the seat test sees that the
    // character is gone.
    engine::Ref<engine::GameObject> character;

    void SetUp() override {
        // The helicopter comes first because the character is placed at its "Respawn" point.
        HeliWorld::SetUp();
        ASSERT_NE(engine::Templates::Instantiate("PlayerCanvas"), nullptr);
        character = engine::Templates::Instantiate(
            "MyPlayer_Red", heli->transform().Find("Respawn")->Position(), engine::Quaternion::Identity());
        ASSERT_TRUE(character);
        // Gives the entry zone a few ticks to notice the character, which must be the helicopter's
        // curPlayer before GetInHeli is called.
        Step(0.2f);
        ASSERT_EQ(heli->curPlayer.Get(), character.Get());
    }
    // A HUD object that cannot be found counts as not shown.
    static bool Shown(const char* name) {
        engine::GameObject* o = FindObject::FindHud(name);
        return o && o->ActiveSelf();
    }
    // Looked up through the parent's transform, which also finds the camera while it is inactive
    // after the pilot has left.
    static engine::GameObject* HeliCamera(HelicopterController& heli) {
        return &heli.transform().Find("Heli Camera")->gameObject();
    }
};

TEST_F(HeliSeatWorld, HudCameraAndCharacterFollowTheSeat) {
    EXPECT_TRUE(Shown("HeliKeys")) << "the entry zone shows the enter button";
    heli->GetInHeli();
    ASSERT_TRUE(heli->canDrive);
    Step(0.1f);
    EXPECT_FALSE(character) << "the driver has no character";
    EXPECT_TRUE(HeliCamera(*heli)->ActiveSelf());
    // The rotor's own volume; the source also carries the effects group's (audio controller).
    EXPECT_FLOAT_EQ(Korvi::Audio::AudioLoopSource::On(*heli, heli->HelicopterSound.Get())->Sound().Volume(),
                    0.7f);
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::None);
    EXPECT_TRUE(heli->MainRotorController->canDrive);

    // Holds the expected visibility of one HUD object in both states. "HeliKeys" returns after
    // leaving because the new character stands at "Respawn", inside the entry zone again.
    struct Row {
        const char* name;
        bool whileFlying;
        bool afterLeaving;
    };
    const Row rows[] = {
        {"SniperPanel", false, false}, {"SniperAim", false, false},
        {"PlaneKeys", false, false},   {"HeliKeys", false, true},
        {"CarKeys", false, false},     {"JoyStick", false, true},
        {"Leave Heli", true, false},   {"Heli Controls", true, false},
        {"Aim", false, true},          {"Sit", false, true},
        {"Fire", false, true},         {"Reload", false, true},
        {"Jump", false, true},         {"NextWeapon", false, true},
        {"Remove", false, true},       {"SpawnMenuButton", false, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Shown(r.name), r.whileFlying) << r.name << " while flying";

    heli->GetOutHeli();
    EXPECT_FALSE(heli->canDrive);
    Step(0.1f);
    for (const Row& r : rows)
        EXPECT_EQ(Shown(r.name), r.afterLeaving) << r.name << " after leaving";
    EXPECT_FALSE(HeliCamera(*heli)->ActiveSelf());
    // The source's volume includes the group's factor, but silence is zero whatever that factor
    // is, so it can be read directly here.
    EXPECT_FLOAT_EQ(heli->HelicopterSound->Volume(), 0.f);
    engine::GameObject* after = engine::GameObject::Find("MyPlayer(Clone)");
    ASSERT_NE(after, nullptr) << "the new character is a \"MyPlayer\" whatever the skin was";
    // The tolerance allows for the character settling during the ticks since it appeared.
    EXPECT_LT(Vector3::Distance(after->transform().Position(), heli->transform().Find("Respawn")->Position()),
              0.5f);
}

// Parked against a prop, the pilot steps out at "BackUpRespawn".
TEST_F(HeliSeatWorld, BlockedRespawnSendsThePilotToTheBackUp) {
    heli->GetInHeli();
    ASSERT_TRUE(heli->canDrive);
    // Placed after getting in, when the character no longer occupies the spot, and given a few
    // ticks to register before the exit is chosen.
    engine::GameObject* crate = engine::Templates::Instantiate(
        "Crate", heli->transform().Find("Respawn")->Position(), engine::Quaternion::Identity());
    ASSERT_NE(crate, nullptr);
    Step(0.2f);
    heli->GetOutHeli();
    Step(0.1f);
    engine::GameObject* after = engine::GameObject::Find("MyPlayer(Clone)");
    ASSERT_NE(after, nullptr);
    EXPECT_LT(
        Vector3::Distance(after->transform().Position(), heli->transform().Find("BackUpRespawn")->Position()),
        0.5f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The desktop keys fly through the key mapping; with the mapping put aside (the chat has the
// keyboard) no key flies.
TEST(HeliKeys, DesktopKeysGoThroughTheMapping) {
    engine::World world{{.name = "keys", .persistentSettings = false}};
    engine::WorldScope scope{world};
    struct Case {
        engine::KeyCode key;
        bool HeliControls::*control;
    };
    const Case cases[] = {
        {engine::KeyCode::Space, &HeliControls::up},         {engine::KeyCode::C, &HeliControls::down},
        {engine::KeyCode::LeftControl, &HeliControls::down}, {engine::KeyCode::W, &HeliControls::forward},
        {engine::KeyCode::UpArrow, &HeliControls::forward},  {engine::KeyCode::S, &HeliControls::back},
        {engine::KeyCode::A, &HeliControls::left},           {engine::KeyCode::D, &HeliControls::right},
        {engine::KeyCode::RightArrow, &HeliControls::right},
    };
    // Counts the controls that are set, so the test also catches a key that triggers a second
    // control besides its own.
    const auto held = [](const HeliControls& c) {
        return c.up + c.down + c.forward + c.back + c.left + c.right;
    };
    // The unmapped pass feeds the same key events and expects no control at all, so flying cannot
    // depend on raw key state.
    for (const bool mapped : {true, false}) {
        if (mapped) {
            engine::Input::SetMapping(engine::InputMapping::Desktop());
        } else {
            engine::Input::ClearMapping();
        }
        world.Tick(0.02f);
        for (const Case& c : cases) {
            engine::InputFeed::KeyDown(c.key);
            world.Tick(0.02f);
            // HeldControls is static, so the mapping can be checked without placing a helicopter.
            const HeliControls controls = HelicopterController::HeldControls();
            EXPECT_EQ(controls.*c.control, mapped) << static_cast<int>(c.key) << (mapped ? "" : " unmapped");
            EXPECT_EQ(held(controls), mapped ? 1 : 0) << static_cast<int>(c.key);
            engine::InputFeed::KeyUp(c.key);
            // The release needs its own tick to take effect; without it the key would still count
            // in the next case.
            world.Tick(0.02f);
            EXPECT_EQ(held(HelicopterController::HeldControls()), 0) << static_cast<int>(c.key);
        }
    }
}

}  // namespace
}  // namespace game
