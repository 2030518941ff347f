#pragma once
// Checkpoint: a trigger volume of a checkpoint course. While it is the course's current one
// (active), the local player's character entering it, or a vehicle the local player drives,
// raises CheckpointActivated. The course (CheckpointController) is each peer's own: other
// players, bots and props passing through never move it on.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"

namespace engine {
class Collider;
}

namespace game {

class Checkpoint : public engine::Component {
public:
    engine::Event<Checkpoint&> CheckpointActivated;

    void OnTriggerEnter(engine::Collider& other) override;

    // Whether `other` is the local player's: its character, or the vehicle it drives (tagged
    // "Vehicle" or "Car", whose view id is the local player's "curVehicleViewId").
    static bool IsLocalPlayers(engine::Collider& other);
};

}  // namespace game
