#pragma once
// Game time of the current world. All values advance only with World::Tick, never from the
// wall clock, so a run driven with fixed deltas is repeatable.

namespace engine {

struct TimeState {
    // Tunables.
    float timeScale = 1.f;             // 0 allowed: game time stops, unscaled time goes on
    float fixedDeltaTime = 0.02f;      // seconds per physics step
    float maximumDeltaTime = 0.3333f;  // seconds: most game time (and physics catch-up) per frame

    // Per frame.
    float deltaTime = 0.f;          // scaled, clamped to maximumDeltaTime first
    float unscaledDeltaTime = 0.f;  // as given to Tick
    double time = 0.0;              // sum of deltaTime (at frame start)
    double unscaledTime = 0.0;      // sum of unscaledDeltaTime
    double fixedTime = 0.0;         // game time of the last physics step
    int frameCount = 0;             // frames begun so far
    bool inFixedStep = false;
    double lastFrameSeconds = 0.0;  // wall-clock duration of the previous frame's work
    double levelLoadTime = 0.0;     // game time when the active scene finished loading
};

class Time {
public:
    // Inside a physics step these return the fixed step, as physics code expects.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    // Negative and non-finite scales are refused with an error line.
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    static double GameTime();              // seconds of game time
    static double UnscaledTime();          // seconds of unscaled time
    static double RealtimeSinceStartup();  // same as UnscaledTime: driven by Tick's deltas
    static double FixedTime();
    static double TimeSinceLevelLoad();
    static int FrameCount();
    static bool InFixedStep();
    static double LastFrameDuration();  // wall-clock seconds the previous frame took

    static TimeState& State();  // the current world's, for the world and tests
};

}  // namespace engine
