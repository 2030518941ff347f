#pragma once
// AnimatedRig: plays an AnimatorController on the rigid parts of a character. It reads the
// Animator on the same object, advances the state machine once per frame (after all per-frame
// updates, so that the parameters written this frame count) and poses the parts it finds by name
// among the object's descendants, relative to the rest pose they had when first bound. The root
// object itself is never moved: physics owns it.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Animator;
class Transform;

class AnimatedRig : public Component {
public:
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorStateMachine& StateMachine() const { return machine_; }
    AnimatorStateMachine& StateMachine() { return machine_; }

    // An extra local rotation applied to `bone` after the clips (a head that follows the look
    // angle). Identity clears it. Unknown bones are ignored.
    void SetBoneOffset(std::string_view bone, const Quaternion& rotation);

    // Advances by `deltaSeconds` and poses the parts; LateUpdate calls it with the Animator's
    // frame delta. Tests call it by hand.
    void Evaluate(float deltaSeconds);

    // The names of the parts found (for tools and tests), in binding order.
    std::vector<std::string> BoundBones() const;
    // Forgets the bound parts; the next evaluation finds them again (after a part is rebuilt).
    void Rebind() { bound_ = false; }

    void LateUpdate() override;

private:
    struct Bone {
        std::string name;
        Ref<Transform> transform;
        Quaternion restRotation;
        Vector3 restPosition;
        Quaternion extra = Quaternion::Identity();
    };
    struct Posed {
        Quaternion rotation = Quaternion::Identity();
        Vector3 offset;
        float weight = 0.f;
    };

    void Bind();
    const std::vector<int>& TrackBones(const AnimationClip& clip);
    void SampleState(const AnimatorStateDef& state, float time, const std::vector<char>& mask,
                     std::vector<Posed>& out);

    AnimatorStateMachine machine_;
    Ref<Animator> animator_;
    bool bound_ = false;
    std::vector<Bone> bones_;
    std::vector<std::vector<char>> masks_;  // per layer, per bone: 1 when the layer poses it
    std::unordered_map<const AnimationClip*, std::vector<int>> trackBones_;
    std::vector<Posed> accum_, current_, previous_;
};

}  // namespace engine
