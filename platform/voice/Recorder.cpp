/*
 * Turns microphone samples into numbered wire frames while transmitting is on. Each Update has
 * Pull copy what the capture ring gained into pending_, then SendFrames cuts whole frames off its
 * front, encodes them and hands them to the current VoiceChannel. SetTransmit is the single way in
 * and out of that state, so disabling, destruction, lost control and a stopped device all close
 * the microphone through it. The spurt number changes at each successful switch-on, while the
 * sequence number runs on across spurts.
 */
#include "platform/voice/Recorder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/Microphone.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Log.h"
#include "platform/net/Tunables.h"
#include "platform/net/view/NetworkView.h"
#include "platform/voice/VoiceChannel.h"
#include "platform/voice/VoiceWire.h"

namespace voice {

Recorder::Recorder() = default;

Recorder::~Recorder() = default;

bool Recorder::MayTransmit() const {
    const net::NetworkView* view = gameObject().GetComponent<net::NetworkView>();
    return view == nullptr || view->IsMine();
}

bool Recorder::SetTransmit(bool on) {
    if (on == transmitting_) return transmitting_;
    if (!on) {
        // The device that was opened, whatever `device` says by now.
        if (!recording_.empty()) engine::Microphone::End(recording_);
        recording_.clear();
        clip_.reset();
        // Samples that do not yet fill a frame go unsent, so a spurt loses a short tail.
        pending_.clear();
        transmitting_ = false;
        slotEnergy_.fill(0.0);
        return false;
    }
    if (!IsActiveAndEnabled() || !MayTransmit()) return false;
    std::string name = device;
    if (name.empty()) {
        const std::vector<std::string> devices = engine::Microphone::Devices();
        if (devices.empty()) {
            failure_ = "No microphone to talk with";
            engine::Log::Warning("voice: no microphone to talk with");
            return false;
        }
        name = devices.front();
    }
    clip_ = engine::Microphone::Start(name, true, tunables::kCaptureRingSeconds, tunables::kSampleRate);
    if (!clip_) {
        failure_ = "The microphone did not open";  // Microphone logged why
        return false;
    }
    failure_.clear();
    if (!encoder_ || !encoder_->Ok()) encoder_ = std::make_unique<Encoder>(bitrate);
    // A kept encoder still remembers the last spurt. The speaker resets its decoder at a spurt's
    // first slot, so both ends start from the same clean state.
    encoder_->Reset();
    recording_ = std::move(name);
    // Reading starts at the present capture position, so nothing already in the ring is sent.
    readPosition_ = engine::Microphone::GetPosition(recording_);
    pending_.clear();
    ++spurt_;
    transmitting_ = true;
    return true;
}

void Recorder::Update() {
    if (!transmitting_) return;
    if (!MayTransmit()) {
        SetTransmit(false);
        return;
    }
    if (!engine::Microphone::IsRecording(recording_)) {
        // Logged first, because SetTransmit(false) clears the device name.
        engine::Log::Warning("voice: the microphone '" + recording_ + "' stopped recording");
        SetTransmit(false);
        failure_ = "The microphone stopped";
        return;
    }
    Pull();
    SendFrames();
}

void Recorder::Pull() {
    const int frames = clip_->Samples();
    const int position = engine::Microphone::GetPosition(recording_);
    // Distance around the ring, kept positive across the wrap: with 1000 frames, read position 900
    // and capture position 100, -800 becomes 200. A full lap between two calls would look like no
    // new samples.
    const int count = ((position - readPosition_) % frames + frames) % frames;
    if (count == 0) return;
    scratch_.resize(static_cast<std::size_t>(count));
    if (clip_->GetData(scratch_, readPosition_))
        pending_.insert(pending_.end(), scratch_.begin(), scratch_.end());
    readPosition_ = position;
}

void Recorder::SendFrames() {
    const std::size_t frame = tunables::kFrameSamples;
    const std::size_t room = net::tunables::kMaxVoiceFrameBytes - kWireHeaderBytes;
    std::size_t used = 0;
    while (pending_.size() - used >= frame) {
        const std::span<const float> pcm(pending_.data() + used, frame);
        // Only counted here and erased once after the loop, since pcm points into pending_. With
        // 960-sample frames, 2500 pending samples give two frames and leave 580.
        used += frame;
        double energy = 0.0;
        for (float s : pcm)
            energy += static_cast<double>(s) * s;
        slotEnergy_[slotCursor_] = energy;
        slotCursor_ = (slotCursor_ + 1) % slotEnergy_.size();
        const std::vector<std::uint8_t> packet = encoder_->Encode(pcm, room);
        // Taken even when encoding fails, so the lost frame leaves a hole in the numbering instead
        // of moving later speech one slot forward.
        const std::uint16_t sequence = sequence_++;
        if (packet.empty()) continue;  // the encoder said why; the receiver conceals the gap
        std::vector<std::uint8_t> wire = EncodeWireFrame(spurt_, sequence, packet);
        const std::size_t bytes = wire.size();
        if (VoiceChannel::Current().Send(std::move(wire))) {
            ++framesSent_;
            bytesSent_ += bytes;
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

float Recorder::Level() const {
    double sum = 0.0;
    for (double e : slotEnergy_)
        sum += e;
    // Divides by the full window, so slots not yet filled count as silence: one slot of level 0.5
    // among five reads about 0.22.
    return static_cast<float>(
        std::sqrt(sum / (static_cast<double>(slotEnergy_.size()) * tunables::kFrameSamples)));
}

void Recorder::OnDisable() {
    SetTransmit(false);
}

void Recorder::OnDestroy() {
    SetTransmit(false);
}

}  // namespace voice
