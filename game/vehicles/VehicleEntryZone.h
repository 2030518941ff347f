#pragma once
// VehicleEntryZone: the trigger volume around a vehicle's door. It tells the vehicle's seat when
// the local player's character steps in and out (every physics step while it stays, for the
// vehicles whose seat row asks for it).

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace game {

class VehicleSeat;

class VehicleEntryZone : public engine::Component {
public:
    engine::Ref<VehicleSeat> seat;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
