#pragma once
// A tween: a value moved from where it is when the tween starts to an end value over a duration,
// shaped by an easing. Tweens are owned by the world's TweenRunner; callers hold a TweenHandle,
// which reads inactive once the tween has completed or was killed. Every setter returns the handle
// so that calls chain:
//
//   engine::Tweens::LocalMove(panel->transform(), {0, 120, 0}, 0.5f)
//       .SetEase(engine::Ease::OutBack)
//       .OnComplete([] { engine::Log::Info("shown"); });
//
// Timing rules: a tween first advances at the Tweens stage of the frame it was created in (by that
// frame's delta) and never calls back inside the call that created it, even with a duration of 0.
// A tween with a target dies silently (no callbacks) once the target is destroyed.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/anim/Easing.h"
#include "platform/engine/core/Ref.h"

namespace engine {

enum class LoopType : std::uint8_t {
    Restart,  // each loop runs from the start value to the end value
    Yoyo,     // odd loops run back from the end value to the start value
};

// What a tween animates. Begin captures the start value (once, when the delay has passed); Apply
// receives the eased progress: 0 is the start value, 1 the end value, and overshooting easings
// pass values outside [0, 1]. Apply is only called while the tween's target is alive.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    virtual void Begin() = 0;
    virtual void Apply(float eased) = 0;
};

namespace detail {
struct TweenState {
    Ref<Object> target;
    bool hasTarget = false;
    std::unique_ptr<TweenDriver> driver;  // may be null: a pure timer
    float duration = 0.f;
    float delay = 0.f;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    Ease ease = Ease::Linear;
    std::shared_ptr<const AnimationCurve> curve;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    double waited = 0.0;   // seconds of delay spent
    double elapsed = 0.0;  // seconds since the start (after the delay)
    bool started = false;
    bool done = false;       // completed or killed: the runner drops it
    bool completed = false;  // reached its end (or was killed with completion)
};
}  // namespace detail

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    // True until the tween completes, is killed or dies with its target.
    bool IsActive() const;
    // True once the tween reached its end (also through Kill(true)).
    bool IsComplete() const;
    // Seconds since the tween started (after its delay); 0 before.
    float Elapsed() const;
    // Seconds of one loop.
    float Duration() const;
    // Loops finished so far.
    int CompletedLoops() const;

    TweenHandle& SetEase(Ease ease);
    // A custom easing: the curve is evaluated at the progress 0..1 (author it over that range).
    TweenHandle& SetEase(AnimationCurve curve);
    // Seconds before the tween starts (in the tween's time: scaled or unscaled). Negative = 0.
    TweenHandle& SetDelay(float seconds);
    // `count` loops (1 = play once), or -1 for endless; 0 and other negatives count as 1.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    // Advance with the unscaled frame delta (keeps running while the game is paused).
    TweenHandle& SetUnscaledTime(bool unscaled = true);
    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);

    // Stops the tween. With `complete` the end value of its last loop is applied and OnComplete is
    // called now; without, the value stays where it is and nothing is called.
    void Kill(bool complete = false);

private:
    const std::shared_ptr<detail::TweenState>& Lock() const { return state_; }
    // Shared with the runner: a handle still answers after the runner has dropped the tween.
    std::shared_ptr<detail::TweenState> state_;
};

}  // namespace engine
