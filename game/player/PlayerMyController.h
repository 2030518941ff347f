#pragma once
// PlayerMyController: turns the owner's input into movement, facing, crouching, aiming and
// jumping of a physics-driven third-person character. Only the copy the local peer controls
// runs input and simulation; remote copies follow the transform and animator streams and only
// react to death (the lying capsule).
//
// Frame split: per-frame update reads input and toggles, after-update computes the facing and
// the desired velocity, and each physics step applies it. A "Jump" press is latched in the frame
// it is seen and used by the next physics step, so one press is one jump however many steps a
// frame has.

#include <cstdint>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/view/NetworkObserved.h"

namespace engine {
class Animator;
class CapsuleCollider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class CameraOrbitMy;
class GroundCheaker;
class CharacterLife;

class PlayerMyController : public engine::Component, public net::INetworkObserved {
public:
    engine::Vector3 rotateDirection_current;  // unit after each update; zero at first
    engine::Vector3 moveDirection_current;    // metres per second, y = 0
    engine::Vector3 rotateDirection_target;
    engine::Vector3 cameraForward;
    engine::Ref<GroundCheaker> _groundCheaker;
    float mouseXSens = 5.f;
    float mouseYSens = 5.f;
    float V_LookAngleThreshold = 50.f;  // degrees
    float rotationSpeed = 300.f;        // degrees per second
    std::vector<engine::Ref<engine::Transform>> upperBodyChain;
    float aimingWeightControl = 0.f;
    float h = 0.f;
    float v = 0.f;
    float V_LookAngle = 0.f;  // degrees, positive looks down

    engine::Ref<engine::Rigidbody> rig;             // taken at start on the owner only
    engine::Ref<engine::Component> player_manager;  // the character's life (a CharacterLife)
    engine::Ref<CameraOrbitMy> camera_orbit;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CapsuleCollider> capsule_collider;
    // The follow camera whose forward steers the body; the character's forward when unset.
    engine::Ref<engine::Transform> cameraTransform;
    // The follow camera rig (child "Free Look Camera Rig" in the template): detached and switched
    // on for the owner at start, destroyed with the character.
    engine::Ref<engine::GameObject> cameraRig;
    // Set by the gravity gun while it rotates a held object: looking is frozen.
    bool graviGunRotating = false;

    bool run = true;
    bool crouching = false;
    // Written every frame by the weapons; combined with the "Aim" toggle in IS_AIMING.
    bool aiming = false;
    bool last_sit = false;

    // Capsule shapes (metres).
    static constexpr float kStandingHeight = 1.8f;
    static constexpr float kStandingCenterY = 0.92f;
    static constexpr float kCrouchedHeight = 1.1f;
    static constexpr float kCrouchedCenterY = 0.58f;
    static constexpr float kLyingCenterY = 1.11f;
    // Largest velocity change per physics step on the ground, metres per second.
    static constexpr float kMaxVelocityChange = 10.f;
    // Aiming weight change per second.
    static constexpr float kAimWeightSpeed = 5.f;

    int ID() const { return _id; }
    bool IS_AIMING() const;
    bool IS_CROUCHING() const { return crouching; }
    bool IS_MOVING() const { return h != 0.f || v != 0.f; }
    // Ground speed in metres per second for the current toggles and input.
    float VELOCITY_MULTIPLER() const;
    // The "Aim" button's own toggle.
    bool AimToggled() const { return aimToggle_; }
    bool JumpPending() const { return jumpLatched_; }
    // Whether this copy runs input and simulation.
    bool IsOwner() const;

    // Stores the local peer's actor number in ID (called locally by the match manager).
    void UpdatePlayerID(std::int32_t newID) { _id = newID; }
    // Crouched or standing capsule; radius and axis stay.
    void UpdateCollider(bool sit);
    // The lying body: centre (0, 1.11, 0), radius 0, along Z. Subscribed to the death event.
    void PlayerDead();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    void OnNetworkWrite(net::StreamWriter& stream) override;
    void OnNetworkRead(net::StreamReader& stream, const net::StreamInfo& info) override;

private:
    bool Dead() const;
    CharacterLife* Life() const;
    void WriteAnimator();

    std::int32_t _id = 0;
    bool aimToggle_ = false;
    bool jumpLatched_ = false;
    bool deadSubscribed_ = false;
    mutable engine::Ref<engine::GameObject> sniperPanel_;  // cache of the HUD lookup
};

}  // namespace game
