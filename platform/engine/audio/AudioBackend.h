#pragma once
// The interface between the sound module and an output: voices that play clips, and capture
// streams. Two implementations: SilentAudioBackend (a virtual clock, for headless runs and
// tests) and OpenAlBackend. Sources, the listener and the microphone are written once against
// this interface, so every behaviour that the silent backend shows is what OpenAL gets.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioMix.h"
#include "platform/engine/audio/AudioTypes.h"

namespace engine {

class AudioClip;

// A playing slot of a backend. 0 is never a voice.
using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

struct VoiceStatus {
    double frame = 0.0;  // play position in frames of the clip, 0..Samples()
    // A non-looping clip played to its end. The voice stays ended (position 0, not advancing)
    // until the next Start.
    bool ended = false;
};

// Captured microphone samples arriving in real (or virtual) time.
class CaptureStream {
public:
    virtual ~CaptureStream() = default;
    // Copies up to out.size() mono samples (-1..1) that arrived since the last call; returns how
    // many. Samples not read stay for the next call.
    virtual std::size_t Read(std::span<float> out) = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual AudioBackendKind Kind() const = 0;
    // Hz of the output mix (the rate a recording should use to match playback).
    virtual int OutputSampleRate() const = 0;

    // Moves on by one frame of `seconds` (unscaled, >= 0): the silent backend's clock, the
    // loopback device's rendering, the stream queues of every backend.
    virtual void Advance(double seconds) = 0;

    // A new voice that plays nothing, or kNoVoice (with an error line) when the output has no
    // more.
    virtual VoiceId CreateVoice() = 0;
    // Stops and frees the voice; unknown ids are ignored.
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Plays `clip` (kept alive by the voice) from `frame` (clamped into the clip), looping or
    // not; with `running` false the voice holds its position until SetRunning(true). Replaces
    // whatever the voice played.
    virtual void Start(VoiceId voice, std::shared_ptr<const AudioClip> clip, double frame, bool loop,
                       bool running) = 0;
    // Holds (false) or resumes (true) the voice, keeping its position.
    virtual void SetRunning(VoiceId voice, bool running) = 0;
    // Moves the play position to `frame` (clamped into the clip).
    virtual void Seek(VoiceId voice, double frame) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void SetMix(VoiceId voice, const VoiceMix& mix) = 0;
    virtual VoiceStatus Status(VoiceId voice) const = 0;

    // Names of the capture devices, the default first where the output knows it.
    virtual std::vector<std::string> CaptureDevices() = 0;
    // Opens `device` (a name from CaptureDevices) for mono capture at `frequency` Hz; null with
    // an error line when it cannot.
    virtual std::unique_ptr<CaptureStream> OpenCapture(const std::string& device, int frequency) = 0;
};

}  // namespace engine
