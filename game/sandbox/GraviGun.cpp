/*
 * Runs the owner's gravity gun from input to physics. Each frame Update makes sure the carrier
 * body exists, reads the buttons, moves the carrier while something is held and tells the player
 * controller whether look input is turning the prop. Grab picks a prop with a ray and hands it to
 * GrabRoutine, which waits for ownership across frames and only then ties the prop to the
 * carrier's joint. The flag take marks a hold and take_process a grab still waiting; they keep a
 * second grab from starting. Drops, freezes and losses all go through EndHold, which undoes what
 * the routine set up.
 */
#include "game/sandbox/GraviGun.h"

#include <algorithm>

#include "framework/audio/Common.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "game/player/PlayerMyController.h"
#include "game/sandbox/BuildHud.h"
#include "game/sandbox/BuildPieces.h"
#include "game/sandbox/BuildSystem.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/FixedJoint.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

using engine::Vector3;

// False when there is no build system, so the gun then keeps its buttons.
bool PreviewShown() {
    const BuildSystem* system = BuildSystem::Instance();
    return system && system->PreviewShown();
}

// A prop without a network view, or outside a room, counts as owned here, so a grab needs no
// waiting there.
bool OwnedHere(const Prop& prop) {
    const net::NetworkView* view = prop.GetComponent<net::NetworkView>();
    return !view || !net::NetworkClient::Current().InRoom() || view->IsMine();
}

}  // namespace

void GraviGun::Awake() {
    if (!audio_source) audio_source = GetComponentInParent<engine::AudioSource>();
}

void GraviGun::Start() {
    EnsureCarrier();
}

bool GraviGun::IsOwner() const {
    const net::NetworkView* view = GetComponentInParent<net::NetworkView>();
    return !view || view->IsMine();
}

// Only the character's own camera is cached. The main camera is a fallback looked up on each call,
// so the character's camera takes over as soon as it can be found.
engine::Transform* GraviGun::Camera() {
    if (!camera) {
        if (const PlayerManager* life = GetComponentInParent<PlayerManager>(); life && life->look_camera)
            camera = life->look_camera;
    }
    if (camera) return camera.Get();
    engine::Camera* main = engine::Camera::Main();
    return main ? &main->transform() : nullptr;
}

void GraviGun::EnsureCarrier() {
    // Update calls this every frame, so it must return at once when the carrier exists. Copies on
    // other peers never get one.
    if (point || !IsOwner()) return;
    // Its own root: the carrier must not move with the character.
    engine::GameObject* carrier = engine::GameObject::Create(kCarrierName);
    carrier->SetLayer(build::kPreviewLayer);
    auto& body = carrier->AddComponent<engine::Rigidbody>();
    // Carry alone steers this body: gravity would pull it off its target, and a swinging prop
    // would twist it through the joint.
    body.SetUseGravity(false);
    body.SetFreezeRotation(true);
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    auto& joint = carrier->AddComponent<engine::FixedJoint>();
    point = &carrier->transform();
    point_rig = &body;
    point_joint = &joint;
}

void GraviGun::OnDisable() {
    // Putting the gun away drops what it holds, and ends a grab still waiting (its routine stops
    // with the object).
    take_process = false;
    Drop();
    // Drop returns early when nothing is held, so the controller is updated here in that case too.
    UpdateController();
}

void GraviGun::OnDestroy() {
    // The carrier is a root object and would outlive the character if it were not destroyed here.
    if (point) engine::Destroy(&point->gameObject());
}

void GraviGun::Update() {
    if (!IsOwner()) return;
    EnsureCarrier();
    // Input comes before Carry, so a drop or a change of distance already counts in this frame.
    ReadInput();
    if (take) Carry();
    UpdateController();
}

void GraviGun::ReadInput() {
    // While a build preview is shown, "Fire" places and G cancels: neither is the gun's.
    const bool building = PreviewShown();
    if (engine::Input::GetButtonDown("Rotate") && take) rotation = !rotation;
    if (engine::Input::GetButtonDown("Freeze") && !building) Freeze();
    if (engine::Input::GetButtonDown("Fire") && !building) {
        // While a grab is still waiting for ownership, "Fire" does nothing: it neither cancels the
        // grab nor starts another.
        if (take)
            Drop();
        else if (!take_process)
            Grab();
    }
    if (rotation && take && point) {
        engine::Transform* cam = Camera();
        if (cam) {
            // Both turns are applied on the left, about the camera's axes, so the prop follows the
            // screen directions however it is already turned. A "Mouse X" of 2 gives -10 degrees
            // about the camera's up.
            const engine::Quaternion pitch = engine::Quaternion::AngleAxis(
                engine::Input::GetAxis("Mouse Y") * kRotateDegrees, cam->Right());
            const engine::Quaternion yaw =
                engine::Quaternion::AngleAxis(engine::Input::GetAxis("Mouse X") * -kRotateDegrees, cam->Up());
            point->SetRotation(yaw * pitch * point->Rotation());
        }
    }
    // Held buttons step once per frame, and "Plus" wins when both are down.
    if (engine::Input::GetButton("Plus"))
        DistancePlus(kDistanceStep);
    else if (engine::Input::GetButton("Minus"))
        DistancePlus(-kDistanceStep);
}

void GraviGun::DistancePlus(float d) {
    // Stays between the camera and the grab range: with the default 12 m, 11.95 plus a step of 0.1
    // ends at 12.
    distance = std::clamp(distance + d, 0.f, max_distance);
}

void GraviGun::SetRotation(bool active) {
    // Asking for rotation with nothing held leaves it off.
    rotation = active && take;
    UpdateController();
}

void GraviGun::Grab() {
    engine::Transform* cam = Camera();
    if (!cam || take || take_process) return;
    const engine::GameObject* self = nullptr;
    if (const PlayerManager* life = GetComponentInParent<PlayerManager>()) self = &life->gameObject();
    Prop* prop = nullptr;
    engine::RaycastHit target;
    // The first hit that is not on the own character decides, and the loop stops there whatever it
    // is: a collider without the "Prop" tag ends the search with nothing to grab. Triggers are
    // ignored.
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(cam->Position(), cam->Forward(), max_distance, propLayer,
                                     engine::QueryTriggerInteraction::Ignore)) {
        if (!hit.collider) continue;
        if (self && hit.collider->transform().IsChildOf(self->transform())) continue;
        if (hit.collider->gameObject().CompareTag("Prop")) {
            prop = hit.collider->GetComponentInParent<Prop>();
            target = hit;
        }
        break;
    }
    if (!prop || !prop->_rigidbody) return;
    // Set before the grab has succeeded, so current_prop alone does not mean a hold; readers must
    // check take as well.
    current_prop = prop;
    if (!prop->CanGet()) {
        Say(kHeldByOtherText);
        return;
    }
    // Kept in the prop's own space because the prop may move while the routine waits; GrabRoutine
    // turns it back into a world point.
    const Vector3 localHit = prop->transform().InverseTransformPoint(target.point);
    StartRoutine(GrabRoutine(prop, localHit, target.distance));
}

engine::Routine GraviGun::GrabRoutine(engine::Ref<Prop> prop, Vector3 localHit, float hitDistance) {
    take_process = true;
    if (!OwnedHere(*prop)) prop->ChangeOwner();
    // Unscaled time, so a slowed or paused game clock cannot stretch the wait. A prop already
    // owned here skips the loop without losing a frame.
    const double until = engine::Time::UnscaledTime() + kOwnershipWaitSeconds;
    while (prop && !OwnedHere(*prop) && engine::Time::UnscaledTime() < until)
        co_yield engine::Wait::NextFrame();
    // Cleared before the exits below, so a failed grab does not block the next one.
    take_process = false;

    // Anything may have changed while waiting: the prop or its body gone, another player's hold
    // arrived, the gun put away or the ownership refused.
    if (!prop || !prop->_rigidbody || take || !IsActiveAndEnabled() || !point || !point_joint || !point_rig)
        co_return;
    // Checked again because another player may have taken the prop during the wait. The message
    // tells the two failures apart: still free but not ours, or held by someone else.
    if (!prop->CanGet() || !OwnedHere(*prop)) {
        Say(prop->CanGet() ? kNotHandedOverText : kHeldByOtherText);
        co_return;
    }
    engine::Rigidbody* body = prop->_rigidbody.Get();
    // The handler reads local_take at each request, so clearing that flag is enough to let others
    // have the prop again. It captures a Ref, not a bare pointer, because the prop may be gone by
    // then.
    if (net::NetworkView* view = prop->GetComponent<net::NetworkView>()) {
        // The holder keeps the prop: a request from someone else while it is held is refused.
        view->SetOwnershipRequestHandler(
            [held = engine::Ref<Prop>(prop)](std::int32_t) { return !(held && held->local_take); });
    }
    ShowButtons(true);
    take = true;
    prop->local_take = true;
    // A prop left hanging by Freeze is kinematic and would not follow the joint.
    prop->SetKinematic(false);
    distance = std::clamp(hitDistance, 0.f, max_distance);
    // The grab point where the prop is now, not where it was when the ray hit it.
    const Vector3 grabPoint = prop->transform().TransformPoint(localHit);
    point->SetPositionAndRotation(grabPoint, transform().Rotation());
    // The carrier may still have speed from the last hold, which would jerk the new prop.
    point_rig->SetVelocity(Vector3::Zero());
    current_rigidbody = body;
    current_prop = prop.Get();
    // Equal masses keep the joint steady; a very light body tied to a heavy one tends to jitter.
    point_rig->SetMass(body->Mass());
    body->WakeUp();
    // Swung and let go fast: swept, so that it never passes through a thin wall.
    body->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
    // The joint keeps the placement the two have now: the prop does not jump.
    point_joint->SetConnectedBody(body);
    if (audio_source && grab_sound) Korvi::AudioController::PlayClipOn(*audio_source, grab_sound);
}

void GraviGun::Carry() {
    Prop* prop = current_prop.Get();
    if (!current_rigidbody || !prop) {
        EndHold(false, false);
        return;
    }
    // EndHold is told not to touch the prop here, so local_take is cleared by hand and the
    // kinematic state is left alone.
    if (!OwnedHere(*prop)) {
        // Someone else owns it now: its stream places it; this peer lets go.
        prop->local_take = false;
        EndHold(false, false);
        return;
    }
    engine::Transform* cam = Camera();
    if (!cam || !point || !point_rig) return;
    const Vector3 target = cam->Position() + cam->Forward() * distance;
    // Speed grows with the gap, so the prop eases into place: 2 m off gives 6 m/s, 0.5 m off gives
    // 1.5 m/s.
    point_rig->SetVelocity((target - point->Position()) * kFollowGain);
    // In rotation mode ReadInput has already turned the carrier; turning it here too would apply
    // the mouse twice.
    if (!rotation)
        point->SetRotation(
            engine::Quaternion::AngleAxis(engine::Input::GetAxis("Mouse X") * kTurnDegrees, point->Up()) *
            point->Rotation());
}

// The joint is released before the prop's kinematic state changes, and take is cleared before
// UpdateController reads it. With releaseProp false the prop itself is left untouched.
// current_prop keeps its value afterwards; only current_rigidbody is cleared.
void GraviGun::EndHold(bool releaseProp, bool kinematic) {
    ShowButtons(false);
    rotation = false;
    take = false;
    if (point_joint) point_joint->SetConnectedBody(nullptr);
    if (releaseProp) {
        if (Prop* prop = current_prop.Get()) {
            prop->SetKinematic(kinematic);
            prop->local_take = false;
        }
    }
    current_rigidbody = nullptr;
    UpdateController();
}

// Does nothing without a hold, so OnDisable can call it unconditionally.
void GraviGun::Drop() {
    if (!take) return;
    EndHold(true, false);
    if (audio_source && drop_sound) Korvi::AudioController::PlayClipOn(*audio_source, drop_sound);
}

void GraviGun::Freeze() {
    if (!take) return;
    // Kinematic, so the prop stays where it was let go until a later grab makes it dynamic again.
    EndHold(true, true);
}

void GraviGun::Say(const char* text) const {
    if (!IsOwner()) return;
    if (BuildSystem* system = BuildSystem::Instance()) system->Notice(text);
}

void GraviGun::ShowButtons(bool shown) const {
    if (!IsOwner()) return;
    if (SandboxHud* hud = SandboxHudPort::Current()) hud->ActiveGravityGunButtons(shown);
}

void GraviGun::UpdateController() const {
    // Combined with take, so a leftover rotation flag cannot keep the player's view locked.
    if (PlayerMyController* controller = GetComponentInParent<PlayerMyController>())
        controller->graviGunRotating = rotation && take;
}

}  // namespace game
