#pragma once
// A curve given as keyframes: values at times, joined by cubic Hermite segments whose slopes are
// the keys' tangents. Used as a custom easing (a tween evaluates it at its progress 0..1) and by
// anything that wants an authored shape. Outside the first and last key the curve holds the end
// values.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   // slope (value per time unit) arriving at the key
    float outTangent = 0.f;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys with a non-finite field are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-shaped curve from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // The value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    // Inserts a key keeping the time order; returns its index (-1 when it was refused).
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
