/*
 * Moves a value toward its target by speed times frame time on each MoveNext, reports it, and on
 * arrival either sets up another run or finishes. Plain numbers travel in the x component of the
 * same vectors that 3-vector motion uses, so arrival, looping and From share one path and
 * likeVector only selects the stepping. Completion callbacks run once, after the last run.
 */
#include "framework/core/DoSmoothInstruction.h"

#include <cmath>

#include "framework/core/Utils.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/math/Mathf.h"

namespace Korvi {

namespace {
// The engine's approximate vector equality: closer than 1e-5.
bool Approximately(const engine::Vector3& a, const engine::Vector3& b) {
    // Comparing squared lengths avoids a square root; the constant is about 1e-5 squared.
    return (a - b).SqrMagnitude() < 9.99999944e-11f;
}
}  // namespace

DoSmoothInstruction::DoSmoothInstruction(float current_, float target_, float duration,
                                         Callback<float> onChange)
    : startValue(current_, 0.f, 0.f),
      current(current_, 0.f, 0.f),
      target(target_, 0.f, 0.f),
      changeFloat(std::move(onChange)) {
    // A duration of 0 or less leaves multiplier at 0, which MoveNext reads as a jump, so the
    // target is still reported once per run.
    if (duration > 0.f)
        multiplier = Utils::CalcMultiplier(current_, target_, duration);
    else
        current = target;
}

DoSmoothInstruction::DoSmoothInstruction(engine::Vector3 current_, engine::Vector3 target_, float duration,
                                         Callback<engine::Vector3> onChange)
    : startValue(current_), current(current_), target(target_), changeVector(std::move(onChange)) {
    // likeVector stays false without a duration; MoveNext reads it only when multiplier is
    // non-zero, so all three components still reach the target.
    if (duration > 0.f) {
        multiplier = Utils::CalcMultiplier(current_, target_, duration);
        likeVector = true;
    } else {
        current = target;
    }
}

DoSmoothInstruction& DoSmoothInstruction::OnComplete(Action action) {
    if (!action.IsEmpty()) complete.push_back(std::move(action));
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::SetUnscaleTime(bool unscaled) {
    unscaledTime = unscaled;
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::SetLoop(int loopCount_, bool likeYoyo_) {
    // Stores the runs left after the first: 3 becomes 2, both 1 and 0 become 0, and a negative
    // count passes through as endless.
    loopCount = loopCount_ > 0 ? loopCount_ - 1 : (loopCount_ == 0 ? 0 : loopCount_);
    likeYoyo = likeYoyo_;
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::From() {
    std::swap(current, target);
    // Loops jump back to where the motion now starts.
    startValue = current;
    return *this;
}

bool DoSmoothInstruction::MoveNext() {
    if (finished_) return false;
    if (multiplier != 0.f) {
        const float dt = unscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
        const float d = dt * multiplier;
        if (likeVector) {
            const engine::Vector3 v = target - current;
            const float length = v.Magnitude();
            // Snapping when the rest fits in this step prevents overshoot: 0.3 left with a step of
            // 0.5 lands on the target. The second test keeps a zero length out of the division
            // below.
            if (length <= d || length < 1e-45f)
                current = target;
            else
                current += v / length * d;
        } else {
            current.x = engine::Mathf::MoveTowards(current.x, target.x, d);
        }
    } else {
        // Without a speed each run jumps to its target (otherwise a loop would never get there).
        current = target;
    }
    // Close enough is there: the last value reported is the target itself.
    const bool arrived = Approximately(current, target);
    if (arrived) current = target;
    // Each constructor fills just one of these two, so calling both relies on an empty Callback
    // accepting the call.
    changeFloat(current.x);
    changeVector(current);
    if (!arrived) return true;
    if (loopCount == 0) {
        // Set before the callbacks, so a MoveNext made from inside one returns false at once. The
        // list is copied because a callback may call OnComplete, which could reallocate it; an
        // action added then is not run.
        finished_ = true;
        const std::vector<Action> callbacks = complete;
        for (const Action& action : callbacks)
            action();
        return false;
    }
    // Ping-pong swaps the ends: after 0 to 10, target becomes 0 and startValue 10, while current
    // already stands at 10.
    if (likeYoyo) {
        target = startValue;
        startValue = current;
    } else {
        current = startValue;
    }
    // With SetLoop(3) the arrivals see 2, 1 and 0, giving three runs; negative counts are left
    // alone and never reach 0.
    if (loopCount > 0) --loopCount;
    return true;
}

}  // namespace Korvi
