/*
 * Checks the arithmetic that turns the settings of a source and a listener into the gain, pitch
 * and position for a voice. These are plain functions of their input, so tables of worked cases
 * are enough and no world is needed. The fall-off with distance is tested alone first, then as
 * part of the full mix together with volumes, blend, mute and the listener's pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/audio/AudioMix.h"
#include "platform/engine/audio/AudioTunables.h"

using engine::AudioRolloffMode;
using engine::ComputeMix;
using engine::MixInput;
using engine::RolloffGain;

namespace {

TEST(AudioMixTest, RolloffFallsBetweenTheMinimumAndMaximumDistance) {
    struct Case {
        AudioRolloffMode mode;
        float distance, minDistance, maxDistance;
        float expected;
    };
    // Logarithmic is minimum over distance: 2 / 8 = 0.25. Linear is the share of the range still
    // left: (11 - 6) / (11 - 1) = 0.5. Closer than the minimum both stay at 1. A NaN distance
    // counts as near and gives full gain, so that no NaN reaches the mix.
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 0.f, 1.f, 500.f, 1.f},
        {AudioRolloffMode::Logarithmic, 1.f, 1.f, 500.f, 1.f},
        {AudioRolloffMode::Logarithmic, 2.f, 1.f, 500.f, 0.5f},
        {AudioRolloffMode::Logarithmic, 8.f, 2.f, 500.f, 0.25f},
        {AudioRolloffMode::Logarithmic, 1000.f, 1.f, 500.f, 1.f / 500.f},  // stops falling at the maximum
        {AudioRolloffMode::Logarithmic, 5.f, 0.f, 500.f, 0.f},             // no minimum: nothing reaches
        {AudioRolloffMode::Linear, 0.5f, 1.f, 11.f, 1.f},
        {AudioRolloffMode::Linear, 6.f, 1.f, 11.f, 0.5f},
        {AudioRolloffMode::Linear, 11.f, 1.f, 11.f, 0.f},
        {AudioRolloffMode::Linear, 50.f, 1.f, 11.f, 0.f},
        {AudioRolloffMode::Linear, 3.f, 2.f, 1.f, 0.f},  // a maximum below the minimum is the minimum
        {AudioRolloffMode::Linear, NAN, 1.f, 10.f, 1.f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(RolloffGain(c.mode, c.distance, c.minDistance, c.maxDistance), c.expected)
            << "distance " << c.distance << " min " << c.minDistance << " max " << c.maxDistance;
    }
}

TEST(AudioMixTest, GainCombinesVolumesBlendAndMute) {
    struct Case {
        float volume, listenerVolume, blend;
        bool mute;
        float expected;
    };
    // The source is 4 m ahead with the default 1 m minimum: a roll-off of 0.25.
    const Case cases[] = {
        {1.f, 1.f, 0.f, false, 1.f},  // 2D: distance does not matter
        {0.5f, 0.5f, 0.f, false, 0.25f}, {1.f, 1.f, 1.f, false, 0.25f},
        {1.f, 1.f, 0.5f, false, 0.625f},                               // halfway between 2D and 3D
        {0.8f, 1.f, 1.f, true, 0.f},     {3.f, 2.f, 0.f, false, 1.f},  // clamped
        {-1.f, 1.f, 0.f, false, 0.f},
    };
    // The blend moves from the flat gain of 1 to the roll-off of 0.25, so 0.5 gives (1 + 0.25) / 2
    // = 0.625. Volumes of 3 and 2 end at 1, a negative volume ends at 0, and mute wins over
    // everything else.
    for (const Case& c : cases) {
        // A fresh input for each case leaves the fields not set here at their defaults, such as
        // the listener's pose and the distance limits.
        MixInput in;
        in.volume = c.volume;
        in.listenerVolume = c.listenerVolume;
        in.spatialBlend = c.blend;
        in.mute = c.mute;
        in.sourcePosition = {0.f, 0.f, 4.f};
        EXPECT_FLOAT_EQ(ComputeMix(in).gain, c.expected)
            << "volume " << c.volume << " listener " << c.listenerVolume << " blend " << c.blend;
    }
}

TEST(AudioMixTest, PositionIsSeenFromTheListenerAndOnlyForSpatialSources) {
    MixInput in;
    in.sourcePosition = {3.f, 1.f, 10.f};
    in.listener.position = {3.f, 1.f, 6.f};
    in.listener.rotation = engine::Quaternion::Euler(0.f, -90.f, 0.f);  // facing -X: +Z is on its right
    in.spatialBlend = 0.f;
    // At blend 0 the source is not spatial, and its position stays zero although source and
    // listener are apart.
    EXPECT_FALSE(ComputeMix(in).spatial);
    EXPECT_EQ(ComputeMix(in).position, engine::Vector3::Zero());
    in.spatialBlend = 1.f;
    const engine::VoiceMix mix = ComputeMix(in);
    EXPECT_TRUE(mix.spatial);
    // The source is (0, 0, 4) away from the listener. Turned to face -X, the listener has +Z on
    // its right, so the offset becomes (4, 0, 0).
    EXPECT_NEAR(mix.position.x, 4.f, 1e-5f);
    EXPECT_NEAR(mix.position.y, 0.f, 1e-5f);
    EXPECT_NEAR(mix.position.z, 0.f, 1e-5f);
    // Turning does not change the distance, so 4 m still gives 1/4.
    EXPECT_FLOAT_EQ(mix.gain, 0.25f);
}

TEST(AudioMixTest, PitchIsClampedToWhatTheBackendsPlay) {
    // A negative pitch becomes 0 and so never plays backwards, and a large one stops at kMaxPitch.
    // NaN falls back to the normal pitch of 1 and not to a limit, since comparing it with the
    // limits would decide nothing.
    const float pitches[][2] = {
        {1.f, 1.f}, {-2.f, 0.f}, {100.f, engine::AudioTunables::kMaxPitch}, {NAN, 1.f}};
    for (const auto& [pitch, expected] : pitches) {
        MixInput in;
        in.pitch = pitch;
        EXPECT_FLOAT_EQ(ComputeMix(in).pitch, expected) << pitch;
    }
}

}  // namespace
