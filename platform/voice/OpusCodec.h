#pragma once
// The speech codec: one encoder per recorder, one decoder per speaker, over libopus. Mono,
// tunables::kSampleRate, frames of exactly tunables::kFrameSamples. Not thread-safe; each object
// belongs to one component on its world's main thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace voice {

class Encoder {
public:
    // Speech at `bitrate` bits per second (see tunables for the defaults).
    explicit Encoder(int bitrate);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // False when libopus refused to make the encoder (a line says why).
    bool Ok() const { return encoder_ != nullptr; }
    // Codes one frame (pcm.size() == kFrameSamples, -1..1) into at most maxBytes bytes; the
    // packet, or empty on failure (logged once).
    std::vector<std::uint8_t> Encode(std::span<const float> pcm, std::size_t maxBytes);
    // Forgets the signal so far (a new talk spurt starts clean).
    void Reset();

private:
    OpusEncoder* encoder_ = nullptr;
    bool failureLogged_ = false;
};

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool Ok() const { return decoder_ != nullptr; }
    // Decodes `packet` into out (out.size() == kFrameSamples). With `fromNext`, `packet` is the
    // frame after a lost one and the lost frame is rebuilt from its error-correction data. A
    // packet that does not decode is concealed instead. Returns whether real data was decoded.
    bool Decode(std::span<const std::uint8_t> packet, std::span<float> out, bool fromNext = false);
    // Fills out with a guess that continues the last decoded frames (packet-loss concealment).
    void Conceal(std::span<float> out);
    void Reset();

private:
    OpusDecoder* decoder_ = nullptr;
    bool failureLogged_ = false;
};

}  // namespace voice
