/*
 * Turns dynamically typed values into a compact little-endian binary form and back. Encoding walks
 * a value depth first, writing a type byte before each payload into a size-capped writer; decoding
 * reads the same layout and checks each length or count before using it. Both directions apply the
 * same limits on depth, items, strings, keys and finite numbers, so both sides need matching
 * limits to accept the same data. The first error ends the walk and is passed up unchanged. The
 * message functions at the end add what applies to a whole buffer: its size cap and, on decoding,
 * that nothing is left over.
 */
#include "platform/net/protocol/Codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace net {

// The switch has no default, so a compiler can point out an enumerator that lacks a name; a number
// outside the enum gets "?". The names are string literals, so callers may keep the pointer.
const char* CodecErrorName(CodecError error) {
    switch (error) {
        case CodecError::None:
            return "none";
        case CodecError::Truncated:
            return "truncated";
        case CodecError::TrailingBytes:
            return "trailing-bytes";
        case CodecError::UnknownTag:
            return "unknown-tag";
        case CodecError::InvalidBool:
            return "invalid-bool";
        case CodecError::StringTooLong:
            return "string-too-long";
        case CodecError::KeyTooLong:
            return "key-too-long";
        case CodecError::InvalidUtf8:
            return "invalid-utf8";
        case CodecError::DuplicateKey:
            return "duplicate-key";
        case CodecError::TooManyItems:
            return "too-many-items";
        case CodecError::TooDeep:
            return "too-deep";
        case CodecError::MessageTooLarge:
            return "message-too-large";
        case CodecError::NonFinite:
            return "non-finite";
        case CodecError::UnknownMessage:
            return "unknown-message";
    }
    return "?";
}

// Strict check that works one code point at a time: the lead byte gives the length and top bits,
// and each continuation byte adds six bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC. Empty
// text passes, and so does a zero byte, so accepted text may contain embedded NULs.
bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t length;
        std::uint32_t code;
        // Leads C0 and C1 are left out because they could only spell codes below 0x80, which is
        // why the overlong test further down needs no two-byte case.
        if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
            code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;  // a continuation byte first, an overlong two-byte lead, or past U+10FFFF
        }
        // Must come before the continuation loop, which reads p[1] to p[length - 1] without
        // looking at the end again.
        if (static_cast<std::size_t>(end - p) < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        // The shortest form is the only one accepted: E0 80 80 assembles to 0, below the
        // three-byte minimum of 0x800, and is refused.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000)) return false;  // overlong
        if (code >= 0xd800 && code <= 0xdfff) return false;                                  // surrogate
        // Lead F4 alone does not keep the code in range: F4 90 80 80 assembles to 0x110000.
        if (code > 0x10ffff) return false;
        p += length;
    }
    return true;
}

// --- ByteWriter ---

bool ByteWriter::Reserve(std::size_t count) {
    // Comparing with the room left, instead of adding count to the size, cannot overflow; the
    // subtraction cannot wrap because no write gets past this test. The flag is sticky: with 2
    // bytes left, a refused 4-byte write also blocks a later 1-byte write that would have fitted,
    // so the output never has a gap in the middle.
    if (overflowed_ || count > maxBytes_ - bytes_.size()) {
        overflowed_ = true;
        return false;
    }
    return true;
}

void ByteWriter::WriteU8(std::uint8_t v) {
    if (Reserve(1)) bytes_.push_back(v);
}

// Room for the whole number is claimed first, so it is written completely or not at all. The low
// byte goes first: 0x1234 becomes 34 12.
void ByteWriter::WriteU16(std::uint16_t v) {
    if (!Reserve(2)) return;
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::WriteU32(std::uint32_t v) {
    if (!Reserve(4)) return;
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
}

void ByteWriter::WriteU64(std::uint64_t v) {
    if (!Reserve(8)) return;
    for (int shift = 0; shift < 64; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Sends the exact bit pattern, so negative zero and NaN survive. Refusing non-finite numbers is
// left to the value encoder.
void ByteWriter::WriteF32(float v) {
    WriteU32(std::bit_cast<std::uint32_t>(v));
}

void ByteWriter::WriteF64(double v) {
    WriteU64(std::bit_cast<std::uint64_t>(v));
}

// Writes no length of its own; a caller that needs the reader to find the end must write the
// length first.
void ByteWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    if (Reserve(bytes.size())) bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::WriteBytes(std::string_view bytes) {
    WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Hands over the buffer and leaves the writer empty and usable again under the same cap. It also
// clears the overflow flag, so check Overflowed() before calling this: after an overflow the
// returned bytes are only the part that fitted.
std::vector<std::uint8_t> ByteWriter::Take() {
    std::vector<std::uint8_t> out = std::move(bytes_);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    bytes_.clear();
    overflowed_ = false;
    return out;
}

// --- ByteReader ---

namespace {
// Builds the number byte by byte, so neither the alignment of the input nor the byte order of the
// machine matters. The caller must have checked that sizeof(T) bytes are there.
template <class T>
T LoadLittleEndian(const std::uint8_t* p) {
    T v = 0;
    // The inner cast widens the byte before the shift; without it a 64-bit load would shift an int
    // by 32 or more, which is undefined.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
    return v;
}
}  // namespace

// Like the other fixed-size reads, a failure changes neither the output nor the position.
bool ByteReader::ReadU8(std::uint8_t& out) {
    if (Remaining() < 1) return false;
    out = bytes_[offset_++];
    return true;
}

bool ByteReader::ReadU16(std::uint16_t& out) {
    if (Remaining() < 2) return false;
    out = LoadLittleEndian<std::uint16_t>(bytes_.data() + offset_);
    offset_ += 2;
    return true;
}

bool ByteReader::ReadU32(std::uint32_t& out) {
    if (Remaining() < 4) return false;
    out = LoadLittleEndian<std::uint32_t>(bytes_.data() + offset_);
    offset_ += 4;
    return true;
}

bool ByteReader::ReadU64(std::uint64_t& out) {
    if (Remaining() < 8) return false;
    out = LoadLittleEndian<std::uint64_t>(bytes_.data() + offset_);
    offset_ += 8;
    return true;
}

// The conversion keeps the bit pattern as two's complement: FF FF FF FF reads as -1.
bool ByteReader::ReadI32(std::int32_t& out) {
    std::uint32_t v;
    if (!ReadU32(v)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool ByteReader::ReadI64(std::int64_t& out) {
    std::uint64_t v;
    if (!ReadU64(v)) return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

bool ByteReader::ReadF32(float& out) {
    std::uint32_t v;
    if (!ReadU32(v)) return false;
    out = std::bit_cast<float>(v);
    return true;
}

bool ByteReader::ReadF64(double& out) {
    std::uint64_t v;
    if (!ReadU64(v)) return false;
    out = std::bit_cast<double>(v);
    return true;
}

// Returns a view into the input, not a copy, so it is valid only as long as the underlying buffer.
// Comparing count with what remains avoids an addition that a huge count could overflow.
bool ByteReader::ReadBytes(std::size_t count, std::span<const std::uint8_t>& out) {
    if (Remaining() < count) return false;
    out = bytes_.subspan(offset_, count);
    offset_ += count;
    return true;
}

// --- Values ---

namespace {

// Encoding and decoding recurse once per container level, so the fixed ceiling bounds stack use
// even when the configured limit is higher.
std::uint32_t EffectiveDepth(const DecodeLimits& limits) {
    return std::min(limits.maxDepth, tunables::kDepthCeiling);
}

// A key's length travels in one byte, so a configured limit of 1000 still means 255.
std::uint32_t EffectiveKeyBytes(const DecodeLimits& limits) {
    return std::min<std::uint32_t>(limits.maxKeyBytes, 255);
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

template <class F>
bool Finite(std::initializer_list<F> values) {
    return std::all_of(values.begin(), values.end(), [](F v) { return std::isfinite(v); });
}

// Writes one value and everything nested in it. It holds references only, so the writer and the
// limits must outlive it.
class Encoder {
public:
    Encoder(ByteWriter& writer, const DecodeLimits& limits) : w_(writer), limits_(limits) {}

    // depth counts the containers around this value, 0 at the top. On an error the bytes written
    // so far, including this value's type byte, stay in the writer, so the caller must discard
    // them. Each dereference of TryGet relies on the type that Type() has just reported.
    CodecError Encode(const Value& value, std::uint32_t depth) {
        const ValueType type = value.Type();
        w_.WriteU8(static_cast<std::uint8_t>(type));
        switch (type) {
            case ValueType::Null:
                break;
            case ValueType::Bool:
                w_.WriteU8(*value.TryGet<bool>() ? 1 : 0);
                break;
            case ValueType::Byte:
                w_.WriteU8(*value.TryGet<std::uint8_t>());
                break;
            case ValueType::Int32:
                w_.WriteI32(*value.TryGet<std::int32_t>());
                break;
            case ValueType::Int64:
                w_.WriteI64(*value.TryGet<std::int64_t>());
                break;
            case ValueType::Float: {
                const float v = *value.TryGet<float>();
                if (limits_.requireFinite && !std::isfinite(v)) return CodecError::NonFinite;
                w_.WriteF32(v);
                break;
            }
            case ValueType::Double: {
                const double v = *value.TryGet<double>();
                if (limits_.requireFinite && !std::isfinite(v)) return CodecError::NonFinite;
                w_.WriteF64(v);
                break;
            }
            case ValueType::String: {
                const CodecError error =
                    EncodeString(w_, *value.TryGet<std::string>(), limits_.maxStringBytes, limits_);
                if (error != CodecError::None) return error;
                break;
            }
            case ValueType::Vector3: {
                const engine::Vector3& v = *value.TryGet<engine::Vector3>();
                if (limits_.requireFinite && !Finite({v.x, v.y, v.z})) return CodecError::NonFinite;
                w_.WriteF32(v.x);
                w_.WriteF32(v.y);
                w_.WriteF32(v.z);
                break;
            }
            case ValueType::Quaternion: {
                const engine::Quaternion& q = *value.TryGet<engine::Quaternion>();
                if (limits_.requireFinite && !Finite({q.x, q.y, q.z, q.w})) return CodecError::NonFinite;
                w_.WriteF32(q.x);
                w_.WriteF32(q.y);
                w_.WriteF32(q.z);
                w_.WriteF32(q.w);
                break;
            }
            case ValueType::Player:
                // The number is sent as it is; whether such an actor exists is not checked here or
                // when decoding.
                w_.WriteI32(value.TryGet<PlayerRef>()->actorNumber);
                break;
            case ValueType::Array: {
                const Array& items = *value.TryGet<Array>();
                // With a limit of 2, containers may sit at depth 0 and 1 and plain values at depth
                // 2; a container at depth 2 is refused even if it is empty.
                if (depth >= EffectiveDepth(limits_)) return CodecError::TooDeep;
                // The limit applies to each container separately, not to the total across a nested
                // value.
                if (items.size() > limits_.maxItems) return CodecError::TooManyItems;
                w_.WriteU32(static_cast<std::uint32_t>(items.size()));
                for (const Value& item : items) {
                    const CodecError error = Encode(item, depth + 1);
                    if (error != CodecError::None) return error;
                }
                break;
            }
            case ValueType::Table: {
                const Table& table = *value.TryGet<Table>();
                if (depth >= EffectiveDepth(limits_)) return CodecError::TooDeep;
                if (table.Size() > limits_.maxItems) return CodecError::TooManyItems;
                w_.WriteU32(static_cast<std::uint32_t>(table.Size()));
                for (const Table::Entry& entry : table) {
                    // This test is what makes the narrowing to one length byte below lossless.
                    // Sizes are in bytes, not characters.
                    if (entry.key.size() > EffectiveKeyBytes(limits_)) return CodecError::KeyTooLong;
                    if (!IsValidUtf8(entry.key)) return CodecError::InvalidUtf8;
                    w_.WriteU8(static_cast<std::uint8_t>(entry.key.size()));
                    w_.WriteBytes(entry.key);
                    const CodecError error = Encode(entry.value, depth + 1);
                    if (error != CodecError::None) return error;
                }
                break;
            }
        }
        // The writes above report nothing themselves, so overflow is picked up here once per
        // value. As nested values return through here too, a container stops at the first element
        // that no longer fits.
        return w_.Overflowed() ? CodecError::MessageTooLarge : CodecError::None;
    }

private:
    ByteWriter& w_;
    const DecodeLimits& limits_;
};

// Reads back what Encoder writes, case by case. The two must change together, or one side will
// misread every byte after the difference.
class Decoder {
public:
    Decoder(ByteReader& reader, const DecodeLimits& limits) : r_(reader), limits_(limits) {}

    // out is assigned only once this value has been read and checked, so an error leaves it as it
    // was. The reader is not rewound, however, and may stand in the middle of the value.
    CodecError Decode(Value& out, std::uint32_t depth) {
        std::uint8_t tag;
        if (!r_.ReadU8(tag)) return CodecError::Truncated;
        switch (static_cast<ValueType>(tag)) {
            case ValueType::Null:
                out = Value();
                return CodecError::None;
            case ValueType::Bool: {
                std::uint8_t v;
                if (!r_.ReadU8(v)) return CodecError::Truncated;
                // Accepting only 0 and 1 gives each bool a single encoding.
                if (v > 1) return CodecError::InvalidBool;
                out = Value(v == 1);
                return CodecError::None;
            }
            case ValueType::Byte: {
                std::uint8_t v;
                if (!r_.ReadU8(v)) return CodecError::Truncated;
                out = Value(v);
                return CodecError::None;
            }
            case ValueType::Int32: {
                std::int32_t v;
                if (!r_.ReadI32(v)) return CodecError::Truncated;
                out = Value(v);
                return CodecError::None;
            }
            case ValueType::Int64: {
                std::int64_t v;
                if (!r_.ReadI64(v)) return CodecError::Truncated;
                out = Value(v);
                return CodecError::None;
            }
            case ValueType::Float: {
                float v;
                if (!r_.ReadF32(v)) return CodecError::Truncated;
                if (limits_.requireFinite && !std::isfinite(v)) return CodecError::NonFinite;
                out = Value(v);
                return CodecError::None;
            }
            case ValueType::Double: {
                double v;
                if (!r_.ReadF64(v)) return CodecError::Truncated;
                if (limits_.requireFinite && !std::isfinite(v)) return CodecError::NonFinite;
                out = Value(v);
                return CodecError::None;
            }
            case ValueType::String: {
                std::string text;
                const CodecError error = DecodeString(r_, text, limits_.maxStringBytes, limits_);
                if (error != CodecError::None) return error;
                out = Value(std::move(text));
                return CodecError::None;
            }
            case ValueType::Vector3: {
                engine::Vector3 v;
                if (!r_.ReadF32(v.x) || !r_.ReadF32(v.y) || !r_.ReadF32(v.z)) return CodecError::Truncated;
                if (limits_.requireFinite && !Finite({v.x, v.y, v.z})) return CodecError::NonFinite;
                out = Value(v);
                return CodecError::None;
            }
            case ValueType::Quaternion: {
                engine::Quaternion q;
                if (!r_.ReadF32(q.x) || !r_.ReadF32(q.y) || !r_.ReadF32(q.z) || !r_.ReadF32(q.w)) {
                    return CodecError::Truncated;
                }
                if (limits_.requireFinite && !Finite({q.x, q.y, q.z, q.w})) return CodecError::NonFinite;
                out = Value(q);
                return CodecError::None;
            }
            case ValueType::Player: {
                PlayerRef p;
                if (!r_.ReadI32(p.actorNumber)) return CodecError::Truncated;
                out = Value(p);
                return CodecError::None;
            }
            case ValueType::Array:
                return DecodeArray(out, depth);
            case ValueType::Table:
                return DecodeTable(out, depth);
        }
        // Reached when the type byte matches none of the cases. The payload length of such a value
        // is unknown, so it cannot be skipped and decoding has to stop.
        return CodecError::UnknownTag;
    }

private:
    // Reads a container's count. Each element takes at least `minItemBytes`, so a count that the
    // remaining input cannot hold is truncation, caught before anything is reserved.
    CodecError ReadCount(std::uint32_t depth, std::size_t minItemBytes, std::uint32_t& count) {
        // Checked before the count is read, so input that nests too deeply is refused without
        // descending further.
        if (depth >= EffectiveDepth(limits_)) return CodecError::TooDeep;
        if (!r_.ReadU32(count)) return CodecError::Truncated;
        if (count > limits_.maxItems) return CodecError::TooManyItems;
        // With 51 bytes left, an array may claim up to 51 elements but a table only 25, since 51 /
        // 2 rounds down. Dividing avoids the overflow that multiplying the count could cause.
        if (count > r_.Remaining() / minItemBytes) return CodecError::Truncated;
        return CodecError::None;
    }

    CodecError DecodeArray(Value& out, std::uint32_t depth) {
        std::uint32_t count;
        CodecError error = ReadCount(depth, 1, count);
        if (error != CodecError::None) return error;
        // All elements are created up front and then filled in place; the count has already been
        // bounded by the item limit and by the bytes remaining. If one fails, the whole array is
        // dropped and out is untouched.
        Array items(count);
        for (Value& item : items) {
            error = Decode(item, depth + 1);
            if (error != CodecError::None) return error;
        }
        out = Value(std::move(items));
        return CodecError::None;
    }

    CodecError DecodeTable(Value& out, std::uint32_t depth) {
        std::uint32_t count;
        CodecError error = ReadCount(depth, 2, count);  // key length byte + value tag
        if (error != CodecError::None) return error;
        // Entries are collected in wire order first and turned into a table in one go, so
        // duplicates are found after every entry has been decoded. A malformed later entry is
        // therefore reported ahead of an earlier duplicate key.
        std::vector<Table::Entry> entries(count);
        for (Table::Entry& entry : entries) {
            std::uint8_t keyLength;
            std::span<const std::uint8_t> key;
            if (!r_.ReadU8(keyLength)) return CodecError::Truncated;
            if (keyLength > EffectiveKeyBytes(limits_)) return CodecError::KeyTooLong;
            if (!r_.ReadBytes(keyLength, key)) return CodecError::Truncated;
            if (!IsValidUtf8(AsText(key))) return CodecError::InvalidUtf8;
            // Copies the key, because the span still points into the input buffer.
            entry.key.assign(AsText(key));
            error = Decode(entry.value, depth + 1);
            if (error != CodecError::None) return error;
        }
        Table table;
        if (!Table::FromEntries(std::move(entries), table)) return CodecError::DuplicateKey;
        out = Value(std::move(table));
        return CodecError::None;
    }

    ByteReader& r_;
    const DecodeLimits& limits_;
};

}  // namespace

// Layout is a 32-bit byte count followed by the text, with no terminator. The smaller of cap and
// the general string limit wins: with a cap of 64 and a limit of 1000, 65 bytes are refused. Both
// checks come before the first write, so those two errors leave the writer unchanged.
CodecError EncodeString(ByteWriter& writer, std::string_view text, std::uint32_t cap,
                        const DecodeLimits& limits) {
    if (text.size() > std::min(cap, limits.maxStringBytes)) return CodecError::StringTooLong;
    if (!IsValidUtf8(text)) return CodecError::InvalidUtf8;
    writer.WriteU32(static_cast<std::uint32_t>(text.size()));
    writer.WriteBytes(text);
    // The length may have fitted while the text did not, so the flag is read after both writes.
    return writer.Overflowed() ? CodecError::MessageTooLarge : CodecError::None;
}

// Applies the same limits as EncodeString. The claimed length is checked against the cap and then
// against the input before anything is copied, so a huge length costs no allocation. out changes
// only on success, but the reader may already be past the length.
CodecError DecodeString(ByteReader& reader, std::string& out, std::uint32_t cap, const DecodeLimits& limits) {
    std::uint32_t length;
    std::span<const std::uint8_t> bytes;
    if (!reader.ReadU32(length)) return CodecError::Truncated;
    if (length > std::min(cap, limits.maxStringBytes)) return CodecError::StringTooLong;
    if (!reader.ReadBytes(length, bytes)) return CodecError::Truncated;
    if (!IsValidUtf8(AsText(bytes))) return CodecError::InvalidUtf8;
    out.assign(AsText(bytes));
    return CodecError::None;
}

// Appends to whatever the writer already holds, so a value can follow other fields. After an error
// the writer may end in a partial value.
CodecError EncodeValue(ByteWriter& writer, const Value& value, const DecodeLimits& limits) {
    return Encoder(writer, limits).Encode(value, 0);
}

// Reads one value and leaves the bytes after it for the caller. Unlike the internal decoder, it
// sets out to null on an error, so an old value cannot be mistaken for the result.
CodecError DecodeValue(ByteReader& reader, Value& out, const DecodeLimits& limits) {
    Value decoded;
    const CodecError error = Decoder(reader, limits).Decode(decoded, 0);
    out = error == CodecError::None ? std::move(decoded) : Value();
    return error;
}

// Encodes into a writer of its own, so out is replaced only by a complete message and keeps its
// previous contents on an error.
CodecError EncodeValueMessage(const Value& value, std::vector<std::uint8_t>& out,
                              const DecodeLimits& limits) {
    ByteWriter writer(limits.maxMessageBytes);
    const CodecError error = EncodeValue(writer, value, limits);
    if (error != CodecError::None) return error;
    out = writer.Take();
    return CodecError::None;
}

// The buffer must hold exactly one value: a valid null followed by one more byte gives
// TrailingBytes. out is null after any error, that one included, which is why the value is first
// decoded into a local.
CodecError DecodeValueMessage(std::span<const std::uint8_t> bytes, Value& out, const DecodeLimits& limits) {
    out = Value();
    if (bytes.size() > limits.maxMessageBytes) return CodecError::MessageTooLarge;
    ByteReader reader(bytes);
    Value decoded;
    CodecError error = DecodeValue(reader, decoded, limits);
    if (error == CodecError::None && !reader.AtEnd()) error = CodecError::TrailingBytes;
    if (error == CodecError::None) out = std::move(decoded);
    return error;
}

}  // namespace net
