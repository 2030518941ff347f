#pragma once
// CharacterLook: what the character's animation needs that its parameters do not carry, worked
// out the same way on every copy. The head (and, while aiming, the upper back) pitch with the
// vertical look angle: the owner's own angle, or the eased network value on a remote copy. The
// vertical speed of the body, measured from its movement, goes to the animator's "vSpeed" float
// for the jump, fall and land states (remote copies move by the transform stream, so they agree).
// A character without a controller of its own (a bot) can have its locomotion fed the same way:
// "bSpeed" from its ground speed and "death" from its health.
// Once dead, the body's lying capsule lets the root settle below where it fell; the model is
// lifted by as much, so that the body lies on the ground it fell on.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class AnimatedRig;
class Animator;
class Transform;
}  // namespace engine

namespace aikit {
class CharacterHealth;
}

namespace game {

class PlayerMyController;
class V_LookSync;

class CharacterLook : public engine::Component {
public:
    // Share of the look pitch the upper back takes while aiming; the head takes the rest.
    static constexpr float kSpineShare = 0.5f;
    // Seconds over which the measured vertical speed is smoothed.
    static constexpr float kSpeedSmoothing = 0.05f;
    static constexpr float kMaxSpeed = 40.f;  // metres per second; beyond is a teleport

    engine::Ref<PlayerMyController> controller;
    engine::Ref<V_LookSync> look;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AnimatedRig> rig;
    // Set for bots: "bSpeed" is the ground speed over runSpeed, "death" the health's.
    bool feedLocomotion = false;
    float runSpeed = 4.4f;  // metres per second that count as bSpeed 1
    engine::Ref<aikit::CharacterHealth> health;
    engine::Ref<engine::Transform> model;    // the "Model" child, lifted after death
    static constexpr float kMaxLift = 1.5f;  // metres

    // The look pitch (degrees, positive down) and aiming weight this copy shows.
    float Pitch() const;
    float AimWeight() const;
    float VerticalSpeed() const { return vSpeed_; }

    void Update() override;

private:
    bool hasLast_ = false;
    engine::Vector3 last_;
    float vSpeed_ = 0.f;
    float groundSpeed_ = 0.f;
    bool dead_ = false;
    float deathY_ = 0.f;
};

}  // namespace game
