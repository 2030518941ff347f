// The plane on the Land map, played alone in its room on a loopback room server: the entry zone,
// the HUD after getting in and out, the switches the seat sets on the flight model (engine,
// air brakes, parked, mass), getting out of a rolling plane, and a flight from the map's strip
// round a circuit and back onto it, flown through the plane's own controls.

#include <gtest/gtest.h>

#include <string>

#include "game/common/FindObject.h"
#include "game/content/ContentParts.h"
#include "game/match/GameManager.h"
#include "game/vehicles/GetInAndOutPlane.h"
#include "game/vehicles/PlaneInput.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/flight/AeroplaneAudio.h"
#include "platform/flight/AeroplaneController.h"
#include "tests/platform/flight/TestPilot.h"
#include "tests/support/LoopbackMatch.h"

namespace game {
namespace {

using engine::Vector3;
using flight_test::TestPilot;

// Drives the plane from outside through its seat, its on-screen buttons and the input axes, then
// reads the result from the flight model, the rigid body and the HUD. The fixture joins one peer
// to a room, finds the plane there and keeps pointers to its seat, model and body, which the tests
// share. Simulated time passes only when the match is stepped, so a test acts inside the peer's
// world, steps, and enters the world again to check. Getting in must come before pressing plane
// buttons, because the panel that holds them is there only while someone flies. The two-peer
// scenario does without the fixture and compares each peer's own copy of the plane.
constexpr std::uint16_t kPort = 7970;

// One expected HUD state. The name is also streamed into the failure message, so a failing row of
// a table identifies itself.
struct HudCase {
    const char* name;
    bool shown;
};

class PlaneOnLand : public ::testing::Test {
protected:
    // Read from SetUp, when the fixture is fully constructed, so an override in a derived fixture
    // takes effect and changes the map for the whole test.
    virtual const char* Map() const { return "Land"; }

    // Lookups such as GameObject::Find and GameManager::Instance take no world argument, so code
    // that uses them goes through here to act on this peer's world. The callable's result is
    // passed back, which lets a test copy a value out and compare it after more steps.
    template <class F>
    auto In(F&& f) {
        return support::LoopbackMatch::In(*w_, std::forward<F>(f));
    }

    void SetUp() override {
        bool connected = false;
        w_ = &match_.AddPeer("Ann", true, {.room = "Plane room", .map = Map()}, connected);
        ASSERT_TRUE(connected);
        // The peer's own character has to exist before a test can move it to the plane, so being
        // connected is not enough to go on.
        ASSERT_TRUE(match_.RunUntil([&] { return support::LoopbackMatch::HasLocalCharacter(*w_); }));
        In([&] {
            engine::GameObject* plane = engine::GameObject::Find(content::kPlaneTemplate);
            ASSERT_NE(plane, nullptr);
            seat_ = plane->GetComponent<GetInAndOutPlane>();
            ASSERT_NE(seat_, nullptr);
            // The flight model is taken from the seat rather than looked up separately, so the
            // tests observe the same model that the seat switches.
            model_ = seat_->Flight();
            ASSERT_NE(model_, nullptr);
            body_ = plane->GetComponent<engine::Rigidbody>();
        });
        Run(0.5f);  // the plane settles on its gear
    }

    // The predicate never holds, so the whole step budget is used: 0.5 seconds at 0.02 a step is
    // 25 steps. The cast drops any fraction of a step.
    void Run(float seconds) {
        match_.RunUntil([] { return false; }, static_cast<int>(seconds / 0.02f));
    }

    // An element that can't be found counts as hidden. A false expectation therefore holds for a
    // missing name too, while a true one also proves that the element exists.
    static bool Shown(const char* name) {
        engine::GameObject* o = FindObject::FindHud(name);
        return o && o->ActiveSelf();
    }
    // Gives null while nobody is flying: the panel is a clone that is gone again after getting
    // out. Look it up afresh instead of keeping the pointer across a change of pilot.
    static engine::GameObject* Controls() {
        return engine::GameObject::Find(GetInAndOutPlane::kControlsClone);
    }
    // Goes through the button component, so the button's wiring to the seat is tested along with
    // the seat's reaction. It needs a seated pilot, since the search starts at the controls panel.
    static void Press(const char* name) {
        engine::GameObject* panel = Controls();
        ASSERT_NE(panel, nullptr);
        engine::GameObject* o = FindObject::Find(panel, name);
        ASSERT_NE(o, nullptr);
        o->GetComponent<engine::Button>()->Press();
    }
    // A fatal assertion can't be used in a function that returns a value, so a missing panel,
    // object or text component comes back as a marker string that makes the caller's comparison
    // fail.
    static std::string ControlsText(const char* name) {
        engine::GameObject* panel = Controls();
        engine::GameObject* o = panel ? FindObject::Find(panel, name) : nullptr;
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }

    // The local character walks up to the plane's door: into the entry zone, beside the tail.
    void WalkUp() {
        // The character is placed at the door directly instead of being walked there. The offset
        // of 0.05 starts it slightly above the door's point.
        In([&] {
            engine::GameObject* character = GameManager::Instance()->player.Get();
            ASSERT_NE(character, nullptr);
            const Vector3 door = seat_->transform().Find("Respawn")->Position();
            character->transform().SetPosition(door + Vector3{0.f, 0.05f, 0.f});
        });
        // The seat notices the character only as the match steps, so this waits up to 100 steps,
        // or 2 seconds, for curPlayer to be set. GetIn relies on that before it asks for the seat.
        ASSERT_TRUE(
            match_.RunUntil([&] { return In([&] { return static_cast<bool>(seat_->curPlayer); }); }, 100));
    }
    void GetIn() {
        WalkUp();
        In([&] {
            EXPECT_TRUE(Shown("PlaneKeys"));
            seat_->GetInPlane();
        });
        // Asking for the seat doesn't grant it at once. canDrive marks the point from which the
        // controls may be used, and 300 steps allow 6 seconds for it.
        ASSERT_TRUE(match_.RunUntil([&] { return In([&] { return seat_->canDrive; }); }, 300));
    }
    // The pilot has no character while flying, so the return of a local character is the sign that
    // getting out has finished.
    void GetOut() {
        In([&] { seat_->GetOutPlane(); });
        ASSERT_TRUE(match_.RunUntil([&] { return support::LoopbackMatch::HasLocalCharacter(*w_); }, 300));
    }

    // Take off from the map's strip, climb over the wall, fly a right-hand circuit, land back on
    // the strip and stop there, then get out on the ground: all through the plane's controls.
    void FlyCircuitAndLand() {
        GetIn();
        // Taken after getting in and before the engine starts, so it is the parked position. The
        // landing is later measured against its height and its z.
        const Vector3 start = In([&] { return body_->Position(); });
        In([&] { Press("On/Off"); });
        TestPilot pilot = In([&] { return TestPilot(*model_, 15.f, 0.f); });
        const Vector3 forward = In([&] { return seat_->transform().Forward(); });
        // The runway is given as a ground point 25 units ahead of the parked plane and the plane's
        // own heading, so the pilot lines up on the same strip, in the same direction, that it
        // took off from.
        pilot.SetRunway({Vector3{start.x, 0.f, start.z} + forward * 25.f, forward});
        // These remember across steps which throttle buttons are down, so they have to live
        // outside the loop.
        bool throttleUp = false, throttleDown = false;
        // At 0.02 seconds a step, 6000 steps give the flight 120 simulated seconds. Running out of
        // them isn't reported here but by the check on Done after the loop.
        for (int i = 0; i < 6000 && !pilot.Done(); ++i) {
            In([&] {
                const TestPilot::Controls c = pilot.Decide(0.02f);
                engine::Input::Axis(kPlaneRollAxis).Update(c.roll);
                engine::Input::Axis(kPlanePitchAxis).Update(-c.pitch);  // the stick pushed up lowers the nose
                // Sends a press or release only when the wanted state changes. If throttle is
                // wanted for ten steps running, Pressed is called on the first and Released on the
                // first step after them, as with a finger holding a button.
                const auto hold = [](const char* name, bool want, bool& held) {
                    if (want == held) return;
                    held = want;
                    if (want) {
                        engine::Input::Button(name).Pressed();
                    } else {
                        engine::Input::Button(name).Released();
                    }
                };
                // The sign of the pilot's throttle chooses the button and its size is dropped: 0.3
                // holds the up button just as 1 does, -1 holds the down button, and 0 lets go of
                // both.
                hold(kPlaneThrottleUp, c.throttle > 0.f, throttleUp);
                hold(kPlaneThrottleDown, c.throttle < 0.f, throttleDown);
                // The button toggles the air brakes, so it is pressed only when the model differs
                // from what the pilot wants. Pressing it on every step would flip them back and
                // forth.
                if (c.airBrakes != model_->airBrakes) Press("Break");
            });
            // One step follows each decision, and its length has to agree with the 0.02 passed to
            // Decide, or the pilot's sense of time drifts from the simulation.
            match_.Step();
        }
        In([&] {
            const Vector3 at = body_->Position();
            ASSERT_TRUE(pilot.Done()) << "stuck in phase " << static_cast<int>(pilot.phase()) << " at "
                                      << at.x << ", " << at.y << ", " << at.z;
            // These three show that a real circuit was flown. A plane that only rolled along the
            // strip would also meet the position checks below.
            EXPECT_GT(pilot.MaxHeight(), 15.f);
            EXPECT_GT(pilot.MaxBank(), 25.f);
            EXPECT_GT(pilot.MaxTurn(), 170.f);
            // On the map's open ground, inside its walls, on the strip's line, upright.
            EXPECT_LT(std::fabs(at.x), 46.f);
            // Only z is held to the start, because the strip runs along x. The plane may stop
            // anywhere along it as long as it stays within the limit on x.
            EXPECT_NEAR(at.z, start.z, 3.f);
            EXPECT_NEAR(at.y, start.y, 0.2f);
            EXPECT_NEAR(model_->BankAngle(), 0.f, 3.f);
        });
        GetOut();
        Run(1.f);
        In([&] {
            engine::GameObject* character = GameManager::Instance()->player.Get();
            ASSERT_NE(character, nullptr);
            // The ground lies at height 0, so this shows that the pilot was put down on it,
            // neither left in the air nor sunk into it.
            EXPECT_NEAR(character->transform().Position().y, 0.f, 0.3f);
        });
    }

    // GoogleTest builds a new fixture for every test, so each one gets its own match on the same
    // port, one after another. The pointers below are borrowed from the world in this match and
    // are valid only as long as it lives.
    support::LoopbackMatch match_{kPort};
    engine::World* w_ = nullptr;
    GetInAndOutPlane* seat_ = nullptr;
    flight::AeroplaneController* model_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
};

TEST_F(PlaneOnLand, ParkedUntilFlownWithTheEngineOff) {
    In([&] {
        EXPECT_TRUE(model_->parked);
        EXPECT_TRUE(model_->immobilized);
        EXPECT_FALSE(seat_->on);
        // breakingoff runs opposite to the model's airBrakes: true here means that the air brakes
        // are not applied.
        EXPECT_TRUE(seat_->breakingoff);
        EXPECT_FLOAT_EQ(body_->Mass(), GetInAndOutPlane::kParkedMass);
        EXPECT_TRUE(model_->IsGrounded());
        EXPECT_FALSE(Shown("PlaneKeys"));
    });
}

// The HUD after getting in and after getting out, and the plane's own steps of both.
TEST_F(PlaneOnLand, HudAndPlaneStateAfterGettingInAndOut) {
    GetIn();
    In([&] {
        // Of these elements only the leave button is shown to a pilot. The prompts for entering
        // vehicles and the on-foot controls all have to be gone.
        const HudCase in[] = {{"JoyStick", false},   {"Leave Plane", true}, {"PlaneKeys", false},
                              {"HeliKeys", false},   {"CarKeys", false},    {"SniperPanel", false},
                              {"SniperAim", false},  {"Aim", false},        {"Sit", false},
                              {"Fire", false},       {"Reload", false},     {"Jump", false},
                              {"NextWeapon", false}, {"Remove", false},     {"SpawnMenuButton", false}};
        for (const HudCase& c : in)
            EXPECT_EQ(Shown(c.name), c.shown) << c.name;
        engine::GameObject* controls = Controls();
        ASSERT_NE(controls, nullptr);
        EXPECT_TRUE(controls->CompareTag(GetInAndOutPlane::kControlsTag));
        EXPECT_FLOAT_EQ(body_->Mass(), GetInAndOutPlane::kDrivenMass);
        EXPECT_FALSE(model_->parked);
        EXPECT_TRUE(seat_->GetComponent<flight::AeroplaneAudio>()->soundOn);
        for (const char* child : {"Particles", "Trails", "Plane Camera"})
            EXPECT_TRUE(seat_->transform().Find(child)->gameObject().ActiveSelf()) << child;
        EXPECT_FALSE(GameManager::Instance()->player) << "the driver has no character while flying";
        EXPECT_TRUE(seat_->planeOccupied);
        // Taking the seat doesn't start the engine. The pilot has to switch it on, and the text
        // says so.
        EXPECT_EQ(ControlsText("FlightInfo"), "Engine off: On/Off (G) starts it");
    });

    GetOut();
    In([&] {
        const HudCase out[] = {
            {"JoyStick", true}, {"Leave Plane", false},   {"Aim", true},  {"Sit", true},
            {"Fire", true},     {"Reload", true},         {"Jump", true}, {"NextWeapon", true},
            {"Remove", true},   {"SpawnMenuButton", true}};
        for (const HudCase& c : out)
            EXPECT_EQ(Shown(c.name), c.shown) << c.name;
        EXPECT_EQ(Controls(), nullptr);
        EXPECT_FLOAT_EQ(body_->Mass(), GetInAndOutPlane::kParkedMass);
        EXPECT_TRUE(model_->parked);
        EXPECT_FALSE(seat_->GetComponent<flight::AeroplaneAudio>()->soundOn);
        for (const char* child : {"Particles", "Trails", "Plane Camera"})
            EXPECT_FALSE(seat_->transform().Find(child)->gameObject().ActiveSelf()) << child;
        EXPECT_FALSE(seat_->canDrive);
        engine::GameObject* character = GameManager::Instance()->player.Get();
        ASSERT_NE(character, nullptr);
        // With the door clear, the pilot comes out at the same point used for getting in. The test
        // with a crate at the door covers the other exit.
        EXPECT_LT(Vector3::Distance(character->transform().Position(),
                                    seat_->transform().Find("Respawn")->Position()),
                  1.f);
    });
}

// The engine switch and the air brakes through the on-screen buttons, as the Part's table says.
TEST_F(PlaneOnLand, EngineSwitchAndAirBrakesFollowTheirButtons) {
    GetIn();
    In([&] {
        Press("On/Off");
        EXPECT_TRUE(seat_->on);
        EXPECT_FALSE(model_->immobilized);
        Press("On/Off");
        EXPECT_FALSE(seat_->on);
        EXPECT_TRUE(model_->immobilized);

        EXPECT_EQ(ControlsText("BreakingText"), "");
        Press("Break");
        EXPECT_TRUE(model_->airBrakes);
        EXPECT_FALSE(seat_->breakingoff);
        EXPECT_EQ(ControlsText("BreakingText"), "Air Breaks Enabled");
        Press("Break");
        EXPECT_FALSE(model_->airBrakes);
        EXPECT_TRUE(seat_->breakingoff);
        EXPECT_EQ(ControlsText("BreakingText"), "");
        // A third press leaves the air brakes on, so the checks after getting out prove that
        // leaving the seat releases them.
        Press("Break");
    });
    GetOut();
    In([&] {
        EXPECT_FALSE(model_->airBrakes);
        EXPECT_TRUE(seat_->breakingoff);
    });
}

// The desktop keys reach the flight model as the README lists them; while the chat's field has
// the keyboard, the same keys are text and fly nothing.
TEST_F(PlaneOnLand, DesktopKeysFlyThePlaneButNotWhileTypingInTheChat) {
    GetIn();
    using engine::KeyCode;
    struct KeyCase {
        KeyCode key;
        float roll, pitch, yaw, throttle;
    };
    // Each row names a key and the four inputs expected while it alone is down. W pushes the nose
    // down, hence pitch -1, and S pulls it up with 1.
    const KeyCase keys[] = {{KeyCode::W, 0, -1, 0, 0},        {KeyCode::S, 0, 1, 0, 0},
                            {KeyCode::A, -1, 0, 0, 0},        {KeyCode::D, 1, 0, 0, 0},
                            {KeyCode::Q, 0, 0, -1, 0},        {KeyCode::E, 0, 0, 1, 0},
                            {KeyCode::LeftShift, 0, 0, 0, 1}, {KeyCode::LeftControl, 0, 0, 0, -1}};
    // A key event reaches the model only when the match steps, so every event is followed by one
    // step before anything is checked.
    const auto feed = [&](auto&& f) {
        In(f);
        match_.Step();
    };
    for (const KeyCase& k : keys) {
        feed([&] { engine::InputFeed::KeyDown(k.key); });
        In([&] {
            // Exact comparison works because a key gives full deflection, -1 or 1, within that
            // single step, and the other inputs stay at 0.
            EXPECT_EQ(model_->RollInput(), k.roll) << static_cast<int>(k.key);
            EXPECT_EQ(model_->PitchInput(), k.pitch) << static_cast<int>(k.key);
            EXPECT_EQ(model_->YawInput(), k.yaw) << static_cast<int>(k.key);
            EXPECT_EQ(model_->ThrottleInput(), k.throttle) << static_cast<int>(k.key);
        });
        // The key is let go before the next row, otherwise W would still be down while S is
        // checked and the row would no longer test one key.
        feed([&] { engine::InputFeed::KeyUp(k.key); });
    }
    // G and B toggle, so one tap of each leaves the engine running and the air brakes on. That
    // gives the chat part below something to lose: a G that got through would switch the engine
    // off.
    feed([] { engine::InputFeed::KeyDown(KeyCode::G); });
    feed([] { engine::InputFeed::KeyUp(KeyCode::G); });
    feed([] { engine::InputFeed::KeyDown(KeyCode::B); });
    feed([] { engine::InputFeed::KeyUp(KeyCode::B); });
    In([&] {
        EXPECT_TRUE(seat_->on);
        EXPECT_TRUE(model_->airBrakes);
    });

    // T opens the chat; what is typed there flies nothing.
    feed([] {
        engine::InputFeed::KeyDown(KeyCode::T);
        engine::InputFeed::AddText("t");
    });
    feed([] { engine::InputFeed::KeyUp(KeyCode::T); });
    // Two toggles and two held controls are tried. A leaked B would release the air brakes, a
    // leaked W would show as pitch -1 and a leaked shift as throttle 1.
    for (KeyCode key : {KeyCode::G, KeyCode::B, KeyCode::W, KeyCode::LeftShift}) {
        feed([&] {
            engine::InputFeed::KeyDown(key);
            engine::InputFeed::AddText("g");
        });
        In([&] {
            EXPECT_TRUE(seat_->on) << static_cast<int>(key);
            EXPECT_TRUE(model_->airBrakes) << static_cast<int>(key);
            EXPECT_EQ(model_->PitchInput(), 0.f) << static_cast<int>(key);
            EXPECT_EQ(model_->ThrottleInput(), 0.f) << static_cast<int>(key);
        });
        feed([&] { engine::InputFeed::KeyUp(key); });
    }
}

// A crate dropped at the door: the pilot gets out on the other side.
TEST_F(PlaneOnLand, GettingOutBesideAPropUsesTheBackUpExit) {
    GetIn();
    // The crate is spawned after getting in, because WalkUp puts the character on this very spot.
    // It starts 0.6 above the door's point and gets 50 steps to come to rest before the pilot
    // leaves.
    In([&] {
        const Vector3 door = seat_->transform().Find("Respawn")->Position();
        ASSERT_NE(GameManager::Instance()->SpawnObjectMaster("Crate", door + Vector3{0.f, 0.6f, 0.f}),
                  nullptr);
    });
    Run(1.f);
    GetOut();
    In([&] {
        const Vector3 at = GameManager::Instance()->player->transform().Position();
        EXPECT_LT(Vector3::Distance(at, seat_->transform().Find("BackUpRespawn")->Position()), 1.f);
    });
}

// Getting out of a plane rolling under power leaves it with its engine off and parked: it stops
// and stays, and the next pilot finds the engine off.
TEST_F(PlaneOnLand, GettingOutImmobilisesThePlane) {
    GetIn();
    In([&] {
        Press("On/Off");
        engine::Input::Button(kPlaneThrottleUp).Pressed();
    });
    Run(2.f);
    In([&] {
        engine::Input::Button(kPlaneThrottleUp).Released();
        // Confirms that the plane really is under power and moving. Without this, the later check
        // that it stands still could pass for a plane that never rolled.
        EXPECT_GT(model_->Throttle(), 0.5f);
        EXPECT_GT(body_->Velocity().Magnitude(), 2.f);
    });
    GetOut();
    In([&] {
        EXPECT_FALSE(seat_->on);
        EXPECT_TRUE(model_->immobilized);
        EXPECT_TRUE(model_->parked);
    });
    // The plane isn't expected to stop dead when the pilot leaves. It has 200 steps, or 4 seconds,
    // to lose its throttle and speed.
    Run(4.f);
    In([&] {
        EXPECT_FLOAT_EQ(model_->Throttle(), 0.f);
        EXPECT_LT(body_->Velocity().Magnitude(), 0.1f);
    });
    // Getting in again shows that the seat can be taken a second time and that doing so doesn't
    // bring the engine back on.
    GetIn();
    In([&] {
        EXPECT_FALSE(seat_->on);
        EXPECT_TRUE(model_->immobilized);
        EXPECT_EQ(ControlsText("FlightInfo"), "Engine off: On/Off (G) starts it");
    });
}

TEST_F(PlaneOnLand, TakesOffFliesACircuitAndLandsBackOnTheMap) {
    FlyCircuitAndLand();
}

// Reuses the whole fixture with another map. GoogleTest doesn't run the base fixture's tests again
// for a derived one, so only tests declared for this class use the Desert map.
class PlaneOnDesert : public PlaneOnLand {
protected:
    const char* Map() const override { return "Desert"; }
};

TEST_F(PlaneOnDesert, TakesOffFliesACircuitAndLandsBackOnTheMap) {
    FlyCircuitAndLand();
}

// Two peers on Land: Bea, who is not the master client, taxis the plane along the strip; Ann sees
// the seat taken and the plane follow, then free again where Bea left it, parked with its engine
// off on both peers.
TEST(PlaneScenario, AnotherPeerSeesThePlaneTakenMoveAndFreed) {
    // Uses the port after the fixture's, 7971, so this match doesn't share a port with the
    // single-peer tests.
    support::LoopbackMatch match{kPort + 1};
    const support::RoomPlan plan{.room = "Plane room", .map = "Land"};
    engine::World* worlds[2] = {};
    for (int i = 0; i < 2; ++i) {
        bool connected = false;
        worlds[i] = &match.AddPeer(i == 0 ? "Ann" : "Bea", i == 0, plan, connected);
        ASSERT_TRUE(connected);
        // Peers join one after the other, and the second is added only when the first has its
        // character.
        ASSERT_TRUE(match.RunUntil([&] { return support::LoopbackMatch::HasLocalCharacter(*worlds[i]); }));
    }
    engine::World& ann = *worlds[0];
    engine::World& bea = *worlds[1];
    // Each world has its own copy of the plane, so the seat has to be looked up per peer. Callers
    // are already inside the world when they use this, so LoopbackMatch::In has to allow nested
    // calls.
    const auto seatIn = [](engine::World& w) {
        return support::LoopbackMatch::In(w, [] {
            return engine::GameObject::Find(content::kPlaneTemplate)->GetComponent<GetInAndOutPlane>();
        });
    };
    const auto position = [&](engine::World& w) {
        return support::LoopbackMatch::In(w, [&] { return seatIn(w)->transform().Position(); });
    };
    match.RunUntil([] { return false; }, 25);
    const Vector3 start = position(ann);

    support::LoopbackMatch::In(bea, [&] {
        GetInAndOutPlane* seat = seatIn(bea);
        const Vector3 door = seat->transform().Find("Respawn")->Position();
        GameManager::Instance()->player->transform().SetPosition(door + Vector3{0.f, 0.05f, 0.f});
    });
    ASSERT_TRUE(match.RunUntil(
        [&] {
            return support::LoopbackMatch::In(bea, [&] { return static_cast<bool>(seatIn(bea)->curPlayer); });
        },
        100));
    support::LoopbackMatch::In(bea, [&] { seatIn(bea)->GetInPlane(); });
    ASSERT_TRUE(match.RunUntil(
        [&] { return support::LoopbackMatch::In(bea, [&] { return seatIn(bea)->canDrive; }); }, 300));
    // Bea may drive before Ann has heard of it, so Ann's copy is waited for separately.
    ASSERT_TRUE(match.RunUntil(
        [&] { return support::LoopbackMatch::In(ann, [&] { return seatIn(ann)->planeOccupied; }); }, 100));

    support::LoopbackMatch::In(bea, [&] {
        seatIn(bea)->EngineOnAndOff();
        engine::Input::Button(kPlaneThrottleUp).Pressed();
    });
    // Full throttle for 100 steps, or 2 seconds, gets the plane rolling along the strip.
    match.RunUntil([] { return false; }, 100);
    support::LoopbackMatch::In(bea, [&] {
        engine::Input::Button(kPlaneThrottleUp).Released();
        engine::Input::Button(kPlaneThrottleDown).Pressed();
        seatIn(bea)->AirBreaks();
    });
    // Throttle down and air brakes together have up to 500 steps, or 10 seconds, to bring the
    // plane almost to rest. The positions can then be compared without the lag of a moving copy.
    ASSERT_TRUE(match.RunUntil(
        [&] {
            return support::LoopbackMatch::In(
                bea, [&] { return seatIn(bea)->Flight()->Body()->Velocity().Magnitude() < 0.1f; });
        },
        500));
    // Another 25 steps let Ann's copy catch up with the last movement before the two positions are
    // compared.
    match.RunUntil([] { return false; }, 25);
    const Vector3 there = position(bea);
    EXPECT_GT(Vector3::Distance(there, start), 10.f) << "the plane taxied";
    EXPECT_LT(Vector3::Distance(position(ann), there), 0.5f) << "Ann sees it where Bea is";
    support::LoopbackMatch::In(ann, [&] {
        // On a watching peer parked stays true even while the seat is taken, so it says nothing
        // about whether the plane is free; planeOccupied does. A kinematic body isn't moved by
        // forces, so Ann's physics can't pull her copy away from Bea's.
        EXPECT_TRUE(seatIn(ann)->Flight()->parked) << "only the pilot's copy flies";
        EXPECT_TRUE(seatIn(ann)->Flight()->Body()->IsKinematic());
    });

    support::LoopbackMatch::In(bea, [&] {
        engine::Input::Button(kPlaneThrottleDown).Released();
        seatIn(bea)->GetOutPlane();
    });
    ASSERT_TRUE(match.RunUntil(
        [&] { return !support::LoopbackMatch::In(ann, [&] { return seatIn(ann)->planeOccupied; }); }, 200));
    // Two more seconds would reveal a plane that rolls on or jumps once nobody flies it, since
    // both copies are then compared with the spot recorded before Bea got out.
    match.RunUntil([] { return false; }, 100);
    for (engine::World* w : {&ann, &bea}) {
        support::LoopbackMatch::In(*w, [&] {
            GetInAndOutPlane* seat = seatIn(*w);
            EXPECT_TRUE(seat->Flight()->parked);
            EXPECT_TRUE(seat->Flight()->immobilized);
            EXPECT_FALSE(seat->on);
        });
        EXPECT_LT(Vector3::Distance(position(*w), there), 0.5f) << "left where it stopped";
    }
}

}  // namespace
}  // namespace game
