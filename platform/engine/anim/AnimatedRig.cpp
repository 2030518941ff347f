/*
 * Turns the state machine's playback into local rotations and positions on a character's parts.
 * Binding searches the descendants and fills arrays that share one bone index: bones_, a mask per
 * layer and three pose buffers. Each evaluation advances the machine, samples each layer's current
 * state and, during a fade, its previous one, folds the layers in order into accum_ and writes
 * that on top of the stored rest pose. SetController and Rebind clear bound_, so the next use
 * rebuilds the arrays.
 */
#include "platform/engine/anim/AnimatedRig.h"

#include <algorithm>
#include <functional>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"

namespace engine {

void AnimatedRig::SetController(std::shared_ptr<const AnimatorController> controller) {
    machine_.SetController(std::move(controller));
    bound_ = false;
    // The cache is keyed by clip address and holds indices into bones_, so its entries must not
    // outlive the old controller.
    trackBones_.clear();
}

void AnimatedRig::SetBoneOffset(std::string_view bone, const Quaternion& rotation) {
    // The offset is stored in the bone's entry, so the entries have to exist before the search.
    if (!bound_) Bind();
    for (Bone& b : bones_)
        if (b.name == bone) b.extra = rotation;
}

std::vector<std::string> AnimatedRig::BoundBones() const {
    std::vector<std::string> names;
    for (const Bone& b : bones_)
        if (b.transform) names.push_back(b.name);
    return names;
}

void AnimatedRig::Bind() {
    bound_ = true;
    bones_.clear();
    masks_.clear();
    trackBones_.clear();
    const AnimatorController* controller = machine_.Controller();
    if (!controller || !IsAlive()) return;
    // Every part a clip of the controller names, found once among the descendants.
    std::vector<std::string> wanted;
    for (const AnimatorLayerDef& layer : controller->layers)
        for (const AnimatorStateDef& state : layer.states)
            if (state.clip)
                for (const BoneTrack& track : state.clip->tracks)
                    if (std::find(wanted.begin(), wanted.end(), track.bone) == wanted.end())
                        wanted.push_back(track.bone);
    // Depth first, parents before children. Testing only children keeps the root out of the list.
    // When descendants share a name the first one met is bound, but the others' children are still
    // searched.
    std::function<void(Transform&)> walk = [&](Transform& t) {
        for (int i = 0; i < t.ChildCount(); ++i) {
            Transform* child = t.GetChild(i);
            const std::string& name = child->gameObject().Name();
            const bool named = std::find(wanted.begin(), wanted.end(), name) != wanted.end();
            const bool seen =
                std::any_of(bones_.begin(), bones_.end(), [&](const Bone& b) { return b.name == name; });
            if (named && !seen) {
                Bone bone;
                bone.name = name;
                bone.transform = child;
                // Evaluate composes from these stored values, not from the transform's last pose,
                // so clip offsets do not add up over frames.
                bone.restRotation = child->LocalRotation();
                bone.restPosition = child->LocalPosition();
                bones_.push_back(std::move(bone));
            }
            walk(*child);
        }
    };
    walk(transform());
    for (const AnimatorLayerDef& layer : controller->layers) {
        // With bound parts Hips and Head, a layer listing Head gets {0, 1}; a layer that lists no
        // bones gets {1, 1}.
        std::vector<char> mask(bones_.size(), layer.bones.empty() ? 1 : 0);
        for (std::size_t i = 0; i < bones_.size(); ++i)
            if (std::find(layer.bones.begin(), layer.bones.end(), bones_[i].name) != layer.bones.end())
                mask[i] = 1;
        masks_.push_back(std::move(mask));
    }
    accum_.assign(bones_.size(), {});
    current_.assign(bones_.size(), {});
    previous_.assign(bones_.size(), {});
}

// Maps each track, in track order, to its index in bones_, or -1 for a part that was not found.
// The name search runs once per clip until the cache is cleared.
const std::vector<int>& AnimatedRig::TrackBones(const AnimationClip& clip) {
    auto found = trackBones_.find(&clip);
    if (found != trackBones_.end()) return found->second;
    std::vector<int> indices;
    for (const BoneTrack& track : clip.tracks) {
        int index = -1;
        for (std::size_t i = 0; i < bones_.size(); ++i)
            if (bones_[i].name == track.bone) index = static_cast<int>(i);
        indices.push_back(index);
    }
    return trackBones_.emplace(&clip, std::move(indices)).first->second;
}

void AnimatedRig::SampleState(const AnimatorStateDef& state, float time, const std::vector<char>& mask,
                              std::vector<Posed>& out) {
    // A state with a clip gives full weight to every bone in the mask, so one the clip has no
    // track for is drawn to its rest pose. A state without a clip gives weight 0 and lets the
    // earlier layers show.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Posed{Quaternion::Identity(), {}, state.clip && mask[i] ? 1.f : 0.f};
    if (!state.clip) return;
    const std::vector<int>& indices = TrackBones(*state.clip);
    for (std::size_t t = 0; t < indices.size(); ++t) {
        const int bone = indices[t];
        if (bone < 0 || !mask[bone]) continue;
        const BoneSample sample = state.clip->Sample(state.clip->tracks[t], time);
        out[bone].rotation = sample.rotation;
        out[bone].offset = sample.offset;
    }
}

void AnimatedRig::Evaluate(float deltaSeconds) {
    if (!animator_) animator_ = GetComponent<Animator>();
    const AnimatorController* controller = machine_.Controller();
    if (!animator_ || !controller) return;
    if (!bound_) Bind();
    machine_.Update(*animator_, deltaSeconds);
    for (Posed& p : accum_)
        p = Posed{Quaternion::Identity(), {}, 1.f};
    const std::vector<AnimatorLayerPlayback>& layers = machine_.Layers();
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayerDef& layer = controller->layers[l];
        const AnimatorLayerPlayback& playback = layers[l];
        SampleState(layer.states[playback.state], playback.time, masks_[l], current_);
        const float blend = playback.Blend();
        if (playback.previous >= 0 && blend < 1.f) {
            SampleState(layer.states[playback.previous], playback.previousTime, masks_[l], previous_);
            // Weight 0 on one side means that state has no clip. At blend 0.25 two clips mix a
            // quarter of the way to the new one, while a lone new clip gets weight 0.25 and a lone
            // old one 0.75, fading the layer in or out.
            for (std::size_t i = 0; i < current_.size(); ++i) {
                Posed& c = current_[i];
                const Posed& p = previous_[i];
                if (c.weight > 0.f && p.weight > 0.f) {
                    c.rotation = Quaternion::Slerp(p.rotation, c.rotation, blend);
                    c.offset = p.offset + (c.offset - p.offset) * blend;
                } else if (c.weight > 0.f) {
                    c.weight = blend;
                } else if (p.weight > 0.f) {
                    c = p;
                    c.weight = 1.f - blend;
                }
            }
        }
        // Later layers cover earlier ones by their share: bone weight 0.75 times layer weight 0.5
        // moves the pose 0.375 of the way, and a product of 1 replaces it.
        for (std::size_t i = 0; i < accum_.size(); ++i) {
            const float w = current_[i].weight * layer.weight;
            if (w <= 0.f) continue;
            accum_[i].rotation = Quaternion::Slerp(accum_[i].rotation, current_[i].rotation, w);
            accum_[i].offset = accum_[i].offset + (current_[i].offset - accum_[i].offset) * w;
        }
    }
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].transform.Get();
        // A part may be gone since binding; its entry stays so that the other indices still match.
        if (!t) continue;
        t->SetLocalRotation(bones_[i].restRotation * accum_[i].rotation * bones_[i].extra);
        t->SetLocalPosition(bones_[i].restPosition + accum_[i].offset);
    }
}

void AnimatedRig::LateUpdate() {
    if (!animator_) animator_ = GetComponent<Animator>();
    if (animator_) Evaluate(animator_->FrameDelta());
}

}  // namespace engine
