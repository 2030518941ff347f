// The car on its own, in one world outside a room: the drive model's torques, steering and
// brakes, the engine sound's gear table, the chase camera's yaw, a real drive on the physics
// layer, the seat's HUD switching for each vehicle row, and exit points blocked and freed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/combat/PlayerManager.h"
#include "game/common/FindObject.h"
#include "game/content/CarContent.h"
#include "game/content/Content.h"
#include "game/vehicles/CarControlCS.h"
#include "game/vehicles/ExitPlayerPoints.h"
#include "game/vehicles/IsInsideObject.h"
#include "game/vehicles/VehicleCameraControl.h"
#include "game/vehicles/VehicleSeat.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "game/sandbox/GraviGun.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/input/InputMapping.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

using engine::Vector3;

// A world with the game's content, a wide floor whose top is at y = 0, the HUD and one car.
class CarWorld : public ::testing::Test {
protected:
    // The content is registered first because the HUD and the car are made from it. The floor box
    // is 1 high and centred at -0.5, which puts its top at 0. The closing half second lets the car
    // settle on its wheels, so a test body starts with a car at rest.
    CarWorld() : world({.name = "car", .persistentSettings = false}), scope(world) {
        RegisterContent();
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        auto& box = floor->AddComponent<engine::BoxCollider>();
        box.SetSize({200.f, 1.f, 200.f});
        box.SetCenter({0.f, -0.5f, 0.f});
        engine::Templates::Instantiate("PlayerCanvas");
        car = content::PlaceCar({0.f, 0.f, 0.f}, 0.f, content::kFirstCarViewId)->GetComponent<CarControlCS>();
        Run(0.5f);
    }

    // Advances in fixed steps of 0.02 and drops any fraction: 0.5 seconds gives 25 ticks, 0.05
    // seconds gives 2.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i)
            world.Tick(0.02f);
    }
    engine::GameObject* Character(Vector3 at) {
        return engine::Templates::Instantiate("MyPlayer", at, engine::Quaternion::Identity());
    }
    // Reads the object's own flag, not its parents'. A name that is not found counts as not shown.
    static bool Shown(const char* name) {
        engine::GameObject* o = FindObject::FindHud(name);
        return o && o->ActiveSelf();
    }
    // Seats a character at the car's door and gets in.
    void Drive() {
        engine::GameObject* driver = Character(car->transform().Position() + Vector3{-2.f, 0.f, 0.f});
        // Tells the seat about the character directly, so no physics ticks are needed before
        // getting in and the car has not moved when a test starts.
        car->ZoneEnter(*driver);
        car->GetInCar();
        ASSERT_TRUE(car->canDrive);
    }
    // Front left, front right, rear left, rear right. The pointers are borrowed from the car and
    // must not outlive it.
    std::vector<engine::WheelCollider*> Wheels() const {
        return {car->wheels.wheelFL.Get(), car->wheels.wheelFR.Get(), car->wheels.wheelRL.Get(),
                car->wheels.wheelRR.Get()};
    }

    // Has to stay above scope, which is built from it and must be destroyed before it.
    engine::World world;
    engine::WorldScope scope;
    // Borrowed, not owned. The constructor fills it in after the floor and the HUD are in place.
    CarControlCS* car = nullptr;
};

// Sets speed and direction by hand and calls the drive model without ticking, so physics cannot
// change the inputs between setting and checking. Below the limits a driven wheel gets the
// throttle times 1000, so half throttle with all wheels driven gives 500 on each.
TEST_F(CarWorld, MotorTorqueByDriveTypeInputAndSpeed) {
    struct Case {
        const char* name;
        DriveType drive;
        float vertical;
        float mph;
        // Given separately from the throttle, because the reverse limit depends on this flag and
        // not on the sign of the input. Full backward throttle at 60 mph still gives -1000 while
        // the flag is off, though 60 is above the reverse limit of 50.
        bool reversing;
        float front, rear;  // expected torque of each front / rear wheel
    };
    // The rows sit on both sides of each limit: 149.9 mph still gives full torque and 150 gives
    // none; in reverse, 49 gives full torque and 50 none.
    const Case cases[] = {
        {"RWD full throttle", DriveType::RWD, 1.f, 0.f, false, 0.f, 1000.f},
        {"FWD full throttle", DriveType::FWD, 1.f, 0.f, false, 1000.f, 0.f},
        {"AWD half throttle", DriveType::AWD, 0.5f, 20.f, false, 500.f, 500.f},
        {"RWD just under the top speed", DriveType::RWD, 1.f, 149.9f, false, 0.f, 1000.f},
        {"RWD at the top speed", DriveType::RWD, 1.f, 150.f, false, 0.f, 0.f},
        {"AWD backwards, not yet reversing, at 60 mph", DriveType::AWD, -1.f, 60.f, false, -1000.f, -1000.f},
        {"RWD reversing under the reverse limit", DriveType::RWD, -1.f, 49.f, true, 0.f, -1000.f},
        {"RWD reversing at the reverse limit", DriveType::RWD, -1.f, 50.f, true, 0.f, 0.f},
        {"FWD no throttle", DriveType::FWD, 0.f, 10.f, false, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        // Clears what the row before left behind. The first row puts 1000 on the rear wheels, and
        // the second expects 0 there.
        for (engine::WheelCollider* w : Wheels())
            w->SetMotorTorque(0.f);
        car->DriveTrain = c.drive;
        car->currentSpeed = c.mph;
        car->reversing = c.reversing;
        // The braces hold steering, throttle and brake, in that order.
        car->Drive({0.f, c.vertical, false});
        EXPECT_FLOAT_EQ(car->wheels.wheelFL->MotorTorque(), c.front) << c.name;
        EXPECT_FLOAT_EQ(car->wheels.wheelFR->MotorTorque(), c.front) << c.name;
        EXPECT_FLOAT_EQ(car->wheels.wheelRL->MotorTorque(), c.rear) << c.name;
        EXPECT_FLOAT_EQ(car->wheels.wheelRR->MotorTorque(), c.rear) << c.name;
    }
}

TEST_F(CarWorld, SteeringAndBrakes) {
    // Half left at rest gives -12.5 degrees, half of a 25 degree lock, and only the front wheels
    // turn.
    car->Drive({-0.5f, 0.f, false});
    EXPECT_FLOAT_EQ(car->wheels.wheelFL->SteerAngle(), -12.5f);
    EXPECT_FLOAT_EQ(car->wheels.wheelFR->SteerAngle(), -12.5f);
    EXPECT_FLOAT_EQ(car->wheels.wheelRL->SteerAngle(), 0.f);

    // "Jump" is brake and hand brake at once: the same torque on all four wheels, gone in the step
    // it is released.
    car->Drive({0.f, 1.f, true});
    for (engine::WheelCollider* w : Wheels())
        EXPECT_FLOAT_EQ(w->BrakeTorque(), 500.f);
    // The throttle stays at 1 in both calls, so the change in brake torque can come only from the
    // brake flag.
    car->Drive({0.f, 1.f, false});
    for (engine::WheelCollider* w : Wheels())
        EXPECT_FLOAT_EQ(w->BrakeTorque(), 0.f);
}

TEST_F(CarWorld, ExtraWheelModelsFollowTheirOwnColliders) {
    // Two additional wheels (a middle axle) and three models: each of the first two follows its
    // own collider, the third has none and stays where it is.
    for (const float x : {-0.85f, 0.85f}) {
        engine::GameObject& o = engine::Templates::CreateChild(car->gameObject(), "Extra Wheel");
        o.transform().SetLocalPosition({x, 0.5f, 0.f});
        auto& wheel = o.AddComponent<engine::WheelCollider>();
        wheel.SetRadius(0.38f);
        // Order matters: a collider and a model are paired by their index in the two lists.
        car->extraWheels.emplace_back(&wheel);
    }
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& model = engine::Templates::CreateChild(car->gameObject(), "Extra Model");
        // Starts more than five metres from either collider, so a model that failed to follow
        // could not pass the distance check by chance.
        model.transform().SetLocalPosition({0.f, 3.f, 5.f});
        car->extraWheelObjects.emplace_back(&model.transform());
    }
    Run(0.1f);
    for (std::size_t i = 0; i < 2; ++i) {
        Vector3 position;
        engine::Quaternion rotation;
        // Fills both arguments; the rotation is needed for the call but is not compared.
        car->extraWheels[i]->GetWorldPose(position, rotation);
        EXPECT_LT((car->extraWheelObjects[i]->Position() - position).Magnitude(), 0.01f) << i;
    }
    // Measured in the car's own space, so a small movement of the car during the ticks does not
    // count as movement of the model.
    const Vector3 third = car->transform().InverseTransformPoint(car->extraWheelObjects[2]->Position());
    EXPECT_LT((third - Vector3{0.f, 3.f, 5.f}).Magnitude(), 1e-3f) << "a model without a collider stays put";
}

// Needs no world, because the gear function is static and works only on its arguments. Gear and
// pitch go in with their old values and come back changed, or untouched when no entry applies.
TEST(CarEngineSound, GearsAndPitch) {
    struct Case {
        const char* name;
        std::vector<float> gears;
        float mph;
        int gearBefore;
        // The value 1.23 marks the rows where the pitch must come back as it went in; no formula
        // in the table gives it.
        float pitchBefore;
        int gear;
        float pitch;
    };
    // Four entries make three gears, since a gear needs the next entry as its upper end. That is
    // why 70 mph stays in gear 2 and is still measured against the span from 40 to 60.
    const std::vector<float> table{0.f, 20.f, 40.f, 60.f};
    // Traced for 50 mph starting in gear 0: the entries at 0, 20 and 40 are reached in turn and
    // set gears 0, 1 and 2. The gear before the last of them is 1, so the pitch is (50 - 40) / 20
    // + (1 + 1) * 0.3 = 1.1. Because the walk starts from the first entry each time, the 30 mph
    // rows end alike from gear 0 and gear 1.
    const Case cases[] = {
        // (speed - low) / (next - low) + (gear before the entry + 1) * 0.3, entry after entry.
        {"standing, first entry at 0", table, 0.f, 0, 1.f, 0, 0.3f},
        {"first gear", table, 10.f, 0, 1.f, 0, 0.5f + 0.3f},
        {"second gear from first", table, 30.f, 0, 1.f, 1, 0.5f + 0.3f},
        {"second gear from second", table, 30.f, 1, 1.f, 1, 0.5f + 0.3f},
        {"third gear from first", table, 50.f, 0, 1.f, 2, 0.5f + 0.6f},
        {"past the last entry keeps the gear below it", table, 70.f, 2, 1.f, 2, 30.f / 20.f + 0.6f},
        {"standing, first entry above 0: pitch kept", {5.f, 20.f}, 0.f, 0, 1.23f, 0, 1.23f},
        {"one entry only: pitch kept", {0.f}, 30.f, 0, 1.23f, 0, 1.23f},
        // Two equal adjacent entries: that entry leaves the pitch, the next one sets it.
        {"equal adjacent entries", {0.f, 20.f, 20.f, 40.f}, 25.f, 0, 1.f, 2, 5.f / 20.f + 0.6f},
        {"equal adjacent entries at their speed", {0.f, 20.f, 20.f}, 20.f, 0, 1.f, 1, 1.f + 0.3f},
        {"equal first entries", {0.f, 0.f, 40.f}, 10.f, 0, 1.f, 1, 10.f / 40.f + 0.3f},
    };
    for (const Case& c : cases) {
        int gear = c.gearBefore;
        float pitch = c.pitchBefore;
        CarControlCS::EngineGear(c.gears, c.mph, gear, pitch);
        // Equal neighbours make the span zero, and dividing by it would give infinity or
        // not-a-number. This names that case before the plain comparison does.
        EXPECT_TRUE(std::isfinite(pitch)) << c.name;
        EXPECT_EQ(gear, c.gear) << c.name;
        EXPECT_NEAR(pitch, c.pitch, 1e-5f) << c.name;
    }
}

// The second argument is the forward speed, negative in reverse. The turning point is about -1.67,
// so -1 keeps the yaw at 30 and -2 adds half a turn, giving 210.
TEST(CarChaseCamera, SwingsRoundWhenReversingFasterThanFiveThirdsOfAMetrePerSecond) {
    EXPECT_FLOAT_EQ(VehicleCameraControl::WantedYaw(30.f, 10.f), 30.f);
    EXPECT_FLOAT_EQ(VehicleCameraControl::WantedYaw(30.f, -1.f), 30.f);
    EXPECT_FLOAT_EQ(VehicleCameraControl::WantedYaw(30.f, -2.f), 210.f);
}

TEST_F(CarWorld, DrivesForwardTurnsAndStopsOnTheHandBrake) {
    Drive();
    const Vector3 start = car->transform().Position();
    // Goes through the shared input axis and not through the drive method, so the whole path from
    // input to wheels to physics is under test.
    engine::Input::Axis("Vertical").Update(1.f);
    Run(3.f);
    engine::Input::Axis("Vertical").Update(0.f);
    const Vector3 moved = car->transform().Position() - start;
    // The car was placed with a yaw of 0, so forwards is the world's z axis and x shows any drift
    // to the side.
    EXPECT_GT(moved.z, 5.f) << "the rear wheels push the car forwards";
    EXPECT_LT(std::fabs(moved.x), 1.f) << "straight ahead without steering";
    EXPECT_GT(car->currentSpeed, 5.f);
    EXPECT_GT(car->gear, 0) << "the engine sound changed gear";

    engine::Input::Button("Jump").Pressed();
    Run(3.f);
    EXPECT_LT(car->currentSpeed, 0.5f) << "the hand brake stops it";
    engine::Input::Button("Jump").Released();
    // Gives the car a few ticks with the brake released before the throttle comes back.
    Run(0.1f);

    engine::Input::Axis("Vertical").Update(1.f);
    engine::Input::Axis("Horizontal").Update(1.f);
    const float yaw = car->transform().EulerAngles().y;
    Run(2.f);
    engine::Input::Axis("Vertical").Update(0.f);
    engine::Input::Axis("Horizontal").Update(0.f);
    // Takes the shortest way round, since yaw wraps at a full turn: from 350 to 20 is 30 degrees,
    // not -330.
    const float turned = engine::Mathf::DeltaAngle(yaw, car->transform().EulerAngles().y);
    EXPECT_GT(turned, 10.f) << "steering right turns it right";
    EXPECT_LT(std::fabs(car->transform().EulerAngles().z), 20.f) << "it stays on its wheels";
}

TEST_F(CarWorld, GettingOutLeavesTheCarBrakedWithStraightWheelsAndNoTorque) {
    Drive();
    // Puts steering and torque on the wheels first; otherwise the zeros checked after getting out
    // would prove nothing.
    car->Drive({1.f, 1.f, false});
    car->GetOutCar();
    ASSERT_FALSE(car->canDrive);
    for (engine::WheelCollider* w : Wheels()) {
        EXPECT_FLOAT_EQ(w->MotorTorque(), 0.f);
        EXPECT_FLOAT_EQ(w->SteerAngle(), 0.f);
        EXPECT_FLOAT_EQ(w->BrakeTorque(), car->handBrakeTorque);
    }
    const Vector3 parked = car->transform().Position();
    // A hundred ticks, in which any torque left on the wheels or a missing brake would show as
    // movement.
    Run(2.f);
    EXPECT_LT((car->transform().Position() - parked).Magnitude(), 0.2f) << "a left car stays put";
}

TEST_F(CarWorld, ExitPointsBlockedAndFreedByDestruction) {
    Drive();
    // A crate in each exit point: the driver cannot get out, and is told.
    std::vector<engine::GameObject*> crates;
    // Centres one box on each point, so no exit is left open.
    for (const engine::Ref<ExitPlayerPoints>& point : car->_exitPlayerPoints) {
        engine::GameObject* crate = engine::GameObject::Create("Crate");
        crate->transform().SetPosition(point->transform().Position());
        crate->AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
        crates.push_back(crate);
    }
    // The points learn of the crates through physics, so a few ticks must pass before they report
    // themselves blocked.
    Run(0.1f);
    for (const engine::Ref<ExitPlayerPoints>& point : car->_exitPlayerPoints)
        EXPECT_FALSE(point->IsFree());
    EXPECT_TRUE(Shown(kCarLocked));
    car->GetOutCar();
    EXPECT_TRUE(car->canDrive) << "no free exit point: the car cannot be left";

    // The crate at the second point is destroyed: that point frees itself and the driver gets out
    // there.
    engine::Destroy(crates[1]);
    Run(0.1f);
    // The first point must stay blocked, so that the driver's place afterwards shows the seat
    // skipped it and took the second.
    EXPECT_FALSE(car->_exitPlayerPoints[0]->IsFree());
    EXPECT_TRUE(car->_exitPlayerPoints[1]->IsFree());
    EXPECT_FALSE(Shown(kCarLocked));
    car->GetOutCar();
    EXPECT_FALSE(car->canDrive);
    // Looked up afresh by tag, because getting out puts a new character in the world.
    engine::GameObject* walker = engine::GameObject::FindWithTag("Player");
    ASSERT_NE(walker, nullptr);
    // No tick has run since getting out, so the character must stand exactly at the exit point,
    // not merely near it.
    EXPECT_LT(
        (walker->transform().Position() - car->_exitPlayerPoints[1]->transform().Position()).Magnitude(),
        0.01f);
}

TEST_F(CarWorld, GettingInNeedsALiveCharacterInTheZone) {
    engine::GameObject* walker = Character({-2.f, 0.f, 0.f});
    // The character already stands at the door, but no tick has run, so the entry zone has not
    // reported it and the seat has nobody to take.
    car->GetInCar();
    EXPECT_FALSE(car->canDrive) << "nobody in the zone";
    Run(0.2f);
    ASSERT_EQ(car->curPlayer.Get(), walker) << "the entry zone saw the character";
    EXPECT_TRUE(Shown("CarKeys"));
    // A destroyed character never walks out of the zone, so the seat has to notice the loss by
    // itself and hide the button.
    engine::Destroy(walker);
    Run(0.1f);
    car->GetInCar();
    EXPECT_FALSE(car->canDrive) << "the character is gone";
    EXPECT_FALSE(Shown("CarKeys")) << "leaving the zone (destroyed) hides the enter button";

    // A character that dies in the zone is no driver either: checked again on pressing.
    engine::GameObject* doomed = Character({-2.f, 0.f, 0.f});
    Run(0.2f);
    ASSERT_EQ(car->curPlayer.Get(), doomed);
    doomed->GetComponent<PlayerManager>()->TakeDamage(1000.f, "Explosion");
    ASSERT_TRUE(doomed->GetComponent<PlayerManager>()->IsDead());
    // Pressed with no tick after the death. The zone still holds the character, so the refusal has
    // to come from a check made at the press.
    car->GetInCar();
    EXPECT_FALSE(car->canDrive) << "a dead character does not get in";
}

// F gets in at the door, but while the gravity gun holds a prop F is the gun's (it turns the prop).
TEST_F(CarWorld, TheSeatKeyGetsInUnlessTheGravityGunHoldsAProp) {
    // The test sends a raw F key, so it picks the desktop key mapping before pressing it.
    engine::Input::SetMapping(engine::InputMapping::Desktop());
    engine::GameObject* walker = Character({-2.f, 0.f, 0.f});
    Run(0.2f);
    ASSERT_EQ(car->curPlayer.Get(), walker);
    GraviGun* gun = walker->GetComponentInChildren<GraviGun>(true);
    ASSERT_NE(gun, nullptr);
    // Holds the key for two ticks and releases it for two, so the second call is a fresh press and
    // not a key still held.
    const auto pressF = [&] {
        engine::InputFeed::KeyDown(engine::KeyCode::F);
        Run(0.04f);
        engine::InputFeed::KeyUp(engine::KeyCode::F);
        Run(0.04f);
    };
    gun->take = true;  // as after a grab
    pressF();
    ASSERT_FALSE(car->canDrive) << "F turned the held prop";
    // Nothing else changes between the two presses, so the held prop alone explains why the first
    // was ignored.
    gun->take = false;
    pressF();
    EXPECT_TRUE(car->canDrive);
}

TEST_F(CarWorld, OnlyTheDrivenCarWritesTheLockedSign) {
    // A second car nobody drives, its doors blocked: the one sign stays as the driven car has it.
    CarControlCS* other =
        content::PlaceCar({20.f, 0.f, 0.f}, 0.f, content::kFirstCarViewId + 1)->GetComponent<CarControlCS>();
    // The first car is driven and its doors are clear, so the sign must be off before the other
    // car's doors are blocked.
    Drive();
    Run(0.1f);
    ASSERT_FALSE(Shown(kCarLocked));
    for (const engine::Ref<ExitPlayerPoints>& point : other->_exitPlayerPoints) {
        engine::GameObject* crate = engine::GameObject::Create("Crate");
        crate->transform().SetPosition(point->transform().Position());
        crate->AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
    }
    Run(0.1f);
    // Proves that the crates really block the parked car; without it, a hidden sign would say
    // nothing.
    EXPECT_FALSE(other->AnyExitPointFree());
    EXPECT_FALSE(Shown(kCarLocked)) << "the parked car's doors are not the driver's business";
    // The driver can still leave, because the seat asks only its own exit points.
    car->GetOutCar();
    EXPECT_FALSE(car->canDrive);
}

// A vehicle of any row of the seat table, without a drive model.
class TestVehicle : public VehicleSeat {
public:
    // Adds no behaviour, so what the test sees comes from the shared seat code and the row's
    // configuration. The rows point at constants that outlive the vehicle.
    explicit TestVehicle(const SeatConfig& config) : VehicleSeat(config) {}
};

// The HUD after getting in and out, for each vehicle, as the seat table has it; the enter
// buttons are shown by the entry zone only, and the car shows its leave button with its controls.
TEST_F(CarWorld, HudAfterGettingInAndOutOfEachVehicle) {
    struct Row {
        const char* vehicle;
        const SeatConfig* config;
        std::vector<HudSwitch> in;
        std::vector<HudSwitch> out;
    };
    // These seven switches come back after leaving any of the three vehicles, so they are kept
    // here once and not repeated in each row's out list. Each in list has them off.
    const std::vector<HudSwitch> onFootShown = {
        {"Aim", true},  {"Sit", true},    {"Fire", true},           {"Reload", true},
        {"Jump", true}, {"Remove", true}, {"SpawnMenuButton", true}};
    // The weapon switch differs by vehicle: the car hides and restores "Weapons", the helicopter
    // and the plane "NextWeapon". A changed seat table has to be matched here row by row.
    const Row rows[] = {
        {"car",
         &kCarSeat,
         {{"CarControlls", true},
          {"Leave Car", true},
          {"JoyStick", false},
          {"CarKeys", false},
          {"SniperPanel", false},
          {"SniperAim", false},
          {"PlaneKeys", false},
          {"HeliKeys", false},
          {"Aim", false},
          {"Sit", false},
          {"Fire", false},
          {"Reload", false},
          {"Jump", false},
          {"Weapons", false},
          {"Remove", false},
          {"SpawnMenuButton", false}},
         {{"CarControlls", false},
          {"Leave Car", false},
          {"JoyStick", true},
          {"CarKeys", false},
          {"Weapons", true}}},
        {"helicopter",
         &kHeliSeat,
         {{"SniperPanel", false},
          {"SniperAim", false},
          {"PlaneKeys", false},
          {"HeliKeys", false},
          {"CarKeys", false},
          {"JoyStick", false},
          {"Leave Heli", true},
          {"Heli Controls", true},
          {"Aim", false},
          {"Sit", false},
          {"Fire", false},
          {"Reload", false},
          {"Jump", false},
          {"NextWeapon", false},
          {"Remove", false},
          {"SpawnMenuButton", false}},
         {{"HeliKeys", false},
          {"JoyStick", true},
          {"Leave Heli", false},
          {"Heli Controls", false},
          {"NextWeapon", true}}},
        {"plane",
         &kPlaneSeat,
         {{"JoyStick", false},
          {"SniperPanel", false},
          {"SniperAim", false},
          {"PlaneKeys", false},
          {"HeliKeys", false},
          {"CarKeys", false},
          {"Leave Plane", true},
          {"Aim", false},
          {"Sit", false},
          {"Fire", false},
          {"Reload", false},
          {"Jump", false},
          {"NextWeapon", false},
          {"Remove", false},
          {"SpawnMenuButton", false}},
         {{"JoyStick", true}, {"PlaneKeys", false}, {"Leave Plane", false}, {"NextWeapon", true}}},
    };
    // Raised by 20 before each use, so the vehicles stand at 40, 60 and 80, well away from the
    // fixture's car at 0 and from one another.
    float x = 20.f;
    for (const Row& row : rows) {
        engine::GameObject* root = engine::GameObject::Create(row.vehicle);
        // Kept inactive while the parts are added, so the vehicle starts up with its view, seat
        // and exit point all in place.
        root->SetActive(false);
        root->transform().SetPosition({x += 20.f, 0.f, 0.f});
        root->AddComponent<net::NetworkView>(0, net::msg::OwnershipPolicy::Request);
        auto& vehicle = root->AddComponent<TestVehicle>(*row.config);
        engine::GameObject& exit = engine::Templates::CreateChild(*root, "Respawn");
        // On the opposite side from the character, who arrives at -3, so the character cannot
        // block the only way out.
        exit.transform().SetLocalPosition({3.f, 0.f, 0.f});
        exit.AddComponent<IsInsideObject>();
        vehicle.AddExitPoint(exit.AddComponent<ExitPlayerPoints>());
        root->SetActive(true);

        engine::GameObject* walker = Character(root->transform().Position() + Vector3{-3.f, 0.f, 0.f});
        // This vehicle has no entry zone of its own, so the test reports the character to the seat
        // itself.
        vehicle.ZoneEnter(*walker);
        EXPECT_TRUE(Shown(row.config->enterButton)) << row.vehicle;
        vehicle.GetIn();
        ASSERT_TRUE(vehicle.canDrive) << row.vehicle;
        for (const HudSwitch& s : row.in)
            EXPECT_EQ(Shown(s.name), s.show) << row.vehicle << " in: " << s.name;
        Run(0.1f);
        vehicle.GetOut();
        ASSERT_FALSE(vehicle.canDrive) << row.vehicle;
        for (const HudSwitch& s : row.out)
            EXPECT_EQ(Shown(s.name), s.show) << row.vehicle << " out: " << s.name;
        for (const HudSwitch& s : onFootShown)
            EXPECT_EQ(Shown(s.name), s.show) << row.vehicle << " out: " << s.name;
        // Checks all three enter buttons after each vehicle, so one vehicle's exit cannot bring up
        // another's button.
        for (const char* enter : {"CarKeys", "HeliKeys", "PlaneKeys"})
            EXPECT_FALSE(Shown(enter)) << row.vehicle << ": only an entry zone shows " << enter;
        // The new character uses "MyPlayer" whatever the skin.
        engine::GameObject* after = engine::GameObject::FindWithTag("Player");
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->Name(), "MyPlayer(Clone)") << row.vehicle;
        Run(0.1f);
        // Removes the new character, so the next row's search by tag cannot find this one. The
        // ticks after it let the removal take effect.
        engine::Destroy(after);
        Run(0.05f);
    }
}

TEST_F(CarWorld, ChaseCameraLeavesTheCarWhileDrivingAndComesBack) {
    // Keeps hold of the camera object before driving, because it leaves the car's hierarchy and
    // could no longer be found beneath it.
    engine::GameObject& camera = car->vehicleCamera->gameObject();
    ASSERT_FALSE(camera.ActiveSelf());
    Drive();
    EXPECT_TRUE(camera.ActiveSelf());
    // Without a parent the camera moves in world space, so it can trail the car and is not carried
    // rigidly along with it.
    EXPECT_EQ(camera.transform().Parent(), nullptr);
    Run(0.5f);
    // In the car's own space behind is negative z, whichever way the car has turned.
    const Vector3 behind = car->transform().InverseTransformPoint(camera.transform().Position());
    EXPECT_LT(behind.z, -5.f) << "the camera trails behind the car";
    EXPECT_GT(behind.y, 1.f);
    car->GetOutCar();
    EXPECT_FALSE(camera.ActiveSelf());
    // Back under the car at once, without a tick, and ready for the next driver.
    EXPECT_EQ(camera.transform().Parent(), &car->transform());
}

}  // namespace
}  // namespace game
