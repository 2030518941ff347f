#pragma once
// Animator: the parameters an animation controller reads (floats, bools, ints and triggers) on a
// scene object. Parameters are declared first (AddParameter); setting an undeclared name or one
// of another type is a warning line and changes nothing, so that a typo in a name is visible.
// The state machine and the renderer read the values back; tests read them the same way.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"

namespace engine {

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

enum class AnimatorUpdateMode : std::uint8_t {
    Normal,        // follows game time (stops while the time scale is 0)
    UnscaledTime,  // keeps animating during a pause
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0.f;
    int intValue = 0;
    bool boolValue = false;  // also the state of a trigger: set until consumed or reset
    float velocity = 0.f;    // damping state of a float (units per second)
};

class Animator : public Component {
public:
    // Declares a parameter with its default value (floats use `value`, ints round it, bools and
    // triggers test it against 0). Redeclaring a name replaces it. Returns false for an empty name.
    bool AddParameter(std::string name, AnimatorParameterType type, float value = 0.f);
    bool HasParameter(std::string_view name) const;
    // In declaration order, for the renderer and tools.
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }

    void SetFloat(std::string_view name, float value);
    // Moves the float toward `target` by one step of a critically damped spring that would take
    // about `dampSeconds` to get there, for a frame of `deltaSeconds` (call it once per frame).
    // dampSeconds <= 0 sets the target at once.
    void SetFloat(std::string_view name, float target, float dampSeconds, float deltaSeconds);
    float GetFloat(std::string_view name) const;

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // A trigger stays set until the state machine consumes it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Returns whether the trigger was set, and clears it.
    bool ConsumeTrigger(std::string_view name);

    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1.f;  // playback speed multiplier for the state machine
    // The frame delta the state machine advances with: scaled or unscaled per updateMode, times speed.
    float FrameDelta() const;

private:
    AnimatorParameter* Find(std::string_view name, AnimatorParameterType type, const char* action);
    const AnimatorParameter* Find(std::string_view name, AnimatorParameterType type,
                                  const char* action) const;

    std::vector<AnimatorParameter> parameters_;
};

}  // namespace engine
