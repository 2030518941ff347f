/*
 * Parses layered animation state machines from JSON and plays them back against an Animator's
 * parameters. FromJson resolves state names to indices and loads the clips, so playback works on
 * integers and a definition that does not change. AnimatorStateMachine keeps one playback record
 * per layer, at the same index as the layer in the controller. Each Update tests a layer's
 * transitions in file order, takes at most one, and then advances the clocks of the current state
 * and of the one fading out. It produces no pose itself; a caller reads the records and samples
 * the clips.
 */
#include "platform/engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/JsonResourceCache.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {

WorldLocal<JsonResourceCache<AnimatorController>> g_controllers;

// Returns the whole parameter because Holds needs its type as well as its value. The pointer leads
// into the animator's own list, so it is for immediate use and must not be kept across an
// AddParameter.
const AnimatorParameter* FindParameter(const Animator& animator, std::string_view name) {
    for (const AnimatorParameter& p : animator.Parameters())
        if (p.name == name) return &p;
    return nullptr;
}

// These strings are the operators a condition may use in the file. No match gives nullopt, which
// makes FromJson refuse the controller.
std::optional<AnimatorConditionMode> ModeOf(std::string_view op) {
    if (op == ">") return AnimatorConditionMode::Greater;
    if (op == "<") return AnimatorConditionMode::Less;
    if (op == "==") return AnimatorConditionMode::Equals;
    if (op == "!=") return AnimatorConditionMode::NotEquals;
    if (op == "true") return AnimatorConditionMode::IsTrue;
    if (op == "false") return AnimatorConditionMode::IsFalse;
    if (op == "set") return AnimatorConditionMode::TriggerSet;
    return std::nullopt;
}

// A value of the wrong type counts as absent: a "speed" written as the string "2" gives the
// fallback, without an error.
float Number(const nlohmann::json& object, const char* key, float fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<float>() : fallback;
}

}  // namespace

// FromJson refuses a second state of the same name in a layer, so a match is unique in a parsed
// controller. The index is what transitions and playback store.
int AnimatorLayerDef::FindState(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

// Layer names are not checked for duplicates; the first match wins.
int AnimatorController::FindLayer(std::string_view layer) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layer) return static_cast<int>(i);
    return -1;
}

std::optional<AnimatorController> AnimatorController::FromJson(const nlohmann::json& document,
                                                               std::string* error) {
    auto fail = [&](std::string why) -> std::optional<AnimatorController> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const auto layers = document.is_object() ? document.find("layers") : document.end();
    if (!document.is_object() || layers == document.end() || !layers->is_array() || layers->empty())
        return fail("a controller needs a non-empty \"layers\" array");
    AnimatorController controller;
    for (const nlohmann::json& layerJson : *layers) {
        if (!layerJson.is_object()) return fail("a layer is an object");
        AnimatorLayerDef layer;
        layer.name = layerJson.value("name", std::string());
        // The weight is the share by which the layer covers the ones before it, so it is kept
        // within 0 to 1.
        layer.weight = std::clamp(Number(layerJson, "weight", 1.f), 0.f, 1.f);
        if (const auto bones = layerJson.find("bones"); bones != layerJson.end()) {
            if (!bones->is_array()) return fail("layer '" + layer.name + "': \"bones\" must be an array");
            for (const nlohmann::json& bone : *bones) {
                if (!bone.is_string()) return fail("layer '" + layer.name + "': a bone is a name");
                layer.bones.push_back(bone.get<std::string>());
            }
        }
        const auto states = layerJson.find("states");
        if (states == layerJson.end() || !states->is_array() || states->empty())
            return fail("layer '" + layer.name + "' needs a non-empty \"states\" array");
        for (const nlohmann::json& stateJson : *states) {
            if (!stateJson.is_object() || !stateJson.contains("name") || !stateJson["name"].is_string())
                return fail("layer '" + layer.name + "': a state needs a name");
            AnimatorStateDef state;
            state.name = stateJson["name"].get<std::string>();
            state.speed = Number(stateJson, "speed", 1.f);
            if (!std::isfinite(state.speed)) state.speed = 1.f;
            // An absent or null "clip" is valid and makes a state without a pose of its own, such
            // as the idle state of a layer that should let the others show through.
            if (const auto clip = stateJson.find("clip"); clip != stateJson.end() && !clip->is_null()) {
                if (!clip->is_string())
                    return fail("state '" + state.name + "': \"clip\" is a resource path");
                // Clips load while parsing, and one that fails refuses the whole controller, so a
                // parsed state without a clip is one that named none.
                state.clip = AnimationClip::Load(clip->get<std::string>());
                if (!state.clip)
                    return fail("state '" + state.name + "': clip '" + clip->get<std::string>() +
                                "' does not load");
            }
            // Tested before the push, or the state would find itself.
            if (layer.FindState(state.name) >= 0)
                return fail("layer '" + layer.name + "': state '" + state.name + "' twice");
            layer.states.push_back(std::move(state));
        }
        // Without a "default" the first state listed is where the layer starts.
        const std::string defaultName = layerJson.value("default", layer.states.front().name);
        layer.defaultState = layer.FindState(defaultName);
        if (layer.defaultState < 0)
            return fail("layer '" + layer.name + "': no default state '" + defaultName + "'");
        // Transitions come after all states of the layer because they are stored as indices into
        // that list; a name may therefore refer to any state, whatever the order in the file.
        // Reordering the states later would break these indices.
        if (const auto transitions = layerJson.find("transitions"); transitions != layerJson.end()) {
            if (!transitions->is_array())
                return fail("layer '" + layer.name + "': \"transitions\" must be an array");
            for (const nlohmann::json& t : *transitions) {
                if (!t.is_object()) return fail("layer '" + layer.name + "': a transition is an object");
                AnimatorTransition transition;
                const std::string from = t.value("from", std::string("*"));
                const std::string to = t.value("to", std::string());
                transition.from = from == "*" ? -1 : layer.FindState(from);
                transition.to = layer.FindState(to);
                // Here -1 has two meanings: for "*" it stands for any state, and otherwise for a
                // name that was not found. The text of `from` has to be compared again to tell
                // them apart.
                if ((from != "*" && transition.from < 0) || transition.to < 0)
                    return fail("layer '" + layer.name + "': transition " + from + " -> " + to +
                                " names an unknown state");
                // These are states the transition must not leave from. They are mostly of use with
                // "*", to say "from anywhere but here".
                if (const auto except = t.find("except"); except != t.end() && except->is_array()) {
                    for (const nlohmann::json& name : *except) {
                        const int index = name.is_string() ? layer.FindState(name.get<std::string>()) : -1;
                        if (index < 0)
                            return fail("transition " + from + " -> " + to +
                                        ": \"except\" names an unknown state");
                        transition.except.push_back(index);
                    }
                }
                // Measured in lengths of the state, not seconds: 0.9 means nine tenths through. A
                // negative value, the fallback, means there is no exit time.
                transition.exitTime = Number(t, "exitTime", -1.f);
                // Seconds over which the old state fades out; 0 is a hard cut.
                transition.fade = std::max(0.f, Number(t, "fade", 0.f));
                if (const auto when = t.find("when"); when != t.end()) {
                    if (!when->is_array())
                        return fail("transition " + from + " -> " + to + ": \"when\" must be an array");
                    for (const nlohmann::json& c : *when) {
                        if (!c.is_array() || c.size() < 2 || !c[0].is_string() || !c[1].is_string())
                            return fail("transition " + from + " -> " + to +
                                        ": a condition is [parameter, op, value]");
                        const auto mode = ModeOf(c[1].get<std::string>());
                        if (!mode)
                            return fail("transition " + from + " -> " + to + ": unknown op '" +
                                        c[1].get<std::string>() + "'");
                        AnimatorCondition condition;
                        condition.parameter = c[0].get<std::string>();
                        condition.mode = *mode;
                        // The third element is optional, since ops such as "true" or "set" take no
                        // number: ["Grounded", "true"] is complete. The parameter name cannot be
                        // checked here, as no Animator is known yet.
                        if (c.size() > 2 && c[2].is_number()) condition.threshold = c[2].get<float>();
                        transition.conditions.push_back(std::move(condition));
                    }
                }
                layer.transitions.push_back(std::move(transition));
            }
        }
        controller.layers.push_back(std::move(layer));
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    return g_controllers.Get().Load(
        path, "AnimatorController",
        [](const nlohmann::json& document, std::string& why) { return FromJson(document, &why); });
}

// ----- playback -----

AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// Playback starts over in each layer's default state, with no fade from the old controller. The
// records are rebuilt in layer order because Update and the queries use one index for both lists.
void AnimatorStateMachine::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    layers_.clear();
    if (!controller_) return;
    for (const AnimatorLayerDef& layer : controller_->layers) {
        AnimatorLayerPlayback playback;
        playback.state = layer.defaultState;
        layers_.push_back(playback);
    }
}

bool AnimatorStateMachine::Holds(const AnimatorCondition& c, const Animator& parameters) const {
    const AnimatorParameter* p = FindParameter(parameters, c.parameter);
    // An undeclared parameter fails every condition, "false" and "!=" included, so a misspelt name
    // keeps the transition from firing.
    if (!p) return false;
    switch (c.mode) {
        // Int parameters compare by intValue and all other types by floatValue.
        case AnimatorConditionMode::Greater:
            return p->type == AnimatorParameterType::Int ? p->intValue > c.threshold
                                                         : p->floatValue > c.threshold;
        case AnimatorConditionMode::Less:
            return p->type == AnimatorParameterType::Int ? p->intValue < c.threshold
                                                         : p->floatValue < c.threshold;
        // Ints compare with the rounded threshold, so 1.6 matches 2. Floats match within 0.01:
        // against 1, the value 0.995 is equal and 1.02 is not. NotEquals below is the exact
        // opposite and has to change together with this.
        case AnimatorConditionMode::Equals:
            return p->type == AnimatorParameterType::Int ? p->intValue == std::lround(c.threshold)
                                                         : std::fabs(p->floatValue - c.threshold) < 0.01f;
        case AnimatorConditionMode::NotEquals:
            return p->type == AnimatorParameterType::Int ? p->intValue != std::lround(c.threshold)
                                                         : std::fabs(p->floatValue - c.threshold) >= 0.01f;
        case AnimatorConditionMode::IsTrue:
            return p->type == AnimatorParameterType::Bool && p->boolValue;
        case AnimatorConditionMode::IsFalse:
            return p->type == AnimatorParameterType::Bool && !p->boolValue;
        case AnimatorConditionMode::TriggerSet:
            return p->type == AnimatorParameterType::Trigger && p->boolValue;
    }
    return false;
}

bool AnimatorStateMachine::Fires(const AnimatorLayerDef& layer, const AnimatorLayerPlayback& playback,
                                 const AnimatorTransition& t, const Animator& parameters) const {
    // A transition from any state must not lead into the state already playing, or it would
    // restart that state on each update while its conditions hold. One that names its source may
    // lead back to itself, which restarts the state on purpose.
    if (t.from >= 0 ? t.from != playback.state : t.to == playback.state) return false;
    if (std::find(t.except.begin(), t.except.end(), playback.state) != t.except.end()) return false;
    if (t.exitTime >= 0.f) {
        // The time is not wrapped for loops, so once the exit time is passed it stays passed. With
        // a Length() of 0.8 and an exit time of 0.9, a time of 0.6 gives 0.75 and waits, while 1.0
        // gives 1.25 and passes.
        const float normalised = playback.time / layer.states[playback.state].Length();
        if (normalised < t.exitTime) return false;
    }
    // All conditions must hold. A transition with neither conditions nor an exit time fires at the
    // first test.
    for (const AnimatorCondition& c : t.conditions)
        if (!Holds(c, parameters)) return false;
    return true;
}

void AnimatorStateMachine::Update(Animator& parameters, float deltaSeconds) {
    if (!controller_) return;
    // A negative or non-finite delta counts as 0. Transitions are still tested then, so a state
    // can change while time stands still.
    const float dt = std::isfinite(deltaSeconds) && deltaSeconds > 0.f ? deltaSeconds : 0.f;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayerDef& layer = controller_->layers[i];
        AnimatorLayerPlayback& playback = layers_[i];
        for (const AnimatorTransition& t : layer.transitions) {
            // The test uses the time reached by the previous update, because the clocks advance
            // further down.
            if (!Fires(layer, playback, t, parameters)) continue;
            // Triggers are cleared only by a transition that fires, so one whose other conditions
            // fail leaves them set. Layers run in order: a trigger consumed here is already gone
            // for the layers after this one in the same update.
            for (const AnimatorCondition& c : t.conditions)
                if (c.mode == AnimatorConditionMode::TriggerSet) parameters.ConsumeTrigger(c.parameter);
            // The old state is recorded before it is overwritten below. Only one outgoing state is
            // kept, so a transition during a fade drops the state that was still fading out.
            playback.previous = t.fade > 0.f ? playback.state : -1;
            playback.previousTime = playback.time;
            playback.state = t.to;
            playback.time = 0.f;
            playback.fade = t.fade;
            playback.fadeElapsed = 0.f;
            // One transition per layer and update. With A -> B and B -> C both ready, the layer is
            // in B after this update and in C after the next.
            break;
        }
        // The new state receives this frame's delta at once, so it is sampled at dt times its
        // speed and not at 0.
        playback.time += dt * layer.states[playback.state].speed;
        if (playback.previous >= 0) {
            playback.previousTime += dt * layer.states[playback.previous].speed;
            // The fade runs on the delta without the state's speed. A fade of 0.25 with steps of
            // 0.125 counts 0.125 in the update that starts it and ends in the next, where
            // `previous` returns to -1.
            playback.fadeElapsed += dt;
            if (playback.fadeElapsed >= playback.fade) playback.previous = -1;
        }
    }
}

// The view points into the controller's own string, so it is valid while that controller lives;
// copy it to keep it across a SetController. A layer out of range gives an empty view.
std::string_view AnimatorStateMachine::CurrentState(int layer) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return controller_->layers[layer].states[layers_[layer].state].name;
}

// Counts passes through the state and is not wrapped: time 2.0 with a Length() of 0.8 gives 2.5,
// halfway through the third pass.
float AnimatorStateMachine::NormalizedTime(int layer) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.f;
    const AnimatorLayerPlayback& p = layers_[layer];
    return p.time / controller_->layers[layer].states[p.state].Length();
}

bool AnimatorStateMachine::Play(int layer, std::string_view state) {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return false;
    const int index = controller_->layers[layer].FindState(state);
    if (index < 0) return false;
    // A fresh record drops any running fade and starts the state at time 0, even if it was already
    // playing. Transitions are not consulted, and an unknown state or layer has returned above
    // with the playback untouched.
    layers_[layer] = AnimatorLayerPlayback{};
    layers_[layer].state = index;
    return true;
}

}  // namespace engine
