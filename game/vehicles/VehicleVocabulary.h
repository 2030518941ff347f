#pragma once
// The vehicles' remote-call handlers (the seat's taken and free messages) for the current
// world's room service. Each vehicle registers its own two on its own type.

namespace game {

void RegisterVehicleVocabulary();

}  // namespace game
