/*
 * Reads and writes the clock of the current world, kept as one TimeState per world in a
 * WorldLocal. World::Tick advances the fields, while the code here picks which one a caller sees
 * and checks new tunables before storing them. Tick raises inFixedStep around its physics steps,
 * and that flag switches delta and game time to their fixed counterparts.
 */
#include "platform/engine/core/Time.h"

#include <cmath>
#include <string>

#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {
WorldLocal<TimeState> g_time;
}

TimeState& Time::State() {
    return g_time.Get();
}

float Time::DeltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return State().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The negated test also refuses NaN, which fails every ordering comparison. A zero step would
    // keep the catch-up loop in World::Tick from ending.
    if (!(seconds > 0.f) || !std::isfinite(seconds)) {
        Log::Error("Time: fixed delta time must be a positive number of seconds");
        return;
    }
    State().fixedDeltaTime = seconds;
}
float Time::TimeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.f) || !std::isfinite(scale)) {
        Log::Error("Time: time scale " + std::to_string(scale) + " refused; it must be finite and >= 0");
        return;
    }
    State().timeScale = scale;
}
float Time::MaximumDeltaTime() {
    return State().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.f) || !std::isfinite(seconds)) return;
    State().maximumDeltaTime = seconds;
}
double Time::GameTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::UnscaledTime() {
    return State().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return State().unscaledTime;
}
double Time::FixedTime() {
    return State().fixedTime;
}
double Time::TimeSinceLevelLoad() {
    // Uses the frame's time even inside a physics step, unlike GameTime.
    return State().time - State().levelLoadTime;
}
int Time::FrameCount() {
    return State().frameCount;
}
bool Time::InFixedStep() {
    return State().inFixedStep;
}
double Time::LastFrameDuration() {
    return State().lastFrameSeconds;
}

}  // namespace engine
