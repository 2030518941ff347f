#pragma once
// CarControlCS: a drivable car on four wheel colliders. Its seat is a VehicleSeat (kCarSeat);
// only the driver's peer runs the drive model (`canDrive`), the other copies follow the car's
// TransformSync. Every physics step it sets the engine sound's pitch from the speed and the gear
// table and turns the wheel models with their colliders.
//
// Units: torques in N*m, speeds in miles per hour (metres per second x kMphPerMetrePerSecond),
// `localCurrentSpeed` in metres per second, angles in degrees.

#include <cstdint>
#include <vector>

#include "game/vehicles/VehicleSeat.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class AudioSource;
class Transform;
class WheelCollider;
}  // namespace engine

namespace game {

class VehicleCameraControl;

// The four wheel colliders.
struct WC {
    engine::Ref<engine::WheelCollider> wheelFL, wheelFR, wheelRL, wheelRR;
};
// The four wheel models.
struct WT {
    engine::Ref<engine::Transform> wheelFL, wheelFR, wheelRL, wheelRR;
};

enum class DriveType { RWD = 0, FWD = 1, AWD = 2 };

// The controls of one physics step.
struct CarInput {
    float horizontal = 0.f;  // "Horizontal": steer, -1 left .. 1 right
    float vertical = 0.f;    // "Vertical": throttle, -1 backwards .. 1 forwards
    bool handBrake = false;  // "Jump" held
};

class CarControlCS : public VehicleSeat {
public:
    static constexpr float kMphPerMetrePerSecond = 2.2369363f;
    // Below this forward speed (m/s) and this reference-wheel rpm the car counts as reversing.
    static constexpr float kReversingSpeed = -0.1f;
    static constexpr float kReversingRpm = 10.f;
    // Pitch added per gear above the first.
    static constexpr float kPitchPerGear = 0.3f;

    // Raised on getting in and out of any car (the match banner listens).
    static engine::Event<>& OnSitInCar();
    static engine::Event<>& OnSitOutCar();

    CarControlCS() : VehicleSeat(kCarSeat) {}

    WC wheels;
    WT tires;
    std::vector<engine::Ref<engine::WheelCollider>> extraWheels;
    std::vector<engine::Ref<engine::Transform>> extraWheelObjects;
    DriveType DriveTrain = DriveType::RWD;
    engine::Vector3 centerOfGravity;
    float maxTorque = 1000.f;
    float maxReverseSpeed = 50.f;
    float handBrakeTorque = 500.f;
    float maxSteer = 25.f;
    bool mobileInput = false;
    std::vector<float> GearRatio;
    bool reversing = false;
    float currentSpeed = 0.f;
    float maxSpeed = 150.f;
    int gear = 0;
    engine::Vector3 localCurrentSpeed;
    // The seat fields under the car's names.
    std::int32_t& playerInCar = driver;
    bool& carOccupied = occupied;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<VehicleCameraControl> vehicleCamera;

    // Seat operations and remote-call targets ("carTaken", "carFree").
    void GetInCar() { GetIn(); }
    void GetOutCar() { GetOut(); }
    void carTaken(const net::RpcInfo& info) { OnTaken(info); }
    void carFree(const net::RpcInfo& info) { OnFree(info); }

    // The engine sound's gear table walk: the pitch and gear after one step at `speed` (mph),
    // starting from `gear` and `pitch`. Two equal adjacent entries leave the pitch as it was for
    // that entry instead of dividing by zero.
    static void EngineGear(const std::vector<float>& gearRatio, float speed, int& gear, float& pitch);

    // One step of the drive model with these controls (the driver's peer).
    void Drive(const CarInput& input);
    // The controls as the current input mode reads them.
    CarInput ReadInput() const;
    // The engine sound's pitch as last set.
    float EnginePitch() const { return pitch_; }

    void Awake() override;
    void FixedUpdate() override;

protected:
    void OnSeatEntering() override;
    void OnSeatLeaving() override;
    void OnGetOutShutDown() override;
    void SetEngineVolume(float volume) override;
    void ActivateVehicleCamera(bool active) override;

private:
    void UpdateWheelModels();
    engine::WheelCollider* ReferenceWheel() const;

    float pitch_ = 1.f;
    engine::Ref<engine::Transform> cameraHome_;
    engine::Vector3 cameraLocalPosition_;
    engine::Quaternion cameraLocalRotation_;
};

// The car's radio: holding "Music" switches its sound source off (nothing switches it on again).
class CarMusic : public engine::Component {
public:
    engine::Ref<engine::AudioSource> myMusic;

    void Start() override;
    void Update() override;
};

}  // namespace game
