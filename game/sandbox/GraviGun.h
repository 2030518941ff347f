#pragma once
// GraviGun: the gravity gun, weapon 0 of every character. On its owner, while it is the drawn
// weapon, "Fire" grabs the prop it points at (after asking the prop's owner for it, at most
// kOwnershipWaitSeconds) or drops the held one; the prop hangs on a fixed joint from a carrier
// body that flies to a point `distance` in front of the camera; "Plus" / "Minus" push it away and
// pull it closer, "Rotate" turns it with the look input (looking then stands still), "Freeze"
// leaves it hanging, kinematic, for everyone. The holder owns the prop and streams it; the
// others see it move from that stream. Putting the gun away drops the prop, and so does losing
// its ownership.

#include <memory>

#include "game/combat/SandboxTools.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class FixedJoint;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class Prop;

class GraviGun : public engine::Component, public GravityGunState {
public:
    // Seconds a grab waits for the prop's ownership.
    static constexpr double kOwnershipWaitSeconds = 1.0;
    // Metres per frame "Plus" and "Minus" move the prop.
    static constexpr float kDistanceStep = 0.1f;
    // Carrier speed per metre it is off its target (1/s).
    static constexpr float kFollowGain = 3.f;
    // Degrees the prop turns per unit of look input: in rotation mode, and about the carrier's up
    // otherwise.
    static constexpr float kRotateDegrees = 5.f;
    static constexpr float kTurnDegrees = 2.f;
    static constexpr const char* kCarrierName = "GraviGunPoint";
    // What the HUD says when a grab fails: the prop is held by someone else, or its owner did not
    // hand it over in time.
    static constexpr const char* kHeldByOtherText = "Another player is holding that";
    static constexpr const char* kNotHandedOverText = "Could not take hold of that";

    // ----- fields -----
    bool take = false;
    engine::Ref<engine::Transform> camera;  // the character's camera (template; found when unset)
    float max_distance = 12.f;              // template
    float distance = 0.f;
    engine::Ref<engine::Transform> point;
    engine::Ref<engine::Rigidbody> current_rigidbody;
    engine::Ref<Prop> current_prop;
    engine::Ref<engine::AudioSource> audio_source;
    engine::Ref<engine::FixedJoint> point_joint;
    engine::Ref<engine::Rigidbody> point_rig;
    bool rotation = false;
    bool take_process = false;
    std::uint32_t propLayer = 1u;  // template
    std::shared_ptr<engine::AudioClip> grab_sound;
    std::shared_ptr<engine::AudioClip> drop_sound;

    // HUD buttons: "Plus" and "Minus" move the prop by d metres; the rotate toggle.
    void DistancePlus(float d);
    void SetRotation(bool active);
    // Grab what the gun points at (Fire with nothing held).
    void Grab();
    void Drop();
    void Freeze();

    // GravityGunState
    bool Holding() const override { return take; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool IsOwner() const;
    engine::Transform* Camera();
    void EnsureCarrier();
    void ReadInput();
    void Carry();
    // Ends the hold: buttons hidden, flags cleared, joint released; the prop is let go (made
    // dynamic again) when `releaseProp`.
    void EndHold(bool releaseProp, bool kinematic);
    void ShowButtons(bool shown) const;
    // Says `text` on the HUD's sandbox message line.
    void Say(const char* text) const;
    void UpdateController() const;
    engine::Routine GrabRoutine(engine::Ref<Prop> prop, engine::Vector3 localHit, float hitDistance);
};

}  // namespace game
