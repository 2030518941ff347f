#pragma once
// DelayedCallHandler: one-shot and repeating delayed calls on the routine runner. `undestroyable`
// true runs the call on the persistent runner (it survives scene changes); false binds it to the
// current scene, so it never runs once that scene is gone.

#include "framework/core/Callback.h"
#include "platform/engine/routine/Routine.h"

namespace Korvi {

class DelayedCallHandler {
public:
    // Calls `callback` once after `t` unscaled seconds.
    static engine::RoutineHandle DelayedCall(Action callback, float t, bool undestroyable = true);
    // Calls `callback` once after `t` seconds of game time.
    static engine::RoutineHandle DelayedCallScaled(Action callback, float t, bool undestroyable = true);
    // Calls `callback` once after `time` seconds (unscaled when `realtime`). A time shorter than the
    // last frame goes to NextFrameCall instead, and no handle is returned. `any` is only the object
    // the call is attached to. An empty callback: an error naming "callback", no call.
    static engine::RoutineHandle Invoke(const void* any, Action callback, float time, bool realtime = false,
                                        bool undestroyable = false);
    // Calls `callback` every `repeat_rate` seconds until stopped. An empty callback or a rate of 0 or
    // less: an error line, no call.
    static engine::RoutineHandle InvokeRepeating(const void* any, Action callback, float repeat_rate,
                                                 bool realtime = false, bool undestroyable = false);
    static void StopDelayedCall(engine::RoutineHandle handle);
};

}  // namespace Korvi
