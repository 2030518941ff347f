#pragma once
// The few building blocks the effects are made of: a seeded noise source, envelopes, a one-pole
// filter, and whole-sound helpers. Everything is deterministic, so a build writes the same
// files every time.

#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 44100;  // Hz, mono
inline constexpr float kPi = 3.14159265358979f;

using Samples = std::vector<float>;

// xorshift32: small, seeded, the same on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in -1..1.
    float Next();

private:
    std::uint32_t state_;
};

// One-pole low-pass; `cutoffHz` may change per sample.
class LowPass {
public:
    float Process(float in, float cutoffHz);

private:
    float state_ = 0.f;
};

// Seconds to a sample count at kSampleRate.
int Frames(float seconds);
// exp(-t / tau) with a linear attack over `attack` seconds; t and both times in seconds.
float Decay(float t, float attack, float tau);
// Scales the sound so that its largest sample is `peak` (nothing for a silent sound).
void Normalize(Samples& sound, float peak);
// Linear fade to silence over the last `seconds`, so the sound ends without a click.
void FadeOut(Samples& sound, float seconds);

}  // namespace soundgen
