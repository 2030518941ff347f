#pragma once
// The silent backend: no output device, a virtual clock that moves only with Advance (the
// world's unscaled time), so that time, positions, ends, loops, pauses and pitch are exact and
// repeatable. Its microphone produces a test signal (a 440 Hz tone unless a test sets another).
// Tests reach it through AudioSystem::Current().Silent() and may inspect every voice.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
public:
    // Sample `frame` (counted from the start of the capture) of a capture at `frequency` Hz.
    using Signal = std::function<float(std::int64_t frame, int frequency)>;

    SilentAudioBackend();
    ~SilentAudioBackend() override;

    AudioBackendKind Kind() const override { return AudioBackendKind::Silent; }
    int OutputSampleRate() const override;
    void Advance(double seconds) override;

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Start(VoiceId voice, std::shared_ptr<const AudioClip> clip, double frame, bool loop,
               bool running) override;
    void SetRunning(VoiceId voice, bool running) override;
    void Seek(VoiceId voice, double frame) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetMix(VoiceId voice, const VoiceMix& mix) override;
    VoiceStatus Status(VoiceId voice) const override;

    std::vector<std::string> CaptureDevices() override;
    std::unique_ptr<CaptureStream> OpenCapture(const std::string& device, int frequency) override;

    // ----- for tests -----

    // Seconds advanced so far.
    double Clock() const;

    struct VoiceInfo {
        std::string clipName;  // empty when the voice plays nothing
        double frame = 0.0;
        bool running = false;
        bool loop = false;
        bool ended = false;
        VoiceMix mix;
    };
    // Every live voice, by id.
    std::map<VoiceId, VoiceInfo> Voices() const;
    std::optional<VoiceInfo> Inspect(VoiceId voice) const;

    // Replaces the microphone signal for every capture, open ones included; an empty function
    // restores the test tone.
    void SetMicrophoneSignal(Signal signal);
    // Replaces the list of capture devices (one silent microphone by default).
    void SetCaptureDevices(std::vector<std::string> devices);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double frame = 0.0;
        bool running = false;
        bool loop = false;
        bool ended = false;
        VoiceMix mix;
    };
    struct CaptureShared;
    class Capture;

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::map<VoiceId, Voice> voices_;
    VoiceId nextVoice_ = 1;
    std::shared_ptr<CaptureShared> capture_;
    std::vector<std::string> devices_;
};

}  // namespace engine
