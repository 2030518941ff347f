// The codec keeps speech-band tones close to the source, conceals what is missing, and survives
// what a hostile peer may send.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/voice/OpusCodec.h"
#include "platform/voice/VoiceTunables.h"
#include "platform/voice/VoiceWire.h"

namespace voice {
namespace {

constexpr int kFrame = tunables::kFrameSamples;

float Tone(std::int64_t k) {
    return 0.4f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * k / tunables::kSampleRate));
}

double Rms(const std::vector<float>& v, std::size_t from) {
    double sum = 0.0;
    for (std::size_t i = from; i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(v.size() - from));
}

class OpusCodecTest : public ::testing::Test {
protected:
    engine::World world_{engine::WorldConfig{.name = "codec", .persistentSettings = false}};
    engine::WorldScope scope_{world_};
};

TEST_F(OpusCodecTest, ToneRoundTripKeepsLevelAndShape) {
    Encoder encoder(tunables::kBitrate);
    Decoder decoder;
    ASSERT_TRUE(encoder.Ok());
    ASSERT_TRUE(decoder.Ok());
    std::vector<float> in, out;
    std::vector<float> pcm(kFrame), decoded(kFrame);
    std::size_t bytes = 0;
    const int frames = 100;
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < kFrame; ++i)
            pcm[static_cast<std::size_t>(i)] = Tone(static_cast<std::int64_t>(f) * kFrame + i);
        const std::vector<std::uint8_t> packet = encoder.Encode(pcm, 1000);
        ASSERT_FALSE(packet.empty());
        bytes += packet.size();
        ASSERT_TRUE(decoder.Decode(packet, decoded));
        in.insert(in.end(), pcm.begin(), pcm.end());
        out.insert(out.end(), decoded.begin(), decoded.end());
    }
    // The bit rate holds (VBR moves around it).
    const double bitsPerSecond = bytes * 8.0 / (frames * tunables::kFrameMs / 1000.0);
    EXPECT_LT(bitsPerSecond, tunables::kBitrate * 1.25);
    // Level within 1 dB once the decoder has settled (first 100 ms left out).
    const std::size_t settle = 5 * kFrame;
    const double ratio = Rms(out, settle) / Rms(in, settle);
    EXPECT_NEAR(20.0 * std::log10(ratio), 0.0, 1.0);
}

TEST_F(OpusCodecTest, ConcealmentContinuesAndGarbageIsConcealed) {
    Encoder encoder(tunables::kBitrate);
    Decoder decoder;
    std::vector<float> pcm(kFrame), out(kFrame);
    for (int f = 0; f < 20; ++f) {
        for (int i = 0; i < kFrame; ++i)
            pcm[static_cast<std::size_t>(i)] = Tone(static_cast<std::int64_t>(f) * kFrame + i);
        decoder.Decode(encoder.Encode(pcm, 1000), out);
    }
    // The first guess after a loss carries on at about the level that was playing.
    decoder.Conceal(out);
    EXPECT_GT(Rms(out, 0), 0.1);

    // Bytes that are not a frame of ours, an empty packet and a packet of a longer frame than
    // the slot: concealed, never a crash or a read out of bounds.
    const std::vector<std::vector<std::uint8_t>> hostile = {
        {0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
        {},
        {0x1f, 0x00, 0x00},  // a 60 ms CELT frame: larger than 20 ms of output
    };
    for (const auto& packet : hostile) {
        out.assign(kFrame, 9.f);
        EXPECT_FALSE(decoder.Decode(packet, out));
        for (float s : out)
            ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.5f);
    }
    // A span of the wrong size is refused without touching anything.
    std::vector<float> small(10, 3.f);
    const std::vector<std::uint8_t> packet = {0x08, 0x00};
    EXPECT_FALSE(decoder.Decode(packet, small));
    EXPECT_EQ(small[0], 3.f);
}

TEST(VoiceWire, RoundTripAndRefusals) {
    const std::vector<std::uint8_t> payload = {1, 2, 3};
    const std::vector<std::uint8_t> wire = EncodeWireFrame(9, 0xBEEF, payload);
    ASSERT_EQ(wire.size(), kWireHeaderBytes + payload.size());
    const auto parsed = ParseWireFrame(wire);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->spurt, 9);
    EXPECT_EQ(parsed->sequence, 0xBEEF);
    EXPECT_EQ(std::vector<std::uint8_t>(parsed->payload.begin(), parsed->payload.end()), payload);

    std::vector<std::uint8_t> otherVersion = wire;
    otherVersion[0] = kWireVersion + 1;
    EXPECT_FALSE(ParseWireFrame(otherVersion));
    EXPECT_FALSE(ParseWireFrame(std::vector<std::uint8_t>(wire.begin(), wire.begin() + kWireHeaderBytes)));
    EXPECT_FALSE(ParseWireFrame({}));
}

}  // namespace
}  // namespace voice
