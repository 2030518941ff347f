/*
 * Turns a callback and a delay into a wait routine on CoroutineHandler and returns the handle that
 * StopDelayedCall takes. Each entry point that takes a callback first rejects an empty one with an
 * error line and an empty handle. They then differ in the clock, in whether the wait repeats and
 * in which runner holds it. Invoke alone can bypass the routine, queueing a very short delay on
 * NextFrameCall.
 */
#include "framework/core/DelayedCallHandler.h"

#include <cmath>
#include <memory>

#include "framework/core/CoroutineHandler.h"
#include "framework/core/NextFrameCall.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/system/Log.h"

namespace Korvi {

namespace {

bool CheckCallback(const Action& callback, const char* where) {
    if (!callback.IsEmpty()) return true;
    engine::Log::Error(std::string("DelayedCallHandler.") + where + ": the argument 'callback' is missing");
    return false;
}

engine::RoutineHandle StartWait(Action callback, float seconds, bool repeating, bool realtime,
                                bool undestroyable) {
    // The flag is inverted on the way: Start's second argument has the opposite sense of
    // `undestroyable`.
    return CoroutineHandler::Start(
        std::make_shared<CoroutineHandler::Wait>(seconds, std::move(callback), repeating, realtime),
        !undestroyable);
}

}  // namespace

engine::RoutineHandle DelayedCallHandler::DelayedCall(Action callback, float t, bool undestroyable) {
    if (!CheckCallback(callback, "DelayedCall")) return {};
    return StartWait(std::move(callback), t, false, true, undestroyable);
}

engine::RoutineHandle DelayedCallHandler::DelayedCallScaled(Action callback, float t, bool undestroyable) {
    if (!CheckCallback(callback, "DelayedCallScaled")) return {};
    return StartWait(std::move(callback), t, false, false, undestroyable);
}

engine::RoutineHandle DelayedCallHandler::Invoke(const void* /*any*/, Action callback, float time,
                                                 bool realtime, bool undestroyable) {
    if (!CheckCallback(callback, "Invoke")) return {};
    const float lastFrame = realtime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    // The comparison is strict: after a 0.016 s frame, a time of 0.01, 0 or less is queued, while
    // 0.016 itself starts a wait. `undestroyable` plays no part on the queued path.
    if (time < lastFrame) {
        NextFrameCall::Add(std::move(callback));
        return {};
    }
    return StartWait(std::move(callback), time, false, realtime, undestroyable);
}

engine::RoutineHandle DelayedCallHandler::InvokeRepeating(const void* /*any*/, Action callback,
                                                          float repeat_rate, bool realtime,
                                                          bool undestroyable) {
    if (!CheckCallback(callback, "InvokeRepeating")) return {};
    // The negated comparison also rejects NaN, for which every ordering test is false; isfinite
    // then catches infinity.
    if (!(repeat_rate > 0.f) || !std::isfinite(repeat_rate)) {
        engine::Log::Error("DelayedCallHandler.InvokeRepeating: the argument 'repeat_rate' cannot be zero");
        return {};
    }
    return StartWait(std::move(callback), repeat_rate, true, realtime, undestroyable);
}

void DelayedCallHandler::StopDelayedCall(engine::RoutineHandle handle) {
    CoroutineHandler::Stop(handle);
}

}  // namespace Korvi
