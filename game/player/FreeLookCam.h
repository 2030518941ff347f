#pragma once
// The follow camera rig of the character, active on the owner only: the root follows the target
// and turns left and right, its child pivot tilts up and down with the controller's look angle,
// and the camera is a child of the pivot.

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class PlayerMyController;

// Follows a transform in the physics step or after the frame's updates.
class AbstractTargetFollower : public engine::Component {
public:
    enum UpdateType : int { Auto = 0, FixedStep = 1, AfterUpdate = 2 };

    engine::Ref<engine::Transform> target;
    bool autoTargetPlayer = true;
    int updateType = Auto;

    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    virtual void FollowTarget(float deltaTime) = 0;

private:
    bool FollowsInPhysicsStep() const;
    void Retarget();
};

// Finds its camera (first child of the pivot) and pivot (first child of the rig) at creation.
class PivotBasedCameraRig : public AbstractTargetFollower {
public:
    engine::Ref<engine::Transform> cam;
    engine::Ref<engine::Transform> pivot;

    void Awake() override;
};

class FreeLookCam : public PivotBasedCameraRig {
public:
    float moveSpeed = 1.f;       // fraction of the gap closed per second
    float turnSpeed = 1.5f;      // degrees of yaw per unit of smoothed look input
    float turnSmoothing = 0.1f;  // seconds; 0 or less: none
    bool lockCursor = false;
    float lookAngle = 0.f;  // degrees
    float smoothX = 0.f;
    float smoothY = 0.f;
    float smoothXvelocity = 0.f;
    float smoothYvelocity = 0.f;
    engine::Ref<PlayerMyController> z;
    // The look pad's axes and the HUD's sensitivity that scales them.
    std::string lookAxisX = "Mouse X";
    std::string lookAxisY = "Mouse Y";
    float sensitivity = 5.f;
    // Pivot heights (metres) standing and crouched, and how fast it moves between them.
    static constexpr float kStandingPivotHeight = 1.75f;
    static constexpr float kCrouchedPivotHeight = 1.1f;
    static constexpr float kPivotHeightRate = 10.f;

    void Start() override;
    void Update() override;
    void OnDisable() override;

protected:
    void FollowTarget(float deltaTime) override;

private:
    void ApplyCursorLock();
};

}  // namespace game
