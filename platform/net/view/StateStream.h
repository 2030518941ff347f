#pragma once
// The state stream of one view for one send tick: the owner's observed components write values
// in a fixed order, the remote copies read them back in the same order. Values travel tagged
// (Codec.h, with its bounds and finiteness checks); transforms have compact quantized forms.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/Tunables.h"
#include "platform/net/protocol/Codec.h"

namespace net {

// Positions travel as three signed 24-bit integers of millimetres: +-8388 m at 1 mm.
inline constexpr float kPositionStepMetres = 0.001f;
inline constexpr float kPositionRangeMetres = 8388.607f;

class StreamWriter {
public:
    StreamWriter() : writer_(tunables::kMaxStreamPayloadBytes) {}

    // Appends a tagged value; false (and nothing written that counts) when it does not encode.
    bool SendNext(const Value& value);
    // 9 bytes; components are clamped to +-kPositionRangeMetres.
    void WritePosition(const engine::Vector3& position);
    // 4 bytes: the three smallest components at 10 bits and the index of the largest.
    void WriteRotation(const engine::Quaternion& rotation);

    bool Failed() const { return failed_ || writer_.Overflowed(); }
    bool Empty() const { return writer_.Size() == 0; }
    std::vector<std::uint8_t> Take() { return writer_.Take(); }

private:
    ByteWriter writer_;
    bool failed_ = false;
};

class StreamReader {
public:
    explicit StreamReader(std::span<const std::uint8_t> bytes) : reader_(bytes) {}

    // The next tagged value; false when the stream is exhausted or malformed (the reader then
    // fails for good, so a component reading past a short stream gets defaults, not garbage).
    bool ReceiveNext(Value& out);
    bool ReadPosition(engine::Vector3& out);
    bool ReadRotation(engine::Quaternion& out);

    bool Failed() const { return failed_; }
    bool AtEnd() const { return reader_.AtEnd(); }
    std::size_t Offset() const { return reader_.Offset(); }
    std::size_t Remaining() const { return reader_.Remaining(); }

private:
    ByteReader reader_;
    bool failed_ = false;
};

}  // namespace net
