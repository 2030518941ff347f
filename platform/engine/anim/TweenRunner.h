#pragma once
// The world's tween runner: owns every running tween and advances them once per frame at
// FrameStage::Tweens (registered when the runner is first used in a world). Per world through
// WorldLocal; main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/anim/Tween.h"
#include "platform/engine/math/Random.h"

namespace engine {

class World;

class TweenRunner {
public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The current world's runner (created on first use; aborts outside a world).
    static TweenRunner& Current();

    // Adds a tween of `duration` seconds (negative counts as 0) that drives `driver` (may be null
    // for a pure timer). With a non-null `target` the tween dies with it. The tween first advances
    // at the next Tick.
    TweenHandle Start(Object* target, std::unique_ptr<TweenDriver> driver, float duration);

    // Advances every tween that existed when the call began; tweens created meanwhile wait for
    // the next call. The world's stage hook passes Time::DeltaTime() and UnscaledDeltaTime().
    void Tick(float deltaTime, float unscaledDeltaTime);

    // Kills the tweens of `target` (see TweenHandle::Kill); returns how many.
    int Kill(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    // Tweens not yet completed or killed.
    std::size_t ActiveCount() const;

    // The generator behind shakes; seed it for repeatable runs (seed 1 at creation).
    Random& ShakeRandom() { return random_; }

    // Stops one tween: used by TweenHandle::Kill.
    static void KillState(detail::TweenState& state, bool complete);

private:
    void Advance(detail::TweenState& state, double step);
    void Compact();

    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    Random random_{1};
    World* world_ = nullptr;
    int hookId_ = 0;
    int ticking_ = 0;
};

}  // namespace engine
