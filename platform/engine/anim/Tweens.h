#pragma once
// Ready-made tweens. Each starts a tween in the current world's TweenRunner and returns its
// handle; see Tween.h for the timing rules. Tweens of a component or object die with it.

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/anim/Tween.h"
#include "platform/engine/anim/TweenRunner.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Transform;

// Unclamped interpolation of the value types tweens support (overshooting easings go past the end).
inline float TweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 TweenLerp(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
inline Vector3 TweenLerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Color TweenLerp(const Color& a, const Color& b, float t) {
    return Color(TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t),
                 TweenLerp(a.a, b.a, t));
}
inline Quaternion TweenLerp(const Quaternion& a, const Quaternion& b, float t) {
    return Quaternion::SlerpUnclamped(a, b, t);
}

// Drives any value through a getter and a setter: the start is read when the tween starts.
template <class T>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<T()> get, std::function<void(const T&)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    void Begin() override { start_ = get_(); }
    void Apply(float eased) override { set_(TweenLerp(start_, end_, eased)); }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T start_{};
    T end_;
};

class Tweens {
public:
    // Any value through a getter and a setter (float, Vector2, Vector3, Color, Quaternion).
    // `owner` (may be null) ties the tween's life to an object or component; the getter and
    // setter are only called while it is alive.
    template <class T>
    static TweenHandle To(Object* owner, std::function<T()> get, std::function<void(const T&)> set, T end,
                          float durationSeconds) {
        return TweenRunner::Current().Start(
            owner, std::make_unique<ValueDriver<T>>(std::move(get), std::move(set), end), durationSeconds);
    }
    static TweenHandle Float(Object* owner, std::function<float()> get, std::function<void(float)> set,
                             float end, float durationSeconds);

    // Transform placement. Move is in world space, LocalMove relative to the parent. Rotations take
    // Euler angles in degrees and turn the shortest way.
    static TweenHandle Move(Transform& transform, const Vector3& end, float durationSeconds);
    static TweenHandle LocalMove(Transform& transform, const Vector3& end, float durationSeconds);
    static TweenHandle Scale(Transform& transform, const Vector3& end, float durationSeconds);
    static TweenHandle Scale(Transform& transform, float uniformEnd, float durationSeconds);
    static TweenHandle Rotate(Transform& transform, const Vector3& endEulerDegrees, float durationSeconds);
    static TweenHandle LocalRotate(Transform& transform, const Vector3& endEulerDegrees,
                                   float durationSeconds);

    // Shakes the local position around where it is when the tween starts and ends there.
    // `strength`: largest offset per axis (units of the parent space). `vibrato`: direction changes
    // per second. `randomness`: 0..180 degrees by which each swing may stray from the reverse of the
    // previous one. `fadeOut`: the swings shrink linearly to nothing.
    static TweenHandle ShakePosition(Transform& transform, float durationSeconds, const Vector3& strength,
                                     int vibrato = 10, float randomness = 90.f, bool fadeOut = true);
    static TweenHandle ShakePosition(Transform& transform, float durationSeconds, float strength = 1.f,
                                     int vibrato = 10, float randomness = 90.f, bool fadeOut = true);

    // A timer: OnComplete runs after `seconds` (no earlier than the next Tweens stage).
    static TweenHandle Delay(Object* owner, float seconds);

    // Kills the tweens whose target is `target` (TweenHandle::Kill); returns how many.
    static int Kill(const Object& target, bool complete = false);
    static bool IsTweening(const Object& target);
};

}  // namespace engine
