#pragma once
// The binary form of values: little-endian, one tag byte per value, lengths and counts as
// 32-bit prefixes (protocol/README.md has the byte layout). Decoding treats its input as hostile:
// every read is bounds-checked, every length is capped before anything is allocated, and a
// failure is an error code, never a crash or an exception.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Tunables.h"
#include "platform/net/protocol/Value.h"

namespace net {

enum class CodecError : std::uint8_t {
    None = 0,
    Truncated,        // the input ended inside a value
    TrailingBytes,    // bytes left after a whole message
    UnknownTag,       // a value tag outside ValueType
    InvalidBool,      // a bool byte other than 0 or 1
    StringTooLong,    // a string over maxStringBytes (or over its field's cap)
    KeyTooLong,       // a table key over maxKeyBytes
    InvalidUtf8,      // a string or key that is not well-formed UTF-8
    DuplicateKey,     // a table that names one key twice
    TooManyItems,     // an array or table over maxItems
    TooDeep,          // arrays and tables nested over maxDepth
    MessageTooLarge,  // a whole message over maxMessageBytes, or a writer over its cap
    NonFinite,        // NaN or infinity where requireFinite is set
    UnknownMessage,   // a message kind this build does not know
};

// A short name for logs ("truncated", "too-deep", ...).
const char* CodecErrorName(CodecError error);

// What a decoder accepts. The encoder checks the same limits, so that whatever encodes under a
// set of limits also decodes under it. Defaults come from Tunables.h.
struct DecodeLimits {
    std::uint32_t maxStringBytes = tunables::kMaxStringBytes;  // bytes of one string
    std::uint32_t maxKeyBytes = tunables::kMaxKeyBytes;        // bytes of one table key (at most 255)
    std::uint32_t maxItems = tunables::kMaxItems;              // elements of one array or table
    std::uint32_t maxDepth = tunables::kMaxDepth;  // arrays/tables nested in one another (<= kDepthCeiling)
    std::uint32_t maxMessageBytes = tunables::kMaxMessageBytes;  // bytes of one whole message
    bool requireFinite = true;  // refuse NaN and infinities in floats, doubles, vectors and rotations
};

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Appends little-endian fields to a byte vector it owns. A writer has a size cap; a write that
// would pass it is dropped whole and marks the writer as overflowed, so that a caller can encode
// freely and check once at the end.
class ByteWriter {
public:
    explicit ByteWriter(std::size_t maxBytes = std::numeric_limits<std::size_t>::max())
        : maxBytes_(maxBytes) {}

    void WriteU8(std::uint8_t v);
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteU64(std::uint64_t v);
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
    void WriteF32(float v);   // IEEE-754 binary32 bits
    void WriteF64(double v);  // IEEE-754 binary64 bits
    void WriteBytes(std::span<const std::uint8_t> bytes);
    void WriteBytes(std::string_view bytes);

    bool Overflowed() const { return overflowed_; }
    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Hands over the bytes; the writer is empty (and not overflowed) afterwards.
    std::vector<std::uint8_t> Take();

private:
    bool Reserve(std::size_t count);

    std::vector<std::uint8_t> bytes_;
    std::size_t maxBytes_;
    bool overflowed_ = false;
};

// Reads little-endian fields from bytes it does not own (they must outlive the reader). Every
// read checks the remaining length first; a failed read returns false and leaves the position
// and the output unchanged.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ReadU8(std::uint8_t& out);
    bool ReadU16(std::uint16_t& out);
    bool ReadU32(std::uint32_t& out);
    bool ReadU64(std::uint64_t& out);
    bool ReadI32(std::int32_t& out);
    bool ReadI64(std::int64_t& out);
    bool ReadF32(float& out);
    bool ReadF64(double& out);
    // A view of the next `count` bytes, valid as long as the underlying bytes.
    bool ReadBytes(std::size_t count, std::span<const std::uint8_t>& out);

    std::size_t Offset() const { return offset_; }
    std::size_t Remaining() const { return bytes_.size() - offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// Appends `value` (tag and payload) to `writer`. Fails with the limit it breaks (a string, key,
// count or depth over `limits`, a non-finite number when requireFinite is set, invalid UTF-8) or
// with MessageTooLarge when the writer's cap is reached; on failure the writer holds a partial
// encoding and should be discarded.
CodecError EncodeValue(ByteWriter& writer, const Value& value, const DecodeLimits& limits = {});

// Reads one value from `reader` into `out`. On failure `out` is left null and the reader's
// position is unspecified. Allocation is bounded by the input's length: no count is trusted
// before the bytes it claims are known to be there.
CodecError DecodeValue(ByteReader& reader, Value& out, const DecodeLimits& limits = {});

// A value as a message of its own: at most maxMessageBytes, nothing after it.
CodecError EncodeValueMessage(const Value& value, std::vector<std::uint8_t>& out,
                              const DecodeLimits& limits = {});
CodecError DecodeValueMessage(std::span<const std::uint8_t> bytes, Value& out,
                              const DecodeLimits& limits = {});

// A length-prefixed UTF-8 string without a tag (u32 length, bytes), as message fields carry it.
// `cap` further restricts limits.maxStringBytes for that field.
CodecError EncodeString(ByteWriter& writer, std::string_view text, std::uint32_t cap,
                        const DecodeLimits& limits);
CodecError DecodeString(ByteReader& reader, std::string& out, std::uint32_t cap, const DecodeLimits& limits);

}  // namespace net
