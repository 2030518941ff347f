/*
 * Runs tweens from creation to completion or kill. Start queues a shared state, the world's stage
 * hook calls Tick, and Advance takes each state through its delay, the driver's Begin, then an
 * Apply with eased progress on each tick until the last loop ends. Handles share that state and
 * edit or read it directly, so setter changes are picked up by the next tick. User code runs
 * inside these steps and may start or kill tweens, so finished states are only marked done and are
 * removed by Compact once no pass over the list is running.
 */
#include <cmath>
#include <exception>
#include <string>

#include "platform/engine/anim/Tween.h"
#include "platform/engine/anim/TweenRunner.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {

WorldLocal<TweenRunner> g_runner;

using detail::TweenState;

// A custom curve takes precedence over the named easing, and its end value need not be 1.
float Eased(const TweenState& s, float t) {
    return s.curve ? s.curve->Evaluate(t) : EaseValue(s.ease, t);
}

// Progress of the last loop's end: the end value, or the start value after an even number of
// back-and-forth loops.
float FinalProgress(const TweenState& s) {
    // An endless tween has no last loop, so its end counts as the end value. With Yoyo, 2 loops
    // finish back at the start value and 3 loops at the end value.
    if (s.loops < 0) return 1.f;
    const bool backwards = s.loopType == LoopType::Yoyo && (s.loops - 1) % 2 == 1;
    return backwards ? 0.f : 1.f;
}

// Linear progress in the current loop's direction; sets `finished` when the last loop is over.
float Progress(const TweenState& s, bool& finished) {
    finished = false;
    // A zero duration finishes at once, even when endless, which also keeps the divisions below
    // from dividing by zero.
    if (s.duration <= 0.f || (s.loops > 0 && s.elapsed >= static_cast<double>(s.duration) * s.loops)) {
        finished = true;
        return FinalProgress(s);
    }
    // With a duration of 2 and 2.5 seconds elapsed, one loop is done and t is 0.25. Under Yoyo
    // that second loop runs backwards, so t becomes 0.75.
    const double loopsDone = std::floor(s.elapsed / s.duration);
    float t = static_cast<float>((s.elapsed - loopsDone * s.duration) / s.duration);
    if (s.loopType == LoopType::Yoyo && std::fmod(loopsDone, 2.0) == 1.0) t = 1.f - t;
    return t;
}

// Runs user code of a tween; an exception kills the tween with an error line. Returns false
// when it threw.
template <class F>
bool Guarded(TweenState& s, const char* what, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("tween ") + what + " threw: " + e.what() + "; the tween is killed");
    } catch (...) {
        Log::Error(std::string("tween ") + what + " threw; the tween is killed");
    }
    s.done = true;
    return false;
}

// Callbacks are copied first: the callback may replace itself through its handle. Returns false
// when the tween is done afterwards (killed by the callback or by its exception).
bool Callback(TweenState& s, const std::function<void()>& fn, const char* what) {
    if (fn) {
        std::function<void()> copy = fn;
        Guarded(s, what, copy);
    }
    return !s.done;
}

// hasTarget tells a tween whose target has died from one that never had a target; the reference
// alone is empty in both cases.
bool TargetGone(const TweenState& s) {
    return s.hasTarget && !s.target;
}

}  // namespace

// ----- handle -----

bool TweenHandle::IsActive() const {
    // The target is tested here too, so a handle reads inactive as soon as the target is gone,
    // before the next tick marks the state done.
    const auto& s = Lock();
    return s && !s->done && !TargetGone(*s);
}
bool TweenHandle::IsComplete() const {
    const auto& s = Lock();
    return s && s->completed;
}
float TweenHandle::Elapsed() const {
    const auto& s = Lock();
    return s ? static_cast<float>(s->elapsed) : 0.f;
}
float TweenHandle::Duration() const {
    const auto& s = Lock();
    return s ? s->duration : 0.f;
}
int TweenHandle::CompletedLoops() const {
    const auto& s = Lock();
    if (!s) return 0;
    // A tween completed early through Kill(true) reports all its loops: killed in the first of 4,
    // it returns 4.
    if (s->completed)
        return s->loops < 0 ? static_cast<int>(s->elapsed / std::max(s->duration, 1e-6f)) : s->loops;
    if (s->duration <= 0.f) return 0;
    return static_cast<int>(std::floor(s->elapsed / s->duration));
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (const auto& s = Lock()) {
        s->ease = ease;
        // Eased prefers the curve, so a leftover one would hide the new easing.
        s->curve.reset();
    }
    return *this;
}
TweenHandle& TweenHandle::SetEase(AnimationCurve curve) {
    if (const auto& s = Lock()) s->curve = std::make_shared<const AnimationCurve>(std::move(curve));
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    // The delay is only read before the tween starts; changing it later has no effect.
    if (const auto& s = Lock()) s->delay = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (const auto& s = Lock()) {
        s->loops = count == -1 ? -1 : (count < 1 ? 1 : count);
        s->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled) {
    if (const auto& s = Lock()) s->unscaled = unscaled;
    return *this;
}
TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    if (const auto& s = Lock()) s->onStart = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (const auto& s = Lock()) s->onUpdate = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (const auto& s = Lock()) s->onComplete = std::move(fn);
    return *this;
}
void TweenHandle::Kill(bool complete) {
    if (const auto& s = Lock()) TweenRunner::KillState(*s, complete);
}

// ----- runner -----

TweenRunner::TweenRunner() {
    world_ = World::Current();
    if (world_) {
        hookId_ = world_->AddStageHook(FrameStage::Tweens,
                                       [this] { Tick(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    }
}

TweenRunner::~TweenRunner() {
    if (world_ && hookId_) world_->RemoveStageHook(hookId_);
}

TweenRunner& TweenRunner::Current() {
    return g_runner.Get();
}

TweenHandle TweenRunner::Start(Object* target, std::unique_ptr<TweenDriver> driver, float duration) {
    auto state = std::make_shared<TweenState>();
    state->hasTarget = target != nullptr;
    state->target = Ref<Object>(target);
    state->driver = std::move(driver);
    // A non-finite duration is treated like a negative one and becomes 0.
    state->duration = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
    tweens_.push_back(state);
    return TweenHandle(state);
}

// Bad or negative deltas become 0, so tween time never runs backwards. A zero step still advances
// the tweens: one without a delay starts, and setters and OnUpdate run even while the game is
// paused.
void TweenRunner::Tick(float deltaTime, float unscaledDeltaTime) {
    const double scaled = std::isfinite(deltaTime) && deltaTime > 0.f ? deltaTime : 0.0;
    const double unscaled =
        std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.f ? unscaledDeltaTime : 0.0;
    // A counter rather than a flag, because a callback may call Kill or KillAll inside this pass.
    // Compact does nothing until the outermost pass ends, so the indices below stay valid.
    ++ticking_;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];  // the vector may grow inside callbacks
        if (s->done) continue;
        Advance(*s, s->unscaled ? unscaled : scaled);
    }
    --ticking_;
    Compact();
}

void TweenRunner::Advance(TweenState& s, double step) {
    if (TargetGone(s)) {
        s.done = true;
        return;
    }
    if (!s.started) {
        s.waited += step;
        if (s.waited < s.delay) return;
        // Time beyond the delay goes into the first step: with a delay of 0.5, 0.4 already waited
        // and a step of 0.2, the tween starts 0.1 seconds in.
        step = s.waited - s.delay;
        s.started = true;
        if (s.driver && !Guarded(s, "start", [&] { s.driver->Begin(); })) return;
        if (s.done || !Callback(s, s.onStart, "OnStart")) return;
        // OnStart may have destroyed the target, and Apply must not run without it.
        if (TargetGone(s)) {
            s.done = true;
            return;
        }
    }
    s.elapsed += step;
    bool finished = false;
    const float t = Progress(s, finished);
    if (s.driver && !Guarded(s, "setter", [&] { s.driver->Apply(Eased(s, t)); })) return;
    // The setter itself may have killed this tween; OnUpdate and OnComplete must then not follow.
    if (s.done || !Callback(s, s.onUpdate, "OnUpdate")) return;
    if (finished) {
        // Both flags are set before the callback, so the handle already reads complete inside
        // OnComplete and a Kill from there returns without running it again.
        s.done = true;
        s.completed = true;
        Callback(s, s.onComplete, "OnComplete");
    }
}

void TweenRunner::KillState(TweenState& s, bool complete) {
    if (s.done) return;
    // Marked first so that a nested Kill from the driver or OnComplete stops at the check above.
    s.done = true;
    if (!complete || TargetGone(s)) return;
    if (s.driver) {
        // A tween killed during its delay has not captured its start value yet, so Begin must run
        // before the final Apply. OnStart is not called in this case.
        if (!s.started) {
            s.started = true;
            if (!Guarded(s, "start", [&] { s.driver->Begin(); })) return;
        }
        if (!Guarded(s, "setter", [&] { s.driver->Apply(Eased(s, FinalProgress(s))); })) return;
    }
    s.completed = true;
    Callback(s, s.onComplete, "OnComplete");
}

int TweenRunner::Kill(const Object* target, bool complete) {
    // Null matches nothing; tweens without a target can be stopped through their handle or
    // KillAll.
    if (!target) return 0;
    int killed = 0;
    ++ticking_;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->done || !s->hasTarget || s->target.Get() != target) continue;
        KillState(*s, complete);
        ++killed;
    }
    --ticking_;
    Compact();
    return killed;
}

int TweenRunner::KillAll(bool complete) {
    int killed = 0;
    ++ticking_;
    // Tweens started by an OnComplete during this pass lie beyond the count and survive it.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->done) continue;
        KillState(*s, complete);
        ++killed;
    }
    --ticking_;
    Compact();
    return killed;
}

bool TweenRunner::IsTweening(const Object* target) const {
    if (!target) return false;
    for (const auto& s : tweens_) {
        if (!s->done && s->hasTarget && s->target.Get() == target) return true;
    }
    return false;
}

std::size_t TweenRunner::ActiveCount() const {
    std::size_t n = 0;
    for (const auto& s : tweens_)
        n += !s->done && !TargetGone(*s);
    return n;
}

// A tween killed through its handle stays in the list, marked done, until the next outermost pass
// ends here.
void TweenRunner::Compact() {
    if (ticking_ > 0) return;
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) {
        if (!s->done) return false;
        // Handles may outlive the tween: let go of what the tween captured now.
        s->driver.reset();
        // Clearing the callbacks also breaks a cycle in which a callback captured the tween's own
        // handle, which would otherwise keep the state alive.
        s->onStart = nullptr;
        s->onUpdate = nullptr;
        s->onComplete = nullptr;
        return true;
    });
}

}  // namespace engine
