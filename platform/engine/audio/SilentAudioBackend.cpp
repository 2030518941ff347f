/*
 * Stands in for an audio device without making sound: Advance moves a virtual clock and computes
 * where each voice would be. Captures share that clock and derive from it how many frames are due,
 * so they deliver only after Advance has run. Playback positions, ends and loop wraps are plain
 * arithmetic on frames. Inspect and Voices expose the resulting state, while the microphone signal
 * and the device list can be replaced.
 */
#include "platform/engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/io/LogText.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace T = AudioTunables;

// State the backend shares with its open captures (which may outlive a call but not the world).
struct SilentAudioBackend::CaptureShared {
    // Seconds advanced since the backend was made. It only grows, as Advance ignores time that is
    // not positive.
    double clock = 0.0;
    // When empty, captures deliver TestTone instead.
    Signal signal;
};

namespace {

// Computed from the frame number alone, so the same frame and rate give the same sample however
// the reads are divided.
float TestTone(std::int64_t frame, int frequency) {
    const double phase = 2.0 * std::numbers::pi * T::kTestToneHz * static_cast<double>(frame) / frequency;
    return T::kTestToneAmplitude * static_cast<float>(std::sin(phase));
}

// For a 1000-frame clip, -5 and NaN give 0 and 1500 gives 1000. The end itself is allowed; the
// next Advance of a running voice then ends or wraps it.
double ClampFrame(const AudioClip& clip, double frame) {
    if (!std::isfinite(frame) || frame < 0.0) return 0.0;
    return std::min(frame, static_cast<double>(clip.Samples()));
}

}  // namespace

// Delivers the frames that the virtual clock has reached since the capture opened.
class SilentAudioBackend::Capture final : public CaptureStream {
public:
    // `opened_` reads the clock through the member, since the parameter has been moved from by
    // then. This relies on `shared_` being declared before `opened_`.
    Capture(std::shared_ptr<CaptureShared> shared, int frequency)
        : shared_(std::move(shared)), frequency_(frequency), opened_(shared_->clock) {}

    std::size_t Read(std::span<float> out) override {
        // The tolerance keeps a run of float frame deltas that sums to a whole second from
        // coming one frame short.
        const auto due = static_cast<std::int64_t>(
            std::floor((shared_->clock - opened_) * frequency_ + T::kEndToleranceFrames));
        const std::size_t count = static_cast<std::size_t>(std::max<std::int64_t>(due - delivered_, 0));
        const std::size_t n = std::min(count, out.size());
        const Signal& signal = shared_->signal;
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t frame = delivered_ + static_cast<std::int64_t>(i);
            out[i] = signal ? signal(frame, frequency_) : TestTone(frame, frequency_);
        }
        // Moves on only by what fitted into `out`, so the rest is delivered by later reads.
        delivered_ += static_cast<std::int64_t>(n);
        return n;
    }

private:
    std::shared_ptr<CaptureShared> shared_;
    int frequency_;
    double opened_;
    std::int64_t delivered_ = 0;
};

SilentAudioBackend::SilentAudioBackend()
    : capture_(std::make_shared<CaptureShared>()), devices_{std::string(T::kSilentMicrophoneName)} {}

SilentAudioBackend::~SilentAudioBackend() = default;

int SilentAudioBackend::OutputSampleRate() const {
    return T::kSilentSampleRate;
}

void SilentAudioBackend::Advance(double seconds) {
    // Written as a negated comparison so that NaN is rejected as well as zero and negative time.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    capture_->clock += seconds;
    for (auto& [id, v] : voices_) {
        if (!v.clip || !v.running || v.ended) continue;
        const double frames = v.clip->Samples();
        // Half a second of a 44100 Hz clip at pitch 2 moves the voice by 44100 frames.
        v.frame += seconds * v.clip->Frequency() * v.mix.pitch;
        if (v.frame < frames - T::kEndToleranceFrames) continue;
        if (v.loop) {
            // Removes all full passes at once: frame 2300 of a 1000-frame clip becomes 300. A
            // frame just short of the end counts as a full pass and would turn slightly negative,
            // hence the max below.
            v.frame -= frames * std::floor((v.frame + T::kEndToleranceFrames) / frames);
            v.frame = std::max(v.frame, 0.0);
        } else {
            // Ending resets the frame to 0, and SetRunning and Seek ignore the voice until the
            // next Start.
            v.ended = true;
            v.running = false;
            v.frame = 0.0;
        }
    }
}

SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId SilentAudioBackend::CreateVoice() {
    const VoiceId id = nextVoice_++;
    voices_.emplace(id, Voice{});
    return id;
}

void SilentAudioBackend::DestroyVoice(VoiceId voice) {
    voices_.erase(voice);
}

void SilentAudioBackend::Start(VoiceId voice, std::shared_ptr<const AudioClip> clip, double frame, bool loop,
                               bool running) {
    Voice* v = Find(voice);
    if (!v) return;
    v->clip = std::move(clip);
    v->frame = v->clip ? ClampFrame(*v->clip, frame) : 0.0;
    v->loop = loop;
    // Without a clip the voice does not run, whatever was asked.
    v->running = running && v->clip;
    v->ended = false;
}

void SilentAudioBackend::SetRunning(VoiceId voice, bool running) {
    if (Voice* v = Find(voice); v && v->clip && !v->ended) v->running = running;
}

void SilentAudioBackend::Seek(VoiceId voice, double frame) {
    if (Voice* v = Find(voice); v && v->clip && !v->ended) v->frame = ClampFrame(*v->clip, frame);
}

void SilentAudioBackend::SetLoop(VoiceId voice, bool loop) {
    // Takes effect when Advance next reaches the end of the clip; the position is not changed.
    if (Voice* v = Find(voice)) v->loop = loop;
}

void SilentAudioBackend::SetMix(VoiceId voice, const VoiceMix& mix) {
    if (Voice* v = Find(voice)) v->mix = mix;
}

VoiceStatus SilentAudioBackend::Status(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return {};
    return {v->frame, v->ended};
}

std::vector<std::string> SilentAudioBackend::CaptureDevices() {
    return devices_;
}

std::unique_ptr<CaptureStream> SilentAudioBackend::OpenCapture(const std::string& device, int frequency) {
    // The name must match exactly; an empty one is not turned into the default here.
    if (std::find(devices_.begin(), devices_.end(), device) == devices_.end()) {
        Log::Error("Microphone: no capture device " + QuoteForLog(device));
        return nullptr;
    }
    // The capture shares the clock and signal but counts frames from its own opening.
    return std::make_unique<Capture>(capture_, frequency);
}

double SilentAudioBackend::Clock() const {
    return capture_->clock;
}

std::map<VoiceId, SilentAudioBackend::VoiceInfo> SilentAudioBackend::Voices() const {
    std::map<VoiceId, VoiceInfo> out;
    for (const auto& [id, v] : voices_)
        out.emplace(id, *Inspect(id));
    return out;
}

std::optional<SilentAudioBackend::VoiceInfo> SilentAudioBackend::Inspect(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return std::nullopt;
    return VoiceInfo{
        v->clip ? v->clip->Name() : std::string(), v->frame, v->running, v->loop, v->ended, v->mix};
}

void SilentAudioBackend::SetMicrophoneSignal(Signal signal) {
    // Captures look the signal up at each read, so open ones use the new signal for frames not yet
    // delivered.
    capture_->signal = std::move(signal);
}

void SilentAudioBackend::SetCaptureDevices(std::vector<std::string> devices) {
    // Affects later listing and opening only; a capture that is already open does not consult this
    // list.
    devices_ = std::move(devices);
}

}  // namespace engine
