/*
 * Generates and shapes sound one sample at a time or over a whole buffer. Noise and LowPass carry
 * state between calls, so each sound needs fresh objects and one call per sample in order.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
}

float LowPass::Process(float in, float cutoffHz) {
    const float a = 1.f - std::exp(-2.f * kPi * cutoffHz / kSampleRate);
    state_ += a * (in - state_);
    return state_;
}

int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

// Reaches 1 at t = attack, then falls to about 0.37 after another tau.
float Decay(float t, float attack, float tau) {
    const float rise = attack > 0.f ? std::min(t / attack, 1.f) : 1.f;
    return rise * std::exp(-std::max(t - attack, 0.f) / tau);
}

void Normalize(Samples& sound, float peak) {
    float largest = 0.f;
    for (float s : sound)
        largest = std::max(largest, std::fabs(s));
    // Silence would otherwise divide by zero.
    if (largest <= 0.f) return;
    for (float& s : sound)
        s *= peak / largest;
}

void FadeOut(Samples& sound, float seconds) {
    const int n = std::min(Frames(seconds), static_cast<int>(sound.size()));
    // Runs backwards from the last sample, which is multiplied by 0.
    for (int i = 0; i < n; ++i)
        sound[sound.size() - 1 - static_cast<std::size_t>(i)] *=
            static_cast<float>(i) / static_cast<float>(n);
}

}  // namespace soundgen
