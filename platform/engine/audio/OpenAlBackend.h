#pragma once
// The OpenAL Soft backend: the default output device, or a loopback device that mixes into
// memory by the world's clock (repeatable runs of the real mixer, used by tests). Clips are
// streamed to each voice through a short queue of buffers refilled every frame, so a clip
// needs no buffer of its own and SetData on a playing clip is heard. OpenAL's distance model
// is off: gains arrive from AudioMix. Each backend has its own context, made current on the
// calling thread for every call, so several worlds may each have one.

#include <array>
#include <memory>

#include "platform/engine/audio/AudioBackend.h"

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
    // The default output device; null (with an info line saying why) when none opens.
    static std::unique_ptr<OpenAlBackend> OpenDevice();
    // A loopback device mixing stereo float at AudioTunables::kLoopbackSampleRate; null (with an
    // error line) when the library lacks loopback support.
    static std::unique_ptr<OpenAlBackend> OpenLoopback();

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    AudioBackendKind Kind() const override;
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

    // Loopback only: the largest absolute sample of each output channel (left, right) in the
    // newest slice (AudioTunables::kLoopbackSliceFrames) that the last Advance rendered, when
    // gain changes have settled (the mixer fades them in); zeros for a device backend.
    std::array<float, 2> LastPeak() const;

    struct Impl;

private:
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
