/*
 * Measures the body's speed from its change of position, feeds the animator, then poses the rig
 * after it. The order within Update matters: the speeds are smoothed before they are written, and
 * the animator's death flag is read after a bot's health has been copied into it. That flag starts
 * the lift of the model, and the head and spine are bent last.
 */
#include "game/player/CharacterLook.h"

#include <algorithm>
#include <cmath>

#include "game/player/PlayerMyController.h"
#include "game/player/V_LookSync.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/engine/anim/AnimatedRig.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"

namespace game {

float CharacterLook::Pitch() const {
    const PlayerMyController* c = controller.Get();
    if (c && c->IsOwner()) return c->V_LookAngle;
    const V_LookSync* l = look.Get();
    return l ? l->v_look_angel_lerp : 0.f;
}

float CharacterLook::AimWeight() const {
    const PlayerMyController* c = controller.Get();
    if (c && c->IsOwner()) return c->aimingWeightControl;
    const V_LookSync* l = look.Get();
    return l ? l->aimingWeightControl_lerp : 0.f;
}

void CharacterLook::Update() {
    const float dt = engine::Time::DeltaTime();
    const engine::Vector3 at = transform().Position();
    // A frame of zero length would divide by zero, so it takes no sample and leaves the last
    // position alone.
    if (dt > 0.f) {
        if (hasLast_) {
            const engine::Vector3 step = (at - last_) / dt;
            const float flat = std::sqrt(step.x * step.x + step.z * step.z);
            // A jump in position adds nothing to the speeds, yet last_ still moves below, so the
            // next step is measured from the new place.
            if (std::isfinite(step.y) && std::fabs(step.y) <= kMaxSpeed && flat <= kMaxSpeed) {
                // A 0.02 s frame closes 0.4 of the gap; frames of 0.05 s or more close it whole.
                const float t = std::min(1.f, dt / kSpeedSmoothing);
                vSpeed_ += (step.y - vSpeed_) * t;
                groundSpeed_ += (flat - groundSpeed_) * t;
            }
        }
        last_ = at;
        hasLast_ = true;
    }
    if (feedLocomotion) {
        if (engine::Animator* a = animator.Get()) {
            if (a->HasParameter("bSpeed"))
                a->SetFloat("bSpeed", std::clamp(groundSpeed_ / runSpeed, 0.f, 1.f), 0.35f, dt);
            if (a->HasParameter("MType_Move")) a->SetFloat("MType_Move", 1.f);
            const aikit::CharacterHealth* h = health.Get();
            if (h && a->HasParameter("death")) a->SetBool("death", h->IsDead());
        }
    }
    if (engine::Animator* a = animator.Get(); a && a->HasParameter("vSpeed")) a->SetFloat("vSpeed", vSpeed_);
    // dead_ latches, so deathY_ keeps the height of the first frame in which death was seen.
    if (engine::Animator* a = animator.Get();
        a && !dead_ && a->HasParameter("death") && a->GetBool("death")) {
        dead_ = true;
        deathY_ = at.y;
    }
    // Death at height 2.0 with the root now at 1.6 lifts the model 0.4; a root above the death
    // height gives 0.
    if (engine::Transform* m = model.Get(); m && dead_)
        m->SetLocalPosition({0.f, std::clamp(deathY_ - at.y, 0.f, kMaxLift), 0.f});
    if (engine::AnimatedRig* r = rig.Get()) {
        const float pitch = std::clamp(Pitch(), -89.f, 89.f);
        // The two offsets add up to the pitch: 40 degrees at full aim bend spine and head by 20
        // each, and at weight 0 the head takes all 40.
        const float spine = pitch * kSpineShare * std::clamp(AimWeight(), 0.f, 1.f);
        r->SetBoneOffset("Spine", engine::Quaternion::Euler(spine, 0.f, 0.f));
        r->SetBoneOffset("Head", engine::Quaternion::Euler(pitch - spine, 0.f, 0.f));
    }
}

}  // namespace game
