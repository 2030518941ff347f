#pragma once
// DoSmoothInstruction: a routine that moves a number or a 3-vector to a target at constant speed
// over a duration, reporting every step, with loops, ping-pong and completion callbacks. Start it
// on a runner (CoroutineHandler::Start); it advances once per frame by the frame's time (scaled,
// or unscaled with SetUnscaleTime(true)).
//
//   auto smooth = std::make_shared<DoSmoothInstruction>(0.f, 10.f, 2.f, [](float v) { ... });
//   smooth->SetLoop(3, true).OnComplete([] { ... });
//   CoroutineHandler::Start(smooth);
//
// A duration of 0 (or less) makes every run jump straight to its target.

#include <vector>

#include "framework/core/Callback.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/routine/Routine.h"

namespace Korvi {

class DoSmoothInstruction final : public engine::IEnumerator {
public:
    // Numbers (the x component of the vectors below).
    DoSmoothInstruction(float current, float target, float duration, Callback<float> onChange);
    // 3-vectors.
    DoSmoothInstruction(engine::Vector3 current, engine::Vector3 target, float duration,
                        Callback<engine::Vector3> onChange);

    // Adds a completion callback (several may be chained).
    DoSmoothInstruction& OnComplete(Action action);
    DoSmoothInstruction& SetUnscaleTime(bool unscaled);
    // `loopCount` total runs: 1 or 0 once, 3 three runs, negative endless. `likeYoyo` alternates
    // the direction on each run; otherwise each run starts again from the start value.
    DoSmoothInstruction& SetLoop(int loopCount = -1, bool likeYoyo = false);
    // Runs from the given target to the given start instead (the start value moves too).
    DoSmoothInstruction& From();

    bool MoveNext() override;
    const engine::Wait& Current() const override { return next_; }
    // Does nothing: a finished instruction cannot run again (false).
    bool Reset() override { return false; }

    engine::Vector3 startValue;
    engine::Vector3 current;
    engine::Vector3 target;
    float multiplier = 0.f;  // units per second
    bool likeVector = false;
    bool unscaledTime = false;
    int loopCount = 0;  // extra runs still to do; negative = endless
    bool likeYoyo = false;
    std::vector<Action> complete;
    Callback<float> changeFloat;
    Callback<engine::Vector3> changeVector;

private:
    bool finished_ = false;
    engine::Wait next_ = engine::Wait::NextFrame();
};

}  // namespace Korvi
