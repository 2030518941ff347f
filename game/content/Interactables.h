#pragma once
// The world's buttons, doors and checkpoint courses as map pieces, and the HUD panel that offers
// the button looked at.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace game::content {

// Scene view ids of a map's doors: kFirstDoorViewId up to kLastDoorViewId (the cars take 180 to
// 189, the helicopter and the plane 190 and 195).
inline constexpr std::int32_t kFirstDoorViewId = 170;
inline constexpr std::int32_t kLastDoorViewId = 179;

struct DoorPlan {
    std::string name;  // "Front Door": the objects are named after it
    std::int32_t viewId = kFirstDoorViewId;
    engine::Vector3 hinge;  // the bottom of the hinge side, on the floor
    float width = 3.f;      // metres from the hinge along the closed door's +x
    float height = 3.2f;
    float yaw = 0.f;           // the closed door's turn about the vertical
    float openYaw = -95.f;     // degrees the door swings to when open (negative: towards +z)
    engine::Vector3 buttonAt;  // the button's centre (world); it shows on both faces of a wall
    float buttonYaw = 0.f;
    std::string buttonName = "Door";
    std::string password;  // empty: none
};

// A door leaf turning about its hinge with a networked Door on scene view `viewId`, and its
// InteractableButton. Returns the door's object (the hinge).
engine::GameObject& PlaceDoor(const DoorPlan& plan);

// A checkpoint course through `points` (each on the ground), with its arrow, run by every peer for
// its own player. Returns the course's object.
engine::GameObject& PlaceCheckpointCourse(const std::string& name,
                                          const std::vector<engine::Vector3>& points);

// The HUD's interact panel (the button looked at, its password field) and the
// InteractableButtonManager, on the "PlayerCanvas" root.
void BuildInteractPanel(engine::GameObject& hudRoot);

// The doors' remote call, for the current world.
void RegisterInteractables();

}  // namespace game::content
