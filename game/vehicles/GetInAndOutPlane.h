#pragma once
// GetInAndOutPlane: the plane's seat and the switches it sets on the flight model
// (flight::AeroplaneController on the same object). Getting in and out follows the vehicles'
// shared seat (VehicleSeat, row kPlaneSeat); the plane adds its own steps:
//   in:  mass kDrivenMass, engine sound on, "Particles" and "Trails" shown, the on-screen aircraft
//        controls "MobileAircraftControls" created with "On/Off" bound to EngineOnAndOff and
//        "Break" to AirBreaks, the flight model unparked;
//   out: mass kParkedMass, sound off, "Particles" and "Trails" hidden, the aircraft controls
//        destroyed, air brakes off (`breakingoff` set), parked, and the engine immobilised with
//        `on` cleared, so that a plane left behind stays where it was left.
// While driven, the pilot's controls (PlaneInput.h) reach the flight model every frame.
//
// Template: the root carries the rigid body, the flight model, its AeroplaneAudio and sound
// source, the network view and this component; children "Particles", "Trails", "Plane Camera",
// "Respawn" and "BackUpRespawn" (IsInsideObject probes), an entry zone, and optionally a
// "Propeller" that spins with the throttle.

#include <cstdint>
#include <string>

#include "game/vehicles/VehicleSeat.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
}
namespace flight {
class AeroplaneAudio;
class AeroplaneController;
}  // namespace flight

namespace game {

class GetInAndOutPlane : public VehicleSeat {
public:
    static constexpr float kDrivenMass = 1.f;     // kg
    static constexpr float kParkedMass = 2000.f;  // kg
    // The on-screen aircraft controls, instantiated locally by path on getting in.
    static constexpr const char* kControlsResource = "MobileAircraftControls";
    static constexpr const char* kControlsClone = "MobileAircraftControls(Clone)";
    static constexpr const char* kControlsTag = "PlaneControls";
    static constexpr const char* kAirBrakesText = "Air Breaks Enabled";
    // Propeller turns per second at full throttle (a running engine idles at a fifth of it).
    static constexpr float kPropellerTurnsPerSecond = 12.f;

    GetInAndOutPlane() : VehicleSeat(kPlaneSeat) {}

    // ----- the seat fields under the plane's names -----
    std::int32_t& playerInPlane = driver;
    bool& planeOccupied = occupied;
    // The next press of "Break" turns the air brakes on.
    bool breakingoff = true;
    // The engine as the engine switch sees it.
    bool on = false;

    void GetInPlane() { GetIn(); }
    void GetOutPlane() { GetOut(); }
    // Bound to "On/Off": releases the engine when off, immobilises it when on.
    void EngineOnAndOff();
    // Bound to "Break": air brakes on (text "Air Breaks Enabled") or off (empty text).
    void AirBreaks();

    void RpcPlaneTaken(const net::RpcInfo& info) { OnTaken(info); }
    void RpcPlaneFree(const net::RpcInfo& info) { OnFree(info); }

    flight::AeroplaneController* Flight() const;
    // What the controls' "FlightInfo" line says: the engine switch while the engine is off, else
    // throttle, airspeed and height.
    std::string FlightInfo() const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

protected:
    void OnGetInPrepare() override;
    void OnGetOutShutDown() override;
    void SetEngineVolume(float volume) override;

private:
    void ShowEffects(bool show);
    void CreateControls();
    void DestroyControls();
    void SetBreakingText(const char* text);
    void SpinPropeller();
    void ShowFlightInfo();

    engine::Ref<flight::AeroplaneController> flight_;
    engine::Ref<flight::AeroplaneAudio> audio_;
    engine::Ref<engine::GameObject> controls_;
    float propellerAngle_ = 0.f;
};

// Registers "planeTaken" and "planeFree" on GetInAndOutPlane.
void RegisterPlaneVocabulary();

}  // namespace game
