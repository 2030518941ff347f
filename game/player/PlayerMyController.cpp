/*
 * Turns the owner's input into facing, animation and movement. Update samples the input and writes
 * the animator, LateUpdate turns the body and works out the wanted velocity, and FixedUpdate
 * applies that velocity to the rigidbody. The callbacks pass data through fields such as h, v,
 * moveDirection_current and jumpLatched_, because frames and physics steps need not pair up.
 * Copies that are not owned skip all three, but still change their collider on death and take part
 * in the network stream.
 */
#include "game/player/PlayerMyController.h"

#include <cmath>

#include "game/common/FindObject.h"
#include "game/common/MyUtils.h"
#include "game/player/CameraOrbitMy.h"
#include "game/player/CharacterParts.h"
#include "game/player/GroundCheaker.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/StateStream.h"

namespace game {

using engine::Input;
using engine::Vector3;

// An object without a network view counts as owned, so the character also works without
// networking.
bool PlayerMyController::IsOwner() const {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    return !view || view->IsMine();
}

// player_manager is held as a plain component, so the life interface is reached by a cross cast;
// the result is null when the component does not implement it.
CharacterLife* PlayerMyController::Life() const {
    return dynamic_cast<CharacterLife*>(player_manager.Get());
}

bool PlayerMyController::Dead() const {
    const CharacterLife* life = Life();
    return life && life->IsDead();
}

bool PlayerMyController::IS_AIMING() const {
    if (aiming || aimToggle_) return true;
    // The panel is searched for again on later calls until it is found, then kept.
    if (!sniperPanel_) sniperPanel_ = FindObject::FindHud("SniperPanel");
    return sniperPanel_ && sniperPanel_->ActiveInHierarchy();
}

// The order of the tests sets the priority: crouching beats aiming, and aiming beats running. The
// run toggle therefore has no effect on speed while either of the others holds.
float PlayerMyController::VELOCITY_MULTIPLER() const {
    if (h == 0.f && v == 0.f) return 0.f;
    const bool aim = IS_AIMING();
    if (crouching) return aim ? 0.9f : 1.1f;
    if (aim) return 1.3f;
    return run ? 4.4f : 2.5f;
}

void PlayerMyController::UpdateCollider(bool sit) {
    if (capsule_collider) {
        capsule_collider->SetHeight(sit ? kCrouchedHeight : kStandingHeight);
        capsule_collider->SetCenter({0.f, sit ? kCrouchedCenterY : kStandingCenterY, 0.f});
    }
    // Recorded even without a collider, or Update would see a change and call this again every
    // frame.
    last_sit = sit;
}

// Runs on every copy that has a life component, since Awake subscribes without an ownership test.
// It unsubscribes itself and clears the flag, so OnDestroy does not remove the handler a second
// time.
void PlayerMyController::PlayerDead() {
    if (capsule_collider) {
        capsule_collider->SetCenter({0.f, kLyingCenterY, 0.f});
        capsule_collider->SetRadius(0.f);
        capsule_collider->SetDirection(engine::CapsuleCollider::Z);
    }
    if (CharacterLife* life = Life(); life && deadSubscribed_) {
        life->DeathEvent() -= engine::Delegate<>::Bind<&PlayerMyController::PlayerDead>(this);
        deadSubscribed_ = false;
    }
}

void PlayerMyController::Awake() {
    if (!player_manager) player_manager = dynamic_cast<engine::Component*>(GetComponent<CharacterLife>());
    if (!capsule_collider) capsule_collider = GetComponent<engine::CapsuleCollider>();
    if (CharacterLife* life = Life()) {
        life->DeathEvent() += engine::Delegate<>::Bind<&PlayerMyController::PlayerDead>(this);
        deadSubscribed_ = true;
    }
}

void PlayerMyController::Start() {
    if (!IsOwner()) return;
    rig = GetComponent<engine::Rigidbody>();
    if (cameraRig) {
        // Detached so that turning the body does not swing the camera with it. The facing is
        // derived from the camera, so the two would otherwise feed each other.
        cameraRig->transform().SetParent(nullptr, true);
        cameraRig->SetActive(true);
    }
}

void PlayerMyController::OnDestroy() {
    // A detached rig is no longer destroyed along with the character's children, so it is
    // destroyed here. One that still has a parent is left to its hierarchy.
    if (cameraRig && cameraRig->transform().Parent() == nullptr) engine::Destroy(cameraRig.Get());
    if (CharacterLife* life = Life(); life && deadSubscribed_)
        life->DeathEvent() -= engine::Delegate<>::Bind<&PlayerMyController::PlayerDead>(this);
    deadSubscribed_ = false;
}

void PlayerMyController::Update() {
    if (!IsOwner()) return;
    if (Dead()) {
        h = v = 0.f;
        jumpLatched_ = false;
        if (rig) rig->SetVelocity(Vector3::Zero());
        return;
    }
    h = Input::GetAxis("Horizontal");
    v = Input::GetAxis("Vertical");
    if (!graviGunRotating) {
        // Positive is down, so moving the mouse up lowers the angle. The camera pivot and the
        // owner's head pose read this same value.
        V_LookAngle = MyUtils::ClampAngle(V_LookAngle - Input::GetAxis("Mouse Y") * mouseYSens,
                                          -V_LookAngleThreshold, V_LookAngleThreshold);
    }
    // Written ahead of the toggles below, so a run, crouch or aim press reaches the animator on
    // the next frame.
    WriteAnimator();
    if (Input::GetButtonDown("Run")) run = !run;
    if (Input::GetButtonDown("Sit")) crouching = !crouching;
    if (Input::GetButtonDown("Aim")) aimToggle_ = !aimToggle_;
    // A press is reported for a single frame, which may contain no physics step, so it is held
    // until FixedUpdate takes it.
    if (Input::GetButtonDown("Jump")) jumpLatched_ = true;
    if (crouching != last_sit) UpdateCollider(crouching);
}

void PlayerMyController::WriteAnimator() {
    if (!animator) return;
    const float dt = engine::Time::DeltaTime();
    animator->SetFloat("h", h, 0.15f, dt);
    animator->SetFloat("v", v, 0.15f, dt);
    animator->SetBool("aiming", IS_AIMING());
    animator->SetBool("crouching", crouching);
    const float speed = IS_MOVING() ? (run ? 1.f : 0.5f) : 0.f;
    animator->SetFloat("bSpeed", speed, 0.35f, dt);
    // The held weapon picks the animation sets.
    if (const CharacterMotion* weapons = GetComponent<CharacterMotion>()) {
        animator->SetFloat("MType_Move", IS_AIMING() ? weapons->MOTION_TYPE_MOVEMENT_DIRECTIONAL()
                                                     : weapons->MOTION_TYPE_MOVEMENT_BASE());
        animator->SetFloat("MType_Attack", weapons->MOTION_TYPE_ATTACK());
        animator->SetFloat("MType_Reload", weapons->MOTION_TYPE_RELOAD());
    }
}

void PlayerMyController::LateUpdate() {
    if (!IsOwner()) return;
    const float dt = engine::Time::DeltaTime();
    // Placed before the death test, so the pull-in still eases after death. At 15 metres per
    // second, going from 0 to 1.2 takes 0.08 s.
    if (camera_orbit) {
        const float goal = IS_AIMING() ? camera_orbit->camera_PositionOffset_aiming
                                       : camera_orbit->camera_PositionOffset_normal;
        camera_orbit->cameraPositionOffset_current = engine::Mathf::MoveTowards(
            camera_orbit->cameraPositionOffset_current, goal, camera_orbit->speed_offsetChange * dt);
    }
    if (Dead()) return;

    aimingWeightControl =
        engine::Mathf::MoveTowards(aimingWeightControl, IS_AIMING() ? 1.f : 0.f, kAimWeightSpeed * dt);
    engine::Transform& body = transform();
    const Vector3 camForward = cameraTransform ? cameraTransform->Forward() : body.Forward();
    cameraForward = {camForward.x, 0.f, camForward.z};
    // The second vector is the camera's right on the ground plane: facing (0, 0, 1) it is (1, 0,
    // 0), so h = 1 asks for +x.
    rotateDirection_target = v * cameraForward + h * Vector3{cameraForward.z, 0.f, -cameraForward.x};

    const Vector3 forward = body.Forward();
    // Adding the present facing gives a direction between it and the input, and keeps the facing
    // when there is no input. Facing +z with input +x aims at (1, 0, 1), 45 degrees away, and
    // later frames carry the turn on toward +x.
    Vector3 toward = rotateDirection_target + forward;
    if (toward.SqrMagnitude() < 1e-6f && rotateDirection_target.SqrMagnitude() > 1e-6f) {
        // Input straight back: the half-way direction vanishes, so turn about world up instead
        // of shrinking the facing to nothing (which ran the body forward).
        toward = Vector3{forward.z, 0.f, -forward.x};
    }
    // The turn is limited to rotationSpeed degrees per second; the large last argument leaves the
    // length practically free, as it is normalized below.
    rotateDirection_current = Vector3::RotateTowards(rotateDirection_current, toward,
                                                     rotationSpeed * engine::Mathf::Deg2Rad * dt, 1000.f);
    // Weight 0 keeps the movement facing and weight 1 faces the camera's way, so raising the aim
    // swings the body round gradually.
    rotateDirection_current =
        Vector3::Slerp(rotateDirection_current, cameraForward, aimingWeightControl).Normalized();
    if (rotateDirection_current != Vector3::Zero())
        body.SetRotation(engine::Quaternion::LookRotation(rotateDirection_current, Vector3::Up()));

    // While aiming, the input moves the body sideways and backward relative to its facing;
    // otherwise it runs the way it faces. Without input that facing is still a unit vector, and
    // the zero speed below is what stops the body.
    Vector3 move = IS_AIMING() ? body.TransformDirection({h, 0.f, v}).Normalized() : rotateDirection_current;
    const float speed = VELOCITY_MULTIPLER();
    moveDirection_current = {move.x * speed, 0.f, move.z * speed};
}

void PlayerMyController::FixedUpdate() {
    if (!IsOwner() || !rig || Dead()) {
        jumpLatched_ = false;
        return;
    }
    const Vector3 gravity = engine::Physics::Gravity();
    // Steering and jumping need ground contact, so in the air the horizontal velocity is left as
    // it was.
    if (_groundCheaker && _groundCheaker->IsGround()) {
        const Vector3 u = rig->Velocity();
        // The change is the gap between wanted and actual velocity, limited on x and z separately.
        // Its y stays 0 so that walking does not disturb vertical motion.
        const Vector3 change{
            engine::Mathf::Clamp(moveDirection_current.x - u.x, -kMaxVelocityChange, kMaxVelocityChange), 0.f,
            engine::Mathf::Clamp(moveDirection_current.z - u.z, -kMaxVelocityChange, kMaxVelocityChange)};
        // The upward speed comes from gravity, whose y must not be positive for the root to exist:
        // at -9.81 it is about 5.42 metres per second.
        if (jumpLatched_) {
            // The jump keeps this step's horizontal change; velocity changes apply at once here.
            rig->SetVelocity({u.x + change.x, std::sqrt(-3.f * gravity.y), u.z + change.z});
        } else {
            rig->AddForce(change, engine::ForceMode::VelocityChange);
        }
    }
    // Cleared whether or not it was used, so a press in the air is not saved up for the landing.
    jumpLatched_ = false;
    rig->AddForce({0.f, gravity.y * rig->Mass(), 0.f});
    // Cleared after it was read above; the trigger callbacks of the coming simulation raise it
    // again for the next step if contact remains.
    if (_groundCheaker) _groundCheaker->SetJumpState();
}

void PlayerMyController::OnNetworkWrite(net::StreamWriter& stream) {
    stream.SendNext(net::Value(_id));
}

void PlayerMyController::OnNetworkRead(net::StreamReader& stream, const net::StreamInfo&) {
    net::Value value;
    // A failed read, or a value of another type, leaves the present id in place.
    if (!stream.ReceiveNext(value)) return;
    if (const std::int32_t* id = value.TryGet<std::int32_t>()) _id = *id;
}

}  // namespace game
