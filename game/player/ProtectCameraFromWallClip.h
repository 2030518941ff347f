#pragma once
// Pulls the rig's camera in front of walls between it and the pivot, and eases it back out.

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class CameraOrbitMy;

class ProtectCameraFromWallClip : public engine::Component {
public:
    float clipMoveTime = 0.05f;  // seconds of smoothing when moving in
    float returnTime = 0.4f;     // seconds of smoothing when moving back out
    float sphereCastRadius = 0.1f;
    float closestDistance = 0.5f;
    std::string dontClipTag = "Player";
    float originalDist = 0.f;  // metres, the camera's distance from the pivot at start
    float currentDist = 0.f;
    float moveVelocity = 0.f;
    engine::Ref<CameraOrbitMy> p;
    engine::Ref<engine::Transform> cam;
    engine::Ref<engine::Transform> pivot;

    void Start() override;
    void LateUpdate() override;

private:
    bool Ignored(const engine::Collider& collider) const;
};

}  // namespace game
