/*
 * Plays a talker by keeping a looping clip filled slightly ahead of the source's play position.
 * Receive only queues frames in the jitter buffer; each LateUpdate then measures how far playback
 * moved, clears that stretch and calls WriteSlot until the lead is restored, which is what draws
 * slots from the buffer. playAbs_ and writeAbs_ count samples since playback started and are
 * reduced modulo the ring only to address the clip. Attach ties the speaker to one actor and drops
 * buffered speech whenever that actor changes.
 */
#include "platform/voice/Speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/system/Log.h"
#include "platform/net/view/NetworkView.h"
#include "platform/voice/VoiceChannel.h"
#include "platform/voice/VoiceWire.h"

namespace voice {
namespace {

constexpr int kRingFrames = tunables::kPlaybackRingSeconds * tunables::kSampleRate;

// Frames the backend may have taken from the clip ahead of the play position: the OpenAL
// backends stream every clip through a queue of buffers filled from the clip as it stands.
int BackendReadAhead() {
    const engine::AudioBackendKind kind = engine::AudioSystem::Current().Kind();
    if (kind == engine::AudioBackendKind::OpenAl || kind == engine::AudioBackendKind::OpenAlLoopback)
        return engine::AudioTunables::kStreamChunkFrames * engine::AudioTunables::kStreamBuffers;
    return 0;
}

}  // namespace

// pcm_ keeps this size for good, because Decoder refuses any other length.
Speaker::Speaker() : buffer_(jitter), pcm_(tunables::kFrameSamples, 0.f) {}

Speaker::~Speaker() = default;

std::int32_t Speaker::WantedActor() const {
    if (actor > 0) return actor;
    if (const net::NetworkView* view = gameObject().GetComponent<net::NetworkView>()) return view->Owner();
    return 0;
}

void Speaker::Attach() {
    const std::int32_t wanted = WantedActor();
    // Without this return, a repeated call would clear the buffer in the middle of speech.
    if (wanted == attachedActor_) return;
    VoiceChannel& channel = VoiceChannel::Current();
    channel.Detach(*this);
    attachedActor_ = wanted;
    if (wanted > 0) channel.Attach(*this, wanted);
    // Another talker: nothing of the last one may play.
    buffer_.Clear();
    decoder_.Reset();
}

void Speaker::Start() {
    started_ = true;
    // Rebuilt because `jitter` may have been set after construction; later changes to it are not
    // picked up.
    buffer_ = JitterBuffer(jitter);
    if (!source) source = gameObject().GetComponent<engine::AudioSource>();
    Attach();
}

void Speaker::OnEnable() {
    // Before Start the source and the jitter settings are not ready, so the first attachment is
    // left to Start.
    if (started_) Attach();
}

void Speaker::OnDisable() {
    // Existing rather than Current, so that teardown does not create a channel just to leave it.
    if (VoiceChannel* channel = VoiceChannel::Existing()) channel->Detach(*this);
    // Makes the next OnEnable see a different actor and attach again.
    attachedActor_ = 0;
    buffer_.Clear();
    decoder_.Reset();
    if (source && running_) source->Stop();
    running_ = false;
    slotEnergy_.fill(0.0);
    // Cleared directly, so a spurt cut off by disabling gets no "stopped talking" line.
    talking_ = false;
    spurtSamples_ = 0;
    spurtEnergy_ = 0.0;
}

void Speaker::OnDestroy() {
    if (VoiceChannel* channel = VoiceChannel::Existing()) channel->Detach(*this);
}

Speaker::Taken Speaker::Receive(std::span<const std::uint8_t> frame) {
    const std::optional<WireFrame> parsed = ParseWireFrame(frame);
    if (!parsed) return Taken::Malformed;
    return buffer_.Push(parsed->spurt, parsed->sequence, parsed->payload) ? Taken::Yes : Taken::Dropped;
}

bool Speaker::EnsurePlaying() {
    if (!source || !source->IsActiveAndEnabled()) return false;
    if (!clip_) {
        clip_ = engine::AudioClip::Create("Voice", kRingFrames, 1, tunables::kSampleRate);
        if (!clip_) return false;
    }
    if (source->Clip() != clip_) {
        source->SetPlayOnAwake(false);
        source->SetClip(clip_);
        source->SetLoop(true);
        running_ = false;
    }
    // Also restarts a source that was stopped from outside. Clip position and counters go to zero
    // together, since playAbs_ modulo the ring must match the source's position.
    if (!running_ || !source->IsPlaying()) {
        // (Re)start from a clear ring.
        const std::vector<float> zeros(static_cast<std::size_t>(kRingFrames), 0.f);
        clip_->SetData(zeros, 0);
        source->SetTimeSamples(0);
        source->Play();
        running_ = true;
        lastPlayFrame_ = 0;
        playAbs_ = 0;
        writeAbs_ = 0;
    }
    return true;
}

void Speaker::LateUpdate() {
    if (WantedActor() != attachedActor_) Attach();
    Advance();
}

void Speaker::Advance() {
    if (!EnsurePlaying()) return;
    const int position = source->TimeSamples();
    // Handles the loop point: in a ring of 1000, moving from 950 to 30 gives 80. A stall of a
    // whole lap or more is undercounted by full laps.
    const int played = ((position - lastPlayFrame_) % kRingFrames + kRingFrames) % kRingFrames;
    lastPlayFrame_ = position;
    if (played > 0) {
        // What has been heard is cleared: should playback ever overtake the writing, it hears
        // silence rather than the speech of a lap ago.
        const std::vector<float> zeros(static_cast<std::size_t>(played), 0.f);
        clip_->SetData(zeros, static_cast<int>(playAbs_ % kRingFrames));
        playAbs_ += played;
    }
    // If playback overtook the writing, writing resumes at the play position instead of filling
    // slots already passed.
    writeAbs_ = std::max(writeAbs_, playAbs_);

    const double rate = tunables::kSampleRate;
    // Slow frames need a longer lead to last until the next update: at 48000 Hz, a 0.1 s frame
    // asks for 6000 samples.
    double lead = std::max<double>(tunables::kPlaybackLeadSeconds * rate,
                                   1.25 * engine::Time::UnscaledDeltaTime() * rate);
    // The cap keeps one long hitch from draining the jitter buffer far ahead. The total plus one
    // slot has to stay below the ring size, or writing would run over unplayed samples.
    lead = std::min(lead, kRingFrames / 4.0) + BackendReadAhead();
    while (static_cast<double>(writeAbs_ - playAbs_) < lead)
        WriteSlot();
}

void Speaker::WriteSlot() {
    JitterBuffer::Slot slot = buffer_.Pop();
    // Must come before decoding, so the new spurt does not continue from the old one's signal.
    if (slot.spurtStart) decoder_.Reset();
    double energy = 0.0;
    if (slot.kind != JitterBuffer::SlotKind::Silence) {
        switch (slot.kind) {
            case JitterBuffer::SlotKind::Frame:
                if (!decoder_.Decode(slot.payload, pcm_)) ++decodeFailures_;
                break;
            case JitterBuffer::SlotKind::FromNext:
                // This packet belongs to the following slot, so a failure here is not added to
                // decodeFailures_.
                decoder_.Decode(slot.payload, pcm_, true);
                break;
            default:
                decoder_.Conceal(pcm_);
                break;
        }
        for (float& s : pcm_) {
            // Decoded floats can overshoot full scale; clamping before the energy sum also keeps
            // Level within 1.
            s = std::clamp(s, -1.f, 1.f);
            energy += static_cast<double>(s) * s;
        }
        clip_->SetData(pcm_, static_cast<int>(writeAbs_ % kRingFrames));
    }
    // Silence needs no writing: the ring is clear wherever nothing waits to be played.
    const bool talking = slot.kind != JitterBuffer::SlotKind::Silence;
    // talking_ still holds the previous slot's state, so each spurt logs one line at its start and
    // one at its end. Concealed slots count as talking.
    if (talking && !talking_) engine::Log::Info("voice: actor " + std::to_string(attachedActor_) + " talks");
    if (talking) {
        spurtSamples_ += tunables::kFrameSamples;
        spurtEnergy_ += energy;
    } else if (talking_) {
        char line[128];
        std::snprintf(
            line, sizeof line, "voice: actor %d stopped talking after %.1f s (level %.3f)", attachedActor_,
            static_cast<double>(spurtSamples_) / tunables::kSampleRate,
            std::sqrt(spurtEnergy_ / static_cast<double>(std::max<std::int64_t>(spurtSamples_, 1))));
        engine::Log::Info(line);
        spurtSamples_ = 0;
        spurtEnergy_ = 0.0;
    }
    talking_ = talking;
    slotEnergy_[slotCursor_] = energy;
    slotCursor_ = (slotCursor_ + 1) % slotEnergy_.size();
    writeAbs_ += tunables::kFrameSamples;
}

// Covers slots as they are written, so it runs ahead of what is heard by the playback lead.
float Speaker::Level() const {
    double sum = 0.0;
    for (double e : slotEnergy_)
        sum += e;
    return static_cast<float>(
        std::sqrt(sum / (static_cast<double>(slotEnergy_.size()) * tunables::kFrameSamples)));
}

}  // namespace voice
