#pragma once
// IfHitExplode: a scene hazard that wrecks vehicles. When a "Vehicle" that the local peer drives
// hits it, this peer creates the networked "Explosion1" at the contact; kWreckDelay seconds
// later, if the vehicle still exists and the local peer still drives it, it takes the driver out
// through the seat's get-out steps (HUD, camera, seat message, "curVehicleViewId" = -1),
// destroys the vehicle over the network and puts a new "MyPlayer" at a random spawn point of the
// match manager. A vehicle nobody drives here, or one whose driver got out in time, is left as
// it is.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Quaternion.h"

namespace engine {
class GameObject;
}

namespace game {

class VehicleSeat;

class IfHitExplode : public engine::Component {
public:
    // Seconds from the explosion to the wreck's removal.
    static constexpr float kWreckDelay = 2.5f;
    static constexpr const char* kExplosionTemplate = "Explosion1";

    bool doOnce = true;

    // A rotation usable for creation: the zero quaternion (and any non-finite or degenerate one)
    // means no rotation, the rest are normalised.
    static engine::Quaternion UsableRotation(const engine::Quaternion& rotation);
    // The seat of the vehicle an object belongs to (the object tagged "Vehicle" or its root), or
    // null. Not owned.
    static VehicleSeat* VehicleOf(engine::GameObject& hit);

    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Wreck(engine::Ref<VehicleSeat> vehicle);
};

}  // namespace game
