/*
 * Packs one view's state into bytes and unpacks it on the other side. Each write has a matching
 * read, and the bytes carry no names or lengths for the compact forms, so both sides must make the
 * same calls in the same order. A failure latches in the reader, and every later read then returns
 * false.
 */
#include "platform/net/view/StateStream.h"

#include <algorithm>
#include <cmath>

namespace net {

bool StreamWriter::SendNext(const Value& value) {
    if (Failed()) return false;
    // A value that does not encode marks the whole stream failed, so later calls return false
    // before they encode.
    if (EncodeValue(writer_, value) != CodecError::None) failed_ = true;
    return !Failed();
}

void StreamWriter::WritePosition(const engine::Vector3& position) {
    for (float v : {position.x, position.y, position.z}) {
        // NaN and infinity become 0, as lround has no usable result for them. The clamp keeps the
        // result within 8388607, the largest signed 24-bit integer.
        const float clamped =
            std::isfinite(v) ? std::clamp(v, -kPositionRangeMetres, kPositionRangeMetres) : 0.f;
        const auto q = static_cast<std::int32_t>(std::lround(clamped / kPositionStepMetres));
        // Keeps the low 24 bits in two's complement, sent low byte first: 1.5 m is 1500, or
        // 0x0005dc, sent as dc 05 00.
        const auto bits = static_cast<std::uint32_t>(q) & 0xffffffu;
        writer_.WriteU8(static_cast<std::uint8_t>(bits));
        writer_.WriteU8(static_cast<std::uint8_t>(bits >> 8));
        writer_.WriteU8(static_cast<std::uint8_t>(bits >> 16));
    }
}

void StreamWriter::WriteRotation(const engine::Quaternion& rotation) {
    float c[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    // The negated test catches a NaN length as well as zero; such input is sent as the identity
    // rotation.
    if (!(length > 0.f) || !std::isfinite(length)) {
        c[0] = c[1] = c[2] = 0.f;
        c[3] = 1.f;
    } else {
        for (float& v : c)
            v /= length;
    }
    int largest = 0;
    for (int i = 1; i < 4; ++i) {
        if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
    }
    // q and -q are the same rotation: make the dropped component positive.
    const float sign = c[largest] < 0.f ? -1.f : 1.f;
    std::uint32_t bits = static_cast<std::uint32_t>(largest);
    int shift = 2;
    constexpr float kRange = 0.70710678f;  // the other three are within +-1/sqrt(2)
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        const float unit = std::clamp(c[i] * sign / kRange, -1.f, 1.f);
        // Maps -1..1 to 0..1023. Zero lands on 512, so it reads back as about 0.0007, not exactly
        // 0.
        const auto q = static_cast<std::uint32_t>(std::lround((unit + 1.f) * 511.5f));
        bits |= (q & 0x3ffu) << shift;
        shift += 10;
    }
    writer_.WriteU32(bits);
}

bool StreamReader::ReceiveNext(Value& out) {
    if (failed_) return false;
    if (reader_.AtEnd() || DecodeValue(reader_, out) != CodecError::None) failed_ = true;
    return !failed_;
}

bool StreamReader::ReadPosition(engine::Vector3& out) {
    if (failed_) return false;
    float v[3];
    for (float& axis : v) {
        std::uint8_t b0, b1, b2;
        if (!reader_.ReadU8(b0) || !reader_.ReadU8(b1) || !reader_.ReadU8(b2)) {
            failed_ = true;
            return false;
        }
        std::uint32_t bits = b0 | (b1 << 8) | (static_cast<std::uint32_t>(b2) << 16);
        // For example 0xffffff becomes -1, which is -0.001 m.
        if (bits & 0x800000u) bits |= 0xff000000u;  // sign-extend the 24 bits
        axis = static_cast<float>(static_cast<std::int32_t>(bits)) * kPositionStepMetres;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool StreamReader::ReadRotation(engine::Quaternion& out) {
    std::uint32_t bits;
    if (failed_ || !reader_.ReadU32(bits)) {
        failed_ = true;
        return false;
    }
    const int largest = static_cast<int>(bits & 3u);
    float c[4];
    float sum = 0.f;
    int shift = 2;
    constexpr float kRange = 0.70710678f;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        const float unit = static_cast<float>((bits >> shift) & 0x3ffu) / 511.5f - 1.f;
        c[i] = unit * kRange;
        sum += c[i] * c[i];
        shift += 10;
    }
    // The squares of a unit quaternion add up to 1, which gives back the dropped component; max
    // keeps the root's argument from going negative.
    c[largest] = std::sqrt(std::max(0.f, 1.f - sum));
    // Three components a writer never makes (their squares over 1) would give a quaternion that
    // is not a rotation: scaled back to unit length, whatever a peer sent.
    if (sum > 1.f) {
        // With all three codes at 1023, sum is about 1.5 and each component ends near 0.577.
        const float norm = std::sqrt(sum);
        for (float& component : c)
            component /= norm;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace net
