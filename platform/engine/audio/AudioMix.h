#pragma once
// The mix of one voice, computed here from the source's settings and the listener's pose so
// that every backend gets, and the silent backend reports, the same numbers. OpenAL's own
// distance model is switched off: the gain below already holds the roll-off.

#include "platform/engine/audio/AudioTypes.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

// What a backend applies to one voice.
struct VoiceMix {
    float gain = 1.f;   // linear 0..1: listener volume x source volume x roll-off, 0 when muted
    float pitch = 1.f;  // playback speed factor, 0..AudioTunables::kMaxPitch
    // The source as the listener sees it (metres; x right, y up, z forward), used for panning.
    Vector3 position{};
    bool spatial = false;  // pan from `position`; otherwise centred
    friend bool operator==(const VoiceMix&, const VoiceMix&) = default;
};

// Where the listener is and how it faces; the origin facing +Z without a listener.
struct ListenerPose {
    Vector3 position{};
    Quaternion rotation = Quaternion::Identity();
};

// Everything the mix depends on.
struct MixInput {
    float volume = 1.f;  // the source's own volume (x a one-shot's scale), 0..1
    bool mute = false;
    float pitch = 1.f;
    float listenerVolume = 1.f;  // the world's global volume, 0..1
    float spatialBlend = 0.f;    // 0 = 2D (no roll-off, centred), 1 = fully 3D
    float minDistance = 1.f;     // metres
    float maxDistance = 500.f;   // metres
    AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
    Vector3 sourcePosition{};
    ListenerPose listener;
};

// Roll-off factor (0..1) at `distance` metres. Inside minDistance: 1. Logarithmic:
// minDistance / distance, with the distance capped at maxDistance. Linear: 1 at minDistance to
// 0 at maxDistance. A maxDistance below minDistance counts as minDistance.
float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

// Gain = listenerVolume x volume x lerp(1, roll-off, spatialBlend), or 0 when muted; the
// position is the source in listener space; spatial when the blend is above 0.
VoiceMix ComputeMix(const MixInput& input);

}  // namespace engine
