/*
 * Stores named, typed parameter values for an animation controller and hands them back by name.
 * AddParameter fills a flat list; the typed setters and getters then go through Find, which checks
 * name and type and logs a warning on a mismatch. After a failed lookup a setter changes nothing
 * and a getter returns 0 or false. Each setter writes just the field of its own type, so the other
 * fields of an entry keep what the declaration gave them. FrameDelta uses none of this and works
 * from the two public settings.
 */
#include "platform/engine/anim/Animator.h"

#include <cmath>
#include <limits>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace {
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

// All three value fields are filled from the one default, whatever the type: 2.6 gives floatValue
// 2.6, intValue 3 and boolValue true. A non-finite default counts as 0.
bool Animator::AddParameter(std::string name, AnimatorParameterType type, float value) {
    if (name.empty()) {
        Log::Warning("Animator: a parameter needs a name");
        return false;
    }
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    p.floatValue = std::isfinite(value) ? value : 0.f;
    p.intValue = static_cast<int>(std::lround(p.floatValue));
    p.boolValue = p.floatValue != 0.f;
    for (AnimatorParameter& existing : parameters_) {
        // Names stay unique because a redeclaration overwrites the entry in place. It keeps its
        // position in the list but loses its current value and damping velocity.
        if (existing.name == p.name) {
            existing = std::move(p);
            return true;
        }
    }
    parameters_.push_back(std::move(p));
    return true;
}

bool Animator::HasParameter(std::string_view name) const {
    for (const AnimatorParameter& p : parameters_)
        if (p.name == name) return true;
    return false;
}

// The first entry with the name decides the outcome, which is enough because names are unique. The
// result points into the vector, so a later AddParameter can invalidate it; use it at once and
// don't store it.
const AnimatorParameter* Animator::Find(std::string_view name, AnimatorParameterType type,
                                        const char* action) const {
    for (const AnimatorParameter& p : parameters_) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Log::Warning(std::string("Animator '") + (IsAlive() ? gameObject().Name() : std::string()) +
                     "': " + action + " '" + std::string(name) + "' is a " + TypeName(p.type) +
                     " parameter, not a " + TypeName(type));
        return nullptr;
    }
    Log::Warning(std::string("Animator '") + (IsAlive() ? gameObject().Name() : std::string()) +
                 "': " + action + " '" + std::string(name) + "': no such parameter");
    return nullptr;
}

// The cast to const selects the other overload; without it this function would call itself
// forever. Casting the result back is valid because this object is not const here.
AnimatorParameter* Animator::Find(std::string_view name, AnimatorParameterType type, const char* action) {
    return const_cast<AnimatorParameter*>(static_cast<const Animator*>(this)->Find(name, type, action));
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Animator: SetFloat '" + std::string(name) + "' with a non-finite value is ignored");
        return;
    }
    if (AnimatorParameter* p = Find(name, AnimatorParameterType::Float, "SetFloat")) {
        p->floatValue = value;
        // A direct set ends any damped motion, so the next damped call starts from rest.
        p->velocity = 0.f;
    }
}

void Animator::SetFloat(std::string_view name, float target, float dampSeconds, float deltaSeconds) {
    if (!std::isfinite(target) || !std::isfinite(dampSeconds) || !std::isfinite(deltaSeconds)) {
        Log::Warning("Animator: SetFloat '" + std::string(name) + "' with a non-finite argument is ignored");
        return;
    }
    AnimatorParameter* p = Find(name, AnimatorParameterType::Float, "SetFloat");
    if (!p) return;
    // Tested before the frame delta, so an undamped set reaches the target even in a frame of zero
    // length.
    if (dampSeconds <= 0.f) {
        p->floatValue = target;
        p->velocity = 0.f;
        return;
    }
    // No time has passed: value and velocity both stay, and the motion resumes with the next
    // positive delta.
    if (deltaSeconds <= 0.f) return;
    // The velocity is kept in the parameter between calls, which is what makes the steps of
    // successive frames join smoothly. The infinite limit means no cap on speed.
    p->floatValue = Mathf::SmoothDamp(p->floatValue, target, p->velocity, dampSeconds,
                                      std::numeric_limits<float>::infinity(), deltaSeconds);
}

float Animator::GetFloat(std::string_view name) const {
    const AnimatorParameter* p = Find(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->floatValue : 0.f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (AnimatorParameter* p = Find(name, AnimatorParameterType::Int, "SetInteger")) p->intValue = value;
}

int Animator::GetInteger(std::string_view name) const {
    const AnimatorParameter* p = Find(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->intValue : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (AnimatorParameter* p = Find(name, AnimatorParameterType::Bool, "SetBool")) p->boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
    const AnimatorParameter* p = Find(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->boolValue;
}

void Animator::SetTrigger(std::string_view name) {
    if (AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger, "SetTrigger")) p->boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger, "ResetTrigger"))
        p->boolValue = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p && p->boolValue;
}

// Reading and clearing in one call lets one SetTrigger be acted on once; IsTriggerSet looks
// without clearing.
bool Animator::ConsumeTrigger(std::string_view name) {
    AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger, "ConsumeTrigger");
    if (!p || !p->boolValue) return false;
    p->boolValue = false;
    return true;
}

float Animator::FrameDelta() const {
    const float dt =
        updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // A non-finite speed counts as 0 and stops the animation, while a negative one gives a
    // negative delta. A 0.02 s frame at speed 2 yields 0.04.
    return dt * (std::isfinite(speed) ? speed : 0.f);
}

}  // namespace engine
