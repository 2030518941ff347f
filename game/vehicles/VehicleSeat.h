#pragma once
// VehicleSeat: the one seat of a car, helicopter or plane and the enter / leave protocol they
// share. A vehicle uses it like this:
//
//   1. Its component derives from VehicleSeat and passes its row of the seat table (kCarSeat,
//      kHeliSeat, kPlaneSeat below) to the constructor. The root object carries the vehicle's
//      NetworkView with OwnershipPolicy::Request, its Rigidbody and a TransformSync.
//   2. A child with a trigger collider carries a VehicleEntryZone pointing at the vehicle; the
//      car's exit triggers carry ExitPlayerPoints (listed in `_exitPlayerPoints`), the
//      helicopter's and plane's children "Respawn" / "BackUpRespawn" an IsInsideObject on the
//      first. The vehicle camera is the child named in the row, or SetVehicleCamera's object.
//   3. The taken and free remote calls are registered on the vehicle's own type
//      (VehicleVocabulary.cpp) and forward to OnTaken / OnFree with the call's RpcInfo.
//   4. Overrides, all optional: OnGetInPrepare (after ownership, before the HUD switch),
//      OnGetOutShutDown (inputs off, engine stopped), SetEngineVolume, ActivateVehicleCamera.
//      A derived Awake / OnEnable / OnDisable / OnDestroy / FixedUpdate / Update calls the base.
//   5. The seat fields are here under the shared names (`curPlayer`, `canDrive`); the
//      vehicle gives the driver and the occupied flag its own names with reference members
//      (`std::int32_t& playerInCar = driver; bool& carOccupied = occupied;`).
//
// Authority: the seat is arbitrated by whoever controls the vehicle's view (the master client
// while it is parked): getting in asks for ownership and only a grant seats the driver; two
// players pressing at once get one grant and one refusal. A taken message counts only from the
// vehicle's owner (or the master client announcing the owner's seat to a joiner), a free message
// only from the recorded driver or from the master client once that driver has left the room.
// Leaving gives the vehicle back to the room (no owner: the master client controls it).
//
// Desktop: the virtual button kSeatButton (F) gets in at the vehicle the local character stands
// at (not while its gravity gun holds a prop: F turns the prop then), and out of the vehicle the
// local player drives.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/view/RemoteCalls.h"

namespace engine {
class GameObject;
}
namespace net {
class NetworkView;
struct Player;
namespace event {
struct OwnershipChanged;
struct OwnershipRefused;
}  // namespace event
}  // namespace net

namespace game {

class ExitPlayerPoints;

// One line of a HUD switch: the HUD object's exact name and whether it is shown.
struct HudSwitch {
    const char* name;
    bool show;
};

enum class SeatExitRule {
    FirstFreeExitPoint,  // the car: the first of its exit points that is free; none: stay in
    RespawnOrBackUp,     // child "Respawn", or "BackUpRespawn" when "Respawn" is inside an object
};

// The per-vehicle constants of the seat protocol.
struct SeatConfig {
    const char* enterButton;  // HUD object: "CarKeys"
    const char* leaveButton;  // HUD object: "Leave Car"
    const char* takenMessage;
    const char* freeMessage;
    const char* cameraChild;  // child object of the vehicle camera; null: SetVehicleCamera
    float engineVolume;       // while driven
    SeatExitRule exitRule;
    bool zoneEveryStep;  // the entry zone re-checks the standing character every physics step
    std::span<const HudSwitch> onGetIn;
    std::span<const HudSwitch> onGetOut;
};

// The seat table, one row per vehicle.
extern const SeatConfig kCarSeat;
extern const SeatConfig kHeliSeat;
extern const SeatConfig kPlaneSeat;

// The HUD objects every vehicle switches.
inline constexpr const char* kCarLocked = "Car Locked";
// The template of the character made on leaving a vehicle, whatever skin was chosen.
inline constexpr const char* kSeatCharacterTemplate = "MyPlayer";
// The desktop's virtual button for getting in and out.
inline constexpr const char* kSeatButton = "Vehicle";

class VehicleSeat : public engine::Component {
public:
    // Seconds a grant given by the view's controller holds the seat for its requester when no
    // taken message follows (the requester may have given up); the server refuses a request
    // unanswered after 3 s.
    static constexpr double kGrantHoldSeconds = 3.0;
    // Seconds a local get-in waits for the controller's answer before it gives up.
    static constexpr double kRequestWaitSeconds = 4.0;

    explicit VehicleSeat(const SeatConfig& config) : config_(&config) {}

    const SeatConfig& Config() const { return *config_; }

    // ----- the seat fields -----
    engine::Ref<engine::GameObject> curPlayer;  // the local character standing in the entry zone
    std::int32_t driver = 0;                    // actor number of the driver; 0: none
    bool occupied = false;                      // seat taken, as last announced
    bool canDrive = false;                      // the local peer drives this vehicle

    // The car's exit points, in the order they are tried.
    std::vector<engine::Ref<ExitPlayerPoints>> _exitPlayerPoints;
    // Adds an exit point and listens to it while enabled.
    void AddExitPoint(ExitPlayerPoints& point);

    // ----- operations -----
    // Get in (the enter button): asks for the vehicle and seats the local character when it is
    // granted. Nothing when the seat is taken or asked for, or without a live, locally owned,
    // living character in the zone.
    void GetIn();
    // Get out (the leave button), on the driver's peer; nothing when no exit position is free.
    void GetOut();
    // The get-out steps for a vehicle about to be destroyed under its driver (a wreck): seat, HUD,
    // camera and "curVehicleViewId" as on getting out, the vehicle kept by this peer and no new
    // character made. Nothing unless the local peer drives it.
    void GetOutOfWreck();
    // Whether a get-in waits for the controller's answer.
    bool IsRequesting() const { return requesting_; }

    // Remote-call targets (the vehicle's taken / free handlers forward here).
    void OnTaken(const net::RpcInfo& info);
    void OnFree(const net::RpcInfo& info);

    // The entry zone's reports about a character (VehicleEntryZone).
    void ZoneEnter(engine::GameObject& character);
    void ZoneExit(engine::GameObject& character);

    // Where leaving puts the new character; false when nowhere is free.
    bool ExitPosition(engine::Vector3& position) const;
    // Whether any exit point is free (the car); true without exit points.
    bool AnyExitPointFree() const;

    // The vehicle camera's object (the child named in the row when not set).
    engine::GameObject* VehicleCamera() const;
    void SetVehicleCamera(engine::GameObject* camera);

    // The vehicle's own network view, or null.
    net::NetworkView* View() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

protected:
    // Vehicle-specific preparation on getting in (the seat is already this peer's).
    virtual void OnGetInPrepare() {}
    // Vehicle-specific shut-down on getting out (inputs to rest, engine off).
    virtual void OnGetOutShutDown() {}
    // Raised at the start of a get-in / get-out that goes ahead (the car's static events).
    virtual void OnSeatEntering() {}
    virtual void OnSeatLeaving() {}
    virtual void SetEngineVolume(float /*volume*/) {}
    // Shows or hides the vehicle camera (the car's also leaves and rejoins the car).
    virtual void ActivateVehicleCamera(bool active);

private:
    bool IsLocalLiveCharacter(const engine::GameObject* character) const;
    void RefreshZoneHud();
    void RefreshLockHud();
    void OnExitPointChanged();
    void CompleteGetIn();
    void GiveBack();
    void ReleaseSeat(bool giveBack);
    void LeaveSeat();
    void SendSeatMessage(const char* message);
    bool DriverInRoom() const;
    bool AnyPlayerInVehicle() const;
    void FreeIfDriverGone();
    void BindButtons();
    bool OwnershipRequestAnswer(std::int32_t requester);
    void OnPlayerEntered(const net::Player& player);
    void OnPlayerLeft(const net::Player& player);
    void OnMasterSwitched(std::int32_t master);
    void OnOwnershipChanged(const net::event::OwnershipChanged& e);
    void OnOwnershipRefused(const net::event::OwnershipRefused& e);

    const SeatConfig* config_;
    engine::Ref<engine::GameObject> camera_;
    engine::Ref<engine::Transform> cameraParent_;
    bool requesting_ = false;
    double requestedAt_ = 0.0;
    std::int32_t grantedTo_ = 0;  // on the controller: the requester granted, until it takes the seat
    double grantedAt_ = 0.0;
    bool subscribed_ = false;
    bool zoneShown_ = false;  // this seat wrote the zone's HUD for the character standing here
};

// Shows or hides the HUD objects of a switch table, in order.
void ApplyHudSwitches(std::span<const HudSwitch> switches);
// Shows or hides one HUD object by name; nothing without a HUD or such an object.
void SetHudActive(const char* name, bool show);

}  // namespace game
