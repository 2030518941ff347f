#pragma once
// Every tunable of the sound module in one place, with its unit.

#include <cstddef>
#include <string_view>

namespace engine::AudioTunables {

// Clips.
inline constexpr int kMaxChannels = 8;
inline constexpr int kMinFrequency = 1000;    // Hz
inline constexpr int kMaxFrequency = 384000;  // Hz
// Most samples (frames x channels) one clip may hold: 256 MB of floats.
inline constexpr std::size_t kMaxClipSamples = std::size_t{64} * 1024 * 1024;
// File extensions tried after the resource path as given, in this order.
inline constexpr std::string_view kClipExtensions[] = {".wav", ".ogg", ".flac"};

// Sources.
inline constexpr float kMaxPitch = 8.f;              // playback speed factor
inline constexpr float kDefaultMinDistance = 1.f;    // metres: full volume inside
inline constexpr float kDefaultMaxDistance = 500.f;  // metres: attenuation stops (log) or silence (linear)
inline constexpr int kMaxOneShotsPerSource = 16;     // the oldest one-shot is cut beyond this

// Silent backend.
inline constexpr int kSilentSampleRate = 48000;  // Hz, reported as the output rate
// A non-looping voice within this many frames of the clip's end has ended (absorbs the rounding
// of float frame deltas summed over many frames).
inline constexpr double kEndToleranceFrames = 1e-3;

// OpenAL backend: every clip is streamed through a short queue of buffers, so that SetData on
// a playing clip (the microphone ring) is heard and no clip needs a buffer of its own.
// The queue is what a voice reads ahead of the play position, so it is the latency of a clip that
// is written while it plays (voice chat): kept to a few frames of a slow game frame.
inline constexpr int kStreamChunkFrames = 1024;  // frames per queued buffer
inline constexpr int kStreamBuffers = 4;         // buffers per voice (about 85 ms at 48 kHz)
// The loopback device renders a frame's time in slices of this many output frames and refills
// the queues between slices, so that no queue runs dry inside one render.
inline constexpr int kLoopbackSliceFrames = 512;
inline constexpr int kLoopbackSampleRate = 48000;  // Hz

// Microphone.
inline constexpr int kMaxRecordSeconds = 3600;
inline constexpr int kMinCaptureFrequency = 1000;    // Hz
inline constexpr int kMaxCaptureFrequency = 192000;  // Hz
inline constexpr std::string_view kSilentMicrophoneName = "Silent microphone";
inline constexpr float kTestToneHz = 440.f;        // the silent microphone's default signal
inline constexpr float kTestToneAmplitude = 0.5f;  // linear, 0..1
// Seconds of audio the OpenAL capture device buffers between two frames.
inline constexpr float kCaptureDeviceBufferSeconds = 1.f;

}  // namespace engine::AudioTunables
