/*
 * Moves the rig toward its target in one callback and turns it in another. Update reads the look
 * axes and sets yaw and pitch, while FollowTarget, called from the physics step or from
 * LateUpdate, moves the root and eases the pivot's height. Yaw is kept here in lookAngle, but
 * pitch and crouching are read from the controller, which must be set for either to have an
 * effect.
 */
#include "game/player/FreeLookCam.h"

#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/window/Cursor.h"

namespace game {

using engine::Mathf::Clamp01;

// FixedUpdate and LateUpdate test this with opposite senses, so a target is followed from one of
// them at a time. Auto picks the physics step for a non-kinematic body, whose position changes
// there.
bool AbstractTargetFollower::FollowsInPhysicsStep() const {
    if (updateType == FixedStep) return true;
    if (updateType == AfterUpdate || !target) return false;
    const engine::Rigidbody* body = target->GetComponent<engine::Rigidbody>();
    return body && !body->IsKinematic();
}

// An active target is kept even if another player object exists. When the search finds nothing, an
// inactive target stays set and is still followed.
void AbstractTargetFollower::Retarget() {
    if (!autoTargetPlayer) return;
    if (target && target->gameObject().ActiveInHierarchy()) return;
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) target = &player->transform();
}

void AbstractTargetFollower::FixedUpdate() {
    Retarget();
    if (target && FollowsInPhysicsStep()) FollowTarget(engine::Time::DeltaTime());
}

void AbstractTargetFollower::LateUpdate() {
    Retarget();
    if (target && !FollowsInPhysicsStep()) FollowTarget(engine::Time::DeltaTime());
}

void PivotBasedCameraRig::Awake() {
    // The pivot is settled first because the camera is looked up among its children. References
    // already set are kept.
    if (!pivot && transform().ChildCount() > 0) pivot = transform().GetChild(0);
    if (!cam && pivot && pivot->ChildCount() > 0) cam = pivot->GetChild(0);
}

void FreeLookCam::Start() {
    // The rig starts looking the way it was placed (the character's spawn facing), not north.
    lookAngle = transform().EulerAngles().y;
    ApplyCursorLock();
}

void FreeLookCam::ApplyCursorLock() {
    engine::Cursor::SetLockState(lockCursor ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
    engine::Cursor::SetVisible(!lockCursor);
}

void FreeLookCam::OnDisable() {
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    engine::Cursor::SetVisible(true);
}

void FreeLookCam::FollowTarget(float deltaTime) {
    // The clamp keeps a long frame from overshooting the target. With moveSpeed 1, a 0.02 s step
    // covers 2% of the gap.
    transform().SetPosition(
        engine::Vector3::Lerp(transform().Position(), target->Position(), Clamp01(moveSpeed * deltaTime)));
    if (!pivot) return;
    const bool crouched = z && z->crouching;
    engine::Vector3 local = pivot->LocalPosition();
    // At rate 10, a 0.02 s step covers a fifth of the gap: crouching from 1.75 first lowers the
    // pivot to 1.62.
    local.y = engine::Mathf::Lerp(local.y, crouched ? kCrouchedPivotHeight : kStandingPivotHeight,
                                  Clamp01(kPivotHeightRate * deltaTime));
    pivot->SetLocalPosition(local);
}

void FreeLookCam::Update() {
    // A lock state changed elsewhere is set back to lockCursor's choice when the left button is
    // released.
    if (engine::Input::GetMouseButtonUp(0)) ApplyCursorLock();
    // The controller holds its look angle under the same flag, so yaw and pitch freeze together.
    if (z && z->graviGunRotating) return;
    const float x = engine::Input::GetAxis(lookAxisX) * sensitivity;
    const float y = engine::Input::GetAxis(lookAxisY) * sensitivity;
    if (turnSmoothing > 0.f) {
        const float dt = engine::Time::DeltaTime();
        smoothX = engine::Mathf::SmoothDamp(smoothX, x, smoothXvelocity, turnSmoothing,
                                            engine::Mathf::Infinity, dt);
        smoothY = engine::Mathf::SmoothDamp(smoothY, y, smoothYvelocity, turnSmoothing,
                                            engine::Mathf::Infinity, dt);
    } else {
        smoothX = x;
        smoothY = y;
    }
    // The input counts as an amount for the frame, without delta time: 2 units at turnSpeed 1.5
    // add 3 degrees.
    lookAngle += smoothX * turnSpeed;
    transform().SetLocalRotation(engine::Quaternion::Euler(0.f, lookAngle, 0.f));
    if (pivot) pivot->SetLocalRotation(engine::Quaternion::Euler(z ? z->V_LookAngle : 0.f, 0.f, 0.f));
}

}  // namespace game
