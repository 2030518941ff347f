#pragma once
// HelicopterController: the flyable helicopter. Its flight (HeliFlight) runs on the driver's peer
// only, every physics step while canDrive; the other peers follow the helicopter's network view.
// Getting in and out is the vehicles' shared seat (VehicleSeat, row kHeliSeat); the helicopter
// adds its own steps: rotors, engine sound, and the body's constraints.
//
// Template: the root carries the rigid body (HelicopterModel), the engine sound, the network view
// and this component; children "GroundCheck" (an IsInsideObject probe under the skids), the
// rotors (HeliRotorController), "Heli Camera", "Respawn" and "BackUpRespawn" (IsInsideObject
// probes where the pilot gets out).

#include <cstdint>

#include "game/vehicles/HeliFlight.h"
#include "game/vehicles/VehicleSeat.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/net/view/RemoteCalls.h"

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class HeliRotorController;
class IsInsideObject;

class HelicopterController : public VehicleSeat {
public:
    HelicopterController() : VehicleSeat(kHeliSeat) {}

    // The seat's "heliTaken" / "heliFree" handlers, reachable by every peer (checked by the seat).
    static void RegisterVocabulary();

    // ----- template -----
    engine::Ref<engine::AudioSource> HelicopterSound;
    engine::Ref<engine::Rigidbody> HelicopterModel;
    engine::Ref<HeliRotorController> MainRotorController;
    engine::Ref<HeliRotorController> SubRotorController;
    float TurnForce = 3.f;
    float ForwardForce = 10.f;
    float ForwardTiltForce = 20.f;
    float TurnTiltForce = 30.f;
    float EffectiveHeight = 100.f;
    float turnTiltForcePercent = 1.5f;
    float turnForcePercent = 1.3f;
    engine::Ref<IsInsideObject> GroundCheck;  // found at start: the child "GroundCheck"

    // ----- seat (VehicleSeat: curPlayer, canDrive) -----
    std::int32_t& playerInHeli = driver;
    bool& heliOccupied = occupied;

    // ----- flight state -----
    engine::Vector2 hMove{};
    engine::Vector2 hTilt{};
    float hTurn = 0.f;
    bool IsOnGround = true;

    float EngineForce() const { return _engineForce; }
    // Stores the value and sets the engine sound's pitch (EnginePitch).
    void SetEngineForce(float value);

    HeliTuning Tuning() const;
    // The controls held this step: the on-screen panel's flags and the desktop keys (through the
    // key mapping: nothing while the chat has the keyboard).
    static HeliControls HeldControls();

    // The helicopter's own steps of getting in: rotors on, body free (the seat sets canDrive
    // and the engine volume).
    void StartFlying();
    // The helicopter's own steps of getting out: rotors and engine off, every input released,
    // the body levelled (yaw kept) and frozen about its X and Z axes so that it stays upright.
    void Park();

    // Get in / get out (the HUD's "HeliKeys" and "Leave Heli", the desktop's seat key).
    void GetInHeli() { GetIn(); }
    void GetOutHeli() { GetOut(); }
    // The seat's messages. Copies that do not drive spin the rotors at kShownRotorSpeed while the
    // seat is taken: only the driver knows the engine force, and a helicopter flying past with
    // still blades looks broken.
    void heliTaken(const net::RpcInfo& info);
    void heliFree(const net::RpcInfo& info);
    static constexpr float kShownRotorSpeed = kMaxRotorSpeed;

    void Awake() override;
    void FixedUpdate() override;

protected:
    void OnGetInPrepare() override { StartFlying(); }
    void OnGetOutShutDown() override { Park(); }
    void SetEngineVolume(float volume) override;

private:
    // Degrees of pitch or roll a free helicopter may show before its simulating copy levels it.
    static constexpr float kUprightTolerance = 0.5f;

    void SetRotorSpeeds(float main, float tail);
    // The copy that simulates a free helicopter stands it upright when it took it over tilted
    // (the pilot's last streamed pose, before the pilot's own levelling could be sent).
    void KeepParkedUpright(engine::Rigidbody& body);
    // Rotation about X and Z to zero (yaw kept), that spin stopped, both frozen.
    static void Level(engine::Rigidbody& body);

    float _engineForce = 0.f;
};

}  // namespace game
