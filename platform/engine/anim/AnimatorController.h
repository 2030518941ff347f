#pragma once
// AnimatorController: the state machine an Animator's parameters drive, as data. Layers are
// evaluated in order: the first (base) layer poses every bone; each later layer overrides the
// bones it lists (an upper-body layer for aiming, firing and reloading), faded by its weight.
// A layer has states (each plays one clip, or none: the layer then leaves its bones to the layers
// below) and transitions, tried in their listed order, the first that fires wins:
//   - "from" is a state's name, or "*" for any state (never into the state already playing, nor
//     out of the states listed in "except");
//   - every condition must hold: a float compared with a threshold (">", "<"), an int ("==",
//     "!=", ">", "<"), a bool ("true", "false"), a trigger ("set"; the transition consumes it);
//   - "exitTime" (optional) is the normalised time of the source state it waits for;
//   - "fade" is the cross-fade in seconds.
// Resource form (Animations/<controller>.json):
//   { "layers": [ { "name": "Base", "default": "idle", "bones": [],
//       "states": [ { "name": "idle", "clip": "Animations/idle", "speed": 1 } ],
//       "transitions": [ { "from": "*", "to": "death", "when": [["death", "true"]], "fade": 0.2 },
//                        { "from": "land", "to": "idle", "exitTime": 1, "fade": 0.15 } ] } ] }
// An empty or missing "bones" list means every bone.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/anim/AnimationClip.h"

namespace engine {

class Animator;

enum class AnimatorConditionMode : std::uint8_t {
    Greater,
    Less,
    Equals,
    NotEquals,
    IsTrue,
    IsFalse,
    TriggerSet
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::IsTrue;
    float threshold = 0.f;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 is any state
    int to = 0;
    std::vector<int> except;  // states an any-state transition never leaves
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1.f;  // normalised time of the source state; < 0 means none
    float fade = 0.f;       // seconds
};

struct AnimatorStateDef {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: the layer leaves its bones alone here
    float speed = 1.f;
    // The state's length in seconds, for exit times: its clip's, 1 without a clip.
    float Length() const { return clip ? clip->length : 1.f; }
};

struct AnimatorLayerDef {
    std::string name;
    std::vector<std::string> bones;  // empty: every bone
    float weight = 1.f;
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> transitions;

    int FindState(std::string_view state) const;
};

class AnimatorController {
public:
    std::vector<AnimatorLayerDef> layers;

    int FindLayer(std::string_view layer) const;

    // Parses a controller; clips are loaded by their resource paths. Nullopt with the reason in
    // `error` on a malformed document, an unknown state name or a clip that does not load.
    static std::optional<AnimatorController> FromJson(const nlohmann::json& document,
                                                      std::string* error = nullptr);
    // The controller at resource path `path`, loaded once per world and shared; null on error
    // (with an error line).
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
};

// One layer's playback: the state playing, and the state it cross-fades from.
struct AnimatorLayerPlayback {
    int state = 0;
    float time = 0.f;   // seconds into the state
    int previous = -1;  // -1: no cross-fade
    float previousTime = 0.f;
    float fade = 0.f;         // seconds the cross-fade takes
    float fadeElapsed = 0.f;  // seconds of it done
    // The playing state's share of the pose: 1 outside a cross-fade.
    float Blend() const { return previous < 0 || fade <= 0.f ? 1.f : std::min(1.f, fadeElapsed / fade); }
};

// The running state machine of one controller over one Animator's parameters.
class AnimatorStateMachine {
public:
    explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller = nullptr);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }

    // Fires at most one transition per layer from `parameters` (consuming its triggers), then
    // advances every layer by `deltaSeconds`.
    void Update(Animator& parameters, float deltaSeconds);

    const std::vector<AnimatorLayerPlayback>& Layers() const { return layers_; }
    // The name of the state playing in `layer` ("" for a layer that does not exist).
    std::string_view CurrentState(int layer = 0) const;
    // Normalised time of the playing state of `layer`.
    float NormalizedTime(int layer = 0) const;
    // Jumps `layer` to `state` without a cross-fade (false for an unknown name).
    bool Play(int layer, std::string_view state);

private:
    bool Holds(const AnimatorCondition& condition, const Animator& parameters) const;
    bool Fires(const AnimatorLayerDef& layer, const AnimatorLayerPlayback& playback,
               const AnimatorTransition& transition, const Animator& parameters) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<AnimatorLayerPlayback> layers_;
};

}  // namespace engine
