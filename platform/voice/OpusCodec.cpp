/*
 * Wraps libopus so that one fixed-length mono frame becomes one packet and back. A constructor
 * that fails leaves a null pointer that later calls check, so a codec that did not start gives
 * empty packets when encoding and silence when decoding. Both directions carry signal state from
 * frame to frame, so frames have to go through in stream order, with Reset called at a break.
 * Decode falls back on Conceal, so a buffer of the right size is filled even when the packet is
 * bad.
 */
#include "platform/voice/OpusCodec.h"

#include <opus.h>

#include <algorithm>
#include <string>

#include "platform/engine/system/Log.h"
#include "platform/voice/VoiceTunables.h"

namespace voice {
namespace {

std::string OpusError(int code) {
    const char* text = opus_strerror(code);
    return text ? text : "unknown error";
}

}  // namespace

Encoder::Encoder(int bitrate) {
    int error = OPUS_OK;
    encoder_ = opus_encoder_create(tunables::kSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK || !encoder_) {
        engine::Log::Error("voice: the speech encoder could not start: " + OpusError(error));
        encoder_ = nullptr;
        return;
    }
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(bitrate));
    opus_encoder_ctl(encoder_, OPUS_SET_VBR(1));
    opus_encoder_ctl(encoder_, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    opus_encoder_ctl(encoder_, OPUS_SET_COMPLEXITY(tunables::kComplexity));
    // Makes later packets carry a coarse copy of the frame before them, which Decode reads with
    // fromNext. libopus spends bits on it only when the expected loss set below is above zero.
    opus_encoder_ctl(encoder_, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(encoder_, OPUS_SET_PACKET_LOSS_PERC(tunables::kExpectedLossPercent));
}

Encoder::~Encoder() {
    if (encoder_) opus_encoder_destroy(encoder_);
}

std::vector<std::uint8_t> Encoder::Encode(std::span<const float> pcm, std::size_t maxBytes) {
    std::vector<std::uint8_t> out;
    if (!encoder_ || pcm.size() != static_cast<std::size_t>(tunables::kFrameSamples) || maxBytes == 0)
        return out;
    // A maxBytes of 200 makes libopus fit the packet into 200 bytes; 4000 is cut to 1275.
    out.resize(std::min<std::size_t>(maxBytes, 1275));  // the largest Opus packet of one frame
    const opus_int32 bytes = opus_encode_float(encoder_, pcm.data(), tunables::kFrameSamples, out.data(),
                                               static_cast<opus_int32>(out.size()));
    if (bytes < 0) {
        if (!failureLogged_) engine::Log::Error("voice: a speech frame did not encode: " + OpusError(bytes));
        // Reset leaves this flag alone, so one encoder logs a single failure in its whole life.
        failureLogged_ = true;
        out.clear();
        return out;
    }
    out.resize(static_cast<std::size_t>(bytes));
    return out;
}

void Encoder::Reset() {
    if (encoder_) opus_encoder_ctl(encoder_, OPUS_RESET_STATE);
}

Decoder::Decoder() {
    int error = OPUS_OK;
    decoder_ = opus_decoder_create(tunables::kSampleRate, 1, &error);
    if (error != OPUS_OK || !decoder_) {
        engine::Log::Error("voice: the speech decoder could not start: " + OpusError(error));
        decoder_ = nullptr;
    }
}

Decoder::~Decoder() {
    if (decoder_) opus_decoder_destroy(decoder_);
}

bool Decoder::Decode(std::span<const std::uint8_t> packet, std::span<float> out, bool fromNext) {
    if (out.size() != static_cast<std::size_t>(tunables::kFrameSamples)) return false;
    if (!decoder_ || packet.empty()) {
        Conceal(out);
        return false;
    }
    const int samples = opus_decode_float(decoder_, packet.data(), static_cast<opus_int32>(packet.size()),
                                          out.data(), tunables::kFrameSamples, fromNext ? 1 : 0);
    // A valid but shorter packet gives a smaller positive count and is concealed without a log
    // line; only negative codes are errors.
    if (samples != tunables::kFrameSamples) {
        // A packet of another frame length, or not Opus at all: a peer's fault, not ours.
        if (samples < 0 && !failureLogged_)
            engine::Log::Warning("voice: a received frame did not decode: " + OpusError(samples));
        failureLogged_ = failureLogged_ || samples < 0;
        Conceal(out);
        return false;
    }
    return true;
}

void Decoder::Conceal(std::span<float> out) {
    if (out.size() != static_cast<std::size_t>(tunables::kFrameSamples)) return;
    // A null packet of length 0 is how libopus is asked for concealment.
    if (!decoder_ || opus_decode_float(decoder_, nullptr, 0, out.data(), tunables::kFrameSamples, 0) !=
                         tunables::kFrameSamples)
        std::fill(out.begin(), out.end(), 0.f);
}

void Decoder::Reset() {
    if (decoder_) opus_decoder_ctl(decoder_, OPUS_RESET_STATE);
}

}  // namespace voice
