/*
 * Passes trigger contacts on to the vehicle's seat, which decides itself whether the object is the
 * local living character; without a seat nothing happens.
 */
#include "game/vehicles/VehicleEntryZone.h"

#include "game/vehicles/VehicleSeat.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"

namespace game {

void VehicleEntryZone::OnTriggerEnter(engine::Collider& other) {
    if (VehicleSeat* s = seat.Get()) s->ZoneEnter(other.gameObject());
}

void VehicleEntryZone::OnTriggerStay(engine::Collider& other) {
    VehicleSeat* s = seat.Get();
    // Repeated reports let the seat accept a character it turned down on entry.
    if (s && s->Config().zoneEveryStep) s->ZoneEnter(other.gameObject());
}

void VehicleEntryZone::OnTriggerExit(engine::Collider& other) {
    if (VehicleSeat* s = seat.Get()) s->ZoneExit(other.gameObject());
}

}  // namespace game
