#include "game/vehicles/VehicleVocabulary.h"

#include "game/vehicles/CarControlCS.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {

void RegisterVehicleVocabulary() {
    // The seat checks each sender (VehicleSeat::OnTaken / OnFree).
    net::RemoteCalls::Register<CarControlCS>(kCarSeat.takenMessage, &CarControlCS::carTaken);
    net::RemoteCalls::Register<CarControlCS>(kCarSeat.freeMessage, &CarControlCS::carFree);
}

}  // namespace game
