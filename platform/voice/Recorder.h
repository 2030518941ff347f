#pragma once
// Recorder: the talking side of a voice object. While its transmit switch is on it records the
// microphone (the engine's capture; on the silent backend its test signal), codes every 20 ms
// of it and sends the frames on the room service's voice channel. The microphone is open only
// while transmitting. Only the peer that controls the object's NetworkView may transmit (an
// object without a view counts as local); the switch stays off for anyone else, and goes off by
// itself when control moves away. Disabling or destroying the recorder switches it off.
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/voice/OpusCodec.h"
#include "platform/voice/VoiceTunables.h"

namespace engine {
class AudioClip;
}

namespace voice {

class Recorder : public engine::Component {
public:
    Recorder();
    ~Recorder() override;

    // The capture device; empty: the first one.
    std::string device;
    // Bits per second of the coded speech; read when transmitting starts.
    int bitrate = tunables::kBitrate;

    // Switches transmitting on or off; returns whether it transmits now. On fails (stays off)
    // where this peer does not control the object, while the recorder is disabled, or when the
    // microphone does not open (a line says which).
    bool SetTransmit(bool on);
    bool IsTransmitting() const { return transmitting_; }
    // Whether this peer may transmit from this object.
    bool MayTransmit() const;
    // Why the last switch-on failed or transmitting stopped by itself, in words for the player
    // ("No microphone to talk with", ...); empty once transmitting works.
    const std::string& Failure() const { return failure_; }
    // The device being recorded while transmitting (the first device when `device` is empty).
    const std::string& RecordingDevice() const { return recording_; }

    // RMS level (0..1) of the last kLevelWindowSeconds of what was sent.
    float Level() const;
    std::uint64_t FramesSent() const { return framesSent_; }
    // Wire bytes (header and payload) of the frames sent.
    std::uint64_t BytesSent() const { return bytesSent_; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Pull();
    void SendFrames();

    std::unique_ptr<Encoder> encoder_;
    std::shared_ptr<engine::AudioClip> clip_;
    std::string recording_;
    std::string failure_;
    std::vector<float> pending_;
    std::vector<float> scratch_;
    int readPosition_ = 0;
    bool transmitting_ = false;
    std::uint8_t spurt_ = 0;
    std::uint16_t sequence_ = 0;
    std::uint64_t framesSent_ = 0;
    std::uint64_t bytesSent_ = 0;
    static constexpr std::size_t kLevelSlots =
        static_cast<std::size_t>(tunables::kLevelWindowSeconds * 1000.f) / tunables::kFrameMs;
    std::array<double, kLevelSlots> slotEnergy_{};
    std::size_t slotCursor_ = 0;
};

}  // namespace voice
