// Fuzz target for the network decoders: every input goes through the value decoder (with the
// default limits and with lax ones) and the message decoder. Besides crashes and sanitizer
// reports, it checks that whatever decodes re-encodes to the same bytes and decodes to the same
// value, so that a decoder that accepts something the encoder cannot reproduce is caught too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/net/protocol/Codec.h"
#include "platform/net/protocol/MessageCodec.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "decode_fuzz: %s\n", what);
    std::abort();
}

void CheckValue(std::span<const std::uint8_t> bytes, const net::DecodeLimits& limits) {
    net::Value value;
    if (net::DecodeValueMessage(bytes, value, limits) != net::CodecError::None) return;
    std::vector<std::uint8_t> again;
    if (net::EncodeValueMessage(value, again, limits) != net::CodecError::None)
        Fail("decoded value does not encode");
    // Float bits are kept exactly, so the encoding is canonical: one value, one byte string.
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) Fail("re-encoding differs");
    net::Value twice;
    if (net::DecodeValueMessage(again, twice, limits) != net::CodecError::None)
        Fail("re-encoding does not decode");
    if (!(twice == value)) Fail("re-decoded value differs");
}

void CheckMessage(std::span<const std::uint8_t> bytes) {
    net::msg::Message message;
    if (net::msg::DecodeMessage(bytes, message) != net::CodecError::None) return;
    std::vector<std::uint8_t> again;
    if (net::msg::EncodeMessage(message, again) != net::CodecError::None)
        Fail("decoded message does not encode");
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()))
        Fail("message re-encoding differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckValue(bytes, net::DecodeLimits{});
    net::DecodeLimits lax;
    lax.requireFinite = false;
    lax.maxDepth = net::tunables::kDepthCeiling;
    lax.maxKeyBytes = 255;
    CheckValue(bytes, lax);
    CheckMessage(bytes);
    return 0;
}
