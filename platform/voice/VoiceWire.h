#pragma once
// The wire format of one voice frame: what the recorder puts in a VoiceData blob and a speaker
// reads back from the VoiceRelay (the room server adds the sender's actor number). Nothing else.
//
//   byte 0      version (kWireVersion); frames of another version are dropped
//   byte 1      talk spurt, counting up (wraps at 256) each time a recorder starts transmitting
//   bytes 2-3   frame sequence within the recorder's life, little-endian (wraps at 65536)
//   bytes 4-    one Opus packet of tunables::kFrameMs of mono speech at tunables::kSampleRate
//
// All numbers are unsigned. A frame is at most net::tunables::kMaxVoiceFrameBytes in all.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace voice {

inline constexpr std::uint8_t kWireVersion = 1;
inline constexpr std::size_t kWireHeaderBytes = 4;

struct WireFrame {
    std::uint8_t spurt = 0;
    std::uint16_t sequence = 0;
    std::span<const std::uint8_t> payload;  // into the bytes given to ParseWireFrame
};

// Header + payload.
inline std::vector<std::uint8_t> EncodeWireFrame(std::uint8_t spurt, std::uint16_t sequence,
                                                 std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    out.reserve(kWireHeaderBytes + payload.size());
    out.push_back(kWireVersion);
    out.push_back(spurt);
    out.push_back(static_cast<std::uint8_t>(sequence & 0xff));
    out.push_back(static_cast<std::uint8_t>(sequence >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Nothing for a frame that is too short, of another version, or without a payload.
inline std::optional<WireFrame> ParseWireFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= kWireHeaderBytes || bytes[0] != kWireVersion) return std::nullopt;
    WireFrame frame;
    frame.spurt = bytes[1];
    frame.sequence = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
    frame.payload = bytes.subspan(kWireHeaderBytes);
    return frame;
}

}  // namespace voice
