/*
 * Turns source settings and the listener's pose into plain gain, pitch and position, without
 * keeping state.
 */
#include "platform/engine/audio/AudioMix.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/math/Mathf.h"

namespace engine {

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    const float minD = std::max(minDistance, 0.f);
    const float maxD = std::max(maxDistance, minD);
    if (!(distance > minD)) return 1.f;  // also NaN
    switch (mode) {
        case AudioRolloffMode::Linear:
            // With minimum 1 and maximum 5, distance 4 gives (5 - 4) / 4 = 0.25. Equal limits
            // would divide by zero, so they cut straight to silence.
            return maxD > minD ? Mathf::Clamp01((maxD - distance) / (maxD - minD)) : 0.f;
        case AudioRolloffMode::Logarithmic:
        default:
            // With minimum 1 and maximum 500, distance 4 gives 0.25, and anything past 500 stays
            // at 0.002.
            return minD / std::min(distance, maxD);
    }
}

VoiceMix ComputeMix(const MixInput& input) {
    VoiceMix mix;
    const float blend = Mathf::Clamp01(input.spatialBlend);
    Vector3 relative =
        Quaternion::Inverse(input.listener.rotation) * (input.sourcePosition - input.listener.position);
    if (!relative.IsFinite()) relative = Vector3::Zero();  // a broken transform must not reach the mixer
    const float rolloff =
        blend > 0.f ? RolloffGain(input.rolloff, relative.Magnitude(), input.minDistance, input.maxDistance)
                    : 1.f;
    // Listener 0.5, volume 0.8, roll-off 0.25 and blend 0.5 give 0.4 x 0.625 = 0.25.
    const float gain = Mathf::Clamp01(input.listenerVolume) * Mathf::Clamp01(input.volume) *
                       Mathf::LerpUnclamped(1.f, rolloff, blend);
    mix.gain = input.mute ? 0.f : Mathf::Clamp01(gain);
    mix.pitch = std::clamp(std::isfinite(input.pitch) ? input.pitch : 1.f, 0.f, AudioTunables::kMaxPitch);
    mix.spatial = blend > 0.f;
    mix.position = mix.spatial ? relative : Vector3::Zero();
    return mix;
}

}  // namespace engine
