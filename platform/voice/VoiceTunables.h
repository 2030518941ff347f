#pragma once
// Every tunable of the voice service in one place, with its unit.

#include <cstddef>
#include <cstdint>

namespace voice::tunables {

// --- Audio format ---

// Hz of capture, coding and playback (the codec's native rate; the engine mixes at it too).
inline constexpr int kSampleRate = 48000;
// Milliseconds of speech in one coded frame; one frame travels in one packet.
inline constexpr int kFrameMs = 20;
// Samples (mono) of one frame.
inline constexpr int kFrameSamples = kSampleRate * kFrameMs / 1000;

// --- Encoder ---

// Bits per second of coded speech (wideband speech stays clear from about 12 kbit/s).
inline constexpr int kBitrate = 16000;
// Encoder effort, 0 (cheapest) to 10 (best).
inline constexpr int kComplexity = 8;
// Percent of packets the encoder expects lost: it spends part of the bit rate on in-band
// forward error correction, which lets a receiver rebuild a lost frame from the next one.
inline constexpr int kExpectedLossPercent = 10;

// --- Recorder ---

// Seconds of the microphone ring the recorder reads from (read every frame, so any frame
// shorter than this loses nothing).
inline constexpr int kCaptureRingSeconds = 1;

// --- Jitter buffer ---

// Frames buffered before a talk spurt starts playing: the jitter the link may add without a
// gap (also the delay the buffer adds). 2 frames = 40 ms.
inline constexpr int kJitterTargetFrames = 2;
// Frames held at most; beyond this the oldest are dropped so the delay does not grow.
inline constexpr int kJitterMaxFrames = 16;
// Missing frames in a row that are concealed before the spurt counts as over (then silence).
inline constexpr int kMaxConcealedFrames = 5;

// --- Speaker ---

// Seconds of the playback ring: decoded speech is written into a looping clip that the voice
// object's sound source plays. Longer than any frame plus every lead below.
inline constexpr int kPlaybackRingSeconds = 2;
// Seconds the speaker keeps written ahead of the play position on a backend that plays the
// clip as it stands (the silent one): at least one world frame.
inline constexpr float kPlaybackLeadSeconds = 0.025f;
// Seconds of the level window (Speaker::Level, Recorder::Level).
inline constexpr float kLevelWindowSeconds = 0.1f;

}  // namespace voice::tunables
