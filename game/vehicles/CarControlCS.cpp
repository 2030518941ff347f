/*
 * Runs a car from physics step to physics step: the speed measured at the end of one step feeds
 * the gear table, the speed limit and the reversing test of the next. FixedUpdate sets the engine
 * pitch first, then drives and measures only where `canDrive` is set, and finally poses the wheel
 * models. The seat hooks raise the shared car events, shut the wheels down on exit and move the
 * chase camera out of the car and back.
 */
#include "game/vehicles/CarControlCS.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/AudioLoopSource.h"
#include "game/vehicles/VehicleCameraControl.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {
namespace {

struct CarEvents {
    engine::Event<> sitIn;
    engine::Event<> sitOut;
};
engine::WorldLocal<CarEvents> g_carEvents;

// Empty wheel references are skipped, so callers can use the wheel they are given without a check.
void ForEachWheel(const WC& w, auto&& f) {
    for (engine::WheelCollider* wheel : {w.wheelFL.Get(), w.wheelFR.Get(), w.wheelRL.Get(), w.wheelRR.Get()})
        if (wheel) f(*wheel);
}

}  // namespace

engine::Event<>& CarControlCS::OnSitInCar() {
    return g_carEvents.Get().sitIn;
}

engine::Event<>& CarControlCS::OnSitOutCar() {
    return g_carEvents.Get().sitOut;
}

void CarControlCS::Awake() {
    VehicleSeat::Awake();
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    if (!vehicleCamera) vehicleCamera = GetComponentInChildren<VehicleCameraControl>(true);
}

// Walks the table up to the last entry the speed has reached, and each pass overwrites the pitch,
// so the last one with a positive span decides it. With {10, 30, 60}, speed 40 and gear 0, the
// first pass gives 40/30 + 0.3; the second gives (40 - 30)/30 + 0.3, about 0.63, and sets gear 1.
// Below the first entry, or with fewer than two entries, gear and pitch keep their values.
void CarControlCS::EngineGear(const std::vector<float>& gearRatio, float speed, int& gear, float& pitch) {
    for (std::size_t i = 0; i + 1 < gearRatio.size() && gearRatio[i] <= speed; ++i) {
        // The first span starts at 0 rather than at the first entry, so the pitch there rises from
        // standstill.
        const float low = i == 0 ? 0.f : gearRatio[i];
        const float span = gearRatio[i + 1] - low;
        if (span > 0.f) pitch = (speed - low) / span + static_cast<float>(gear + 1) * kPitchPerGear;
        gear = static_cast<int>(i);
    }
}

CarInput CarControlCS::ReadInput() const {
    // On-screen controls and desktop keys feed the same named axes and buttons; both modes read
    // them.
    CarInput input;
    input.horizontal = std::clamp(engine::Input::GetAxis("Horizontal"), -1.f, 1.f);
    input.vertical = std::clamp(engine::Input::GetAxis("Vertical"), -1.f, 1.f);
    input.handBrake = engine::Input::GetButton("Jump");
    return input;
}

// Picks a wheel that is driven in each layout: front left for FWD, rear left for RWD and AWD.
engine::WheelCollider* CarControlCS::ReferenceWheel() const {
    return DriveTrain == DriveType::FWD ? wheels.wheelFL.Get() : wheels.wheelRL.Get();
}

void CarControlCS::Drive(const CarInput& input) {
    const float limit = reversing ? maxReverseSpeed : maxSpeed;
    // The limit cuts the torque off entirely instead of scaling it: at 150 with maxSpeed 150 the
    // gate is 0, just below it is 1. `reversing` still holds the previous step's result here,
    // because it is updated further down.
    const float gate = currentSpeed < limit ? 1.f : 0.f;
    const float torque = gate * input.vertical * maxTorque;
    const bool front = DriveTrain != DriveType::RWD;
    const bool rear = DriveTrain != DriveType::FWD;
    for (auto [wheel, driven] :
         {std::pair{wheels.wheelFL.Get(), front}, std::pair{wheels.wheelFR.Get(), front},
          std::pair{wheels.wheelRL.Get(), rear}, std::pair{wheels.wheelRR.Get(), rear}})
        if (wheel && driven) wheel->SetMotorTorque(torque);
    const engine::WheelCollider* reference = ReferenceWheel();
    // Both conditions must hold, and without a reference wheel the car never counts as reversing.
    reversing = localCurrentSpeed.z < kReversingSpeed && reference && reference->Rpm() < kReversingRpm;

    const float steer = input.horizontal * maxSteer;
    if (wheels.wheelFL) wheels.wheelFL->SetSteerAngle(steer);
    if (wheels.wheelFR) wheels.wheelFR->SetSteerAngle(steer);

    const float brake = input.handBrake ? handBrakeTorque : 0.f;
    // Writing 0 when the hand brake is up also releases the brake that OnGetOutShutDown left on.
    ForEachWheel(wheels, [brake](engine::WheelCollider& w) { w.SetBrakeTorque(brake); });
}

void CarControlCS::FixedUpdate() {
    VehicleSeat::FixedUpdate();
    EngineGear(GearRatio, currentSpeed, gear, pitch_);
    if (auto* loop = Korvi::Audio::AudioLoopSource::On(*this, audioSource.Get())) loop->SetPitch(pitch_);

    if (canDrive) {
        engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
        // Comparing on each driven step picks up a changed `centerOfGravity` without rewriting an
        // equal one.
        if (body && body->CenterOfMass() != centerOfGravity) body->SetCenterOfMass(centerOfGravity);
        Drive(ReadInput());
        if (body) {
            const engine::Vector3 velocity = body->Velocity();
            // This magnitude has no sign, so 10 m/s gives about 22.4 mph forwards or backwards;
            // the direction comes from the z of the local velocity below. Both are taken after
            // Drive, which therefore works with the previous step's values.
            currentSpeed = velocity.Magnitude() * kMphPerMetrePerSecond;
            localCurrentSpeed = transform().InverseTransformDirection(velocity);
        }
    }
    UpdateWheelModels();
}

void CarControlCS::UpdateWheelModels() {
    const std::pair<engine::WheelCollider*, engine::Transform*> pairs[] = {
        {wheels.wheelFL.Get(), tires.wheelFL.Get()},
        {wheels.wheelFR.Get(), tires.wheelFR.Get()},
        {wheels.wheelRL.Get(), tires.wheelRL.Get()},
        {wheels.wheelRR.Get(), tires.wheelRR.Get()},
    };
    engine::Vector3 position;
    engine::Quaternion rotation;
    for (const auto& [wheel, model] : pairs) {
        if (!wheel || !model) continue;
        wheel->GetWorldPose(position, rotation);
        // The four main models take only the rotation and keep their own position, unlike the
        // additional ones below.
        model->SetRotation(rotation);
    }
    // Each additional model follows its own additional collider.
    const std::size_t count = std::min(extraWheels.size(), extraWheelObjects.size());
    // The shorter list sets the count, so lists of unequal length are never read past their end.
    for (std::size_t i = 0; i < count; ++i) {
        engine::WheelCollider* wheel = extraWheels[i].Get();
        engine::Transform* model = extraWheelObjects[i].Get();
        if (!wheel || !model) continue;
        wheel->GetWorldPose(position, rotation);
        model->SetPosition(position);
        model->SetRotation(rotation);
    }
}

void CarControlCS::OnSeatEntering() {
    OnSitInCar().InvokeGuarded("OnSitInCar");
}

void CarControlCS::OnSeatLeaving() {
    OnSitOutCar().InvokeGuarded("OnSitOutCar");
}

void CarControlCS::OnGetOutShutDown() {
    // A car left behind stays where it was left: no torque, wheels straight, hand brake on.
    const float brake = handBrakeTorque;
    // The brake torque is stored in the wheels, so it goes on holding the car once Drive is no
    // longer called.
    ForEachWheel(wheels, [brake](engine::WheelCollider& w) {
        w.SetMotorTorque(0.f);
        w.SetSteerAngle(0.f);
        w.SetBrakeTorque(brake);
    });
    for (const engine::Ref<engine::WheelCollider>& w : extraWheels) {
        if (!w) continue;
        w->SetMotorTorque(0.f);
        w->SetBrakeTorque(brake);
    }
}

void CarControlCS::SetEngineVolume(float volume) {
    if (auto* loop = Korvi::Audio::AudioLoopSource::On(*this, audioSource.Get())) loop->SetVolume(volume);
}

void CarControlCS::ActivateVehicleCamera(bool active) {
    VehicleCameraControl* camera = vehicleCamera.Get();
    if (!camera) return;
    engine::Transform& t = camera->transform();
    if (active) {
        // The chase camera leaves the car so that it can lag behind it.
        if (t.Parent()) {
            // The home is recorded only while the camera has a parent, so a second activation does
            // not overwrite it with nothing.
            cameraHome_ = t.Parent();
            cameraLocalPosition_ = t.LocalPosition();
            cameraLocalRotation_ = t.LocalRotation();
        }
        // Keeping the world pose makes the camera start from where it was on the car.
        t.SetParent(nullptr, true);
        camera->gameObject().SetActive(true);
    } else {
        camera->gameObject().SetActive(false);
        // Without a remembered parent the car's own transform takes the camera. The local pose is
        // restored after the parenting because it is relative to that parent.
        engine::Transform* home = cameraHome_ ? cameraHome_.Get() : &transform();
        t.SetParent(home, false);
        t.SetLocalPosition(cameraLocalPosition_);
        t.SetLocalRotation(cameraLocalRotation_);
    }
}

void CarMusic::Start() {
    // A source assigned beforehand is kept; otherwise one on the same object is used, and Update
    // does nothing if there is none.
    if (!myMusic) myMusic = GetComponent<engine::AudioSource>();
}

void CarMusic::Update() {
    if (myMusic && engine::Input::GetButton("Music")) myMusic->SetEnabled(false);
}

}  // namespace game
