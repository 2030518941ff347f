#pragma once
// Car.cpp: the car template "Car", one car placed in the map being built as a scene object, and
// the car's driving controls on the HUD's "CarControlls".

#include <cstdint>

#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace game::content {

inline constexpr const char* kCarTemplate = "Car";
// Scene view ids of the cars of a map: kFirstCarViewId, kFirstCarViewId + 1, ... (MapKit.h lists
// the other ids).
inline constexpr std::int32_t kFirstCarViewId = 180;
inline constexpr std::int32_t kLastCarViewId = 189;

// The car's template and its remote calls.
void RegisterCarTemplate();
// A car standing on the ground at `ground`, facing `yaw` degrees from +z.
engine::GameObject* PlaceCar(engine::Vector3 ground, float yaw, std::int32_t sceneViewId);
// The steering stick and the brake button in the HUD's "CarControlls", and the captions of the
// car's HUD buttons.
void AttachCarControls(engine::GameObject& canvas);

}  // namespace game::content
