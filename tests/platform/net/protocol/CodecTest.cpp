/*
 * Checks the value codec in both directions: values must survive a round trip, match fixed byte
 * strings, and be refused with one particular error when malformed or over a limit. Encode() and
 * Decode() wrap the message functions for cases that need only the bytes or only the error, while
 * Nested() and Everything() supply test values. The refusal tests shrink DecodeLimits so that a
 * few bytes reach a cap, or raise them so that another check has to answer. The last test
 * exercises the byte reader and writer directly.
 */
#include "platform/net/protocol/Codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed encode is recorded without stopping the test, and the caller then goes on with whatever
// `out` holds. Values that need relaxed limits must be decoded with the same limits.
Bytes Encode(const Value& value, const DecodeLimits& limits = {}) {
    Bytes out;
    const CodecError error = EncodeValueMessage(value, out, limits);
    EXPECT_EQ(error, CodecError::None) << CodecErrorName(error) << " encoding " << value.ToString();
    return out;
}

// Drops the decoded value and keeps the error, for tests that only ask why an input was refused.
CodecError Decode(const Bytes& bytes, const DecodeLimits& limits = {}) {
    Value out;
    return DecodeValueMessage(bytes, out, limits);
}

// Wraps an integer in `depth` one-item arrays: Nested(0) is the plain 1 and Nested(2) is [[1]].
// Depth therefore counts containers, not the value inside them.
Value Nested(std::uint32_t depth) {
    Value value(std::int32_t{1});
    for (std::uint32_t i = 0; i < depth; ++i)
        value = Value(Array{value});
    return value;
}

// Some value of every type, together, so that one encoding exercises every decoder path.
Value Everything() {
    // The 64-bit entry, 1 << 40, does not fit in 32 bits, so a decoder that cut it short would be
    // noticed. The array also holds an empty array and an empty table.
    return Value(Table{
        {"null", Value()},
        {"bool", true},
        {"byte", std::uint8_t{200}},
        {"i32", std::int32_t{-5}},
        {"i64", std::int64_t{1} << 40},
        {"f", 0.25f},
        {"d", -2.5},
        {"s", "héllo"},
        {"v", engine::Vector3{1, 2, 3}},
        {"q", engine::Quaternion{0, 0, 0, 1}},
        {"p", PlayerRef{7}},
        {"a", Array{1, Array{}, Table{}}},
    });
}

TEST(ValueCodecTest, EveryTypeRoundTrips) {
    // Mostly the edges of each type's range, plus empty strings and containers. The text with a
    // NUL inside passes its length of 10, since building it from the bare literal would stop at
    // the NUL.
    const Value cases[] = {
        Value(),
        Value(false),
        Value(true),
        Value(std::uint8_t{0}),
        Value(std::uint8_t{255}),
        Value(std::numeric_limits<std::int32_t>::min()),
        Value(std::numeric_limits<std::int32_t>::max()),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(-0.0f),
        Value(std::numeric_limits<float>::denorm_min()),
        Value(std::numeric_limits<float>::max()),
        Value(std::numeric_limits<double>::lowest()),
        Value(1e-300),
        Value(""),
        Value("Squid_Game"),
        Value("日本語 ✓ 🚀"),
        Value(std::string("nul\0inside", 10)),
        Value(engine::Vector3{-1.5f, 0.0f, 1e20f}),
        Value(engine::Quaternion{0.5f, -0.5f, 0.5f, -0.5f}),
        Value(PlayerRef{-1}),
        Value(Array{}),
        Value(Table{}),
        Value(Array{Value(), 1, "x", Array{Array{2}}}),
        Value(Table{{"Map", "mansion"}, {"pass", "1234"}}),
        Nested(tunables::kMaxDepth),
        Everything(),
    };
    for (const Value& value : cases) {
        // Starts from a value that is not among the cases, so a decoder that reports success
        // without writing its result cannot pass.
        Value decoded(std::int32_t{99});
        ASSERT_EQ(DecodeValueMessage(Encode(value), decoded), CodecError::None) << value.ToString();
        EXPECT_EQ(decoded, value) << value.ToString();
        EXPECT_EQ(decoded.Type(), value.Type());
    }
}

TEST(ValueCodecTest, NonFiniteNumbersRoundTripWhenAllowed) {
    // Both directions need the relaxed limits, as the encoder and the decoder each refuse
    // non-finite numbers otherwise.
    DecodeLimits lax;
    lax.requireFinite = false;
    const float inf = std::numeric_limits<float>::infinity();
    const Value cases[] = {
        Value(std::numeric_limits<float>::quiet_NaN()),
        Value(-std::numeric_limits<double>::infinity()),
        Value(engine::Vector3{inf, 0, 0}),
        Value(engine::Quaternion{0, 0, 0, std::nanf("")}),
    };
    for (const Value& value : cases) {
        Value decoded;
        ASSERT_EQ(DecodeValueMessage(Encode(value, lax), decoded, lax), CodecError::None) << value.ToString();
        // A NaN differs from itself under the float ==, so this relies on Value comparing the NaN
        // cases as equal when they carry the same bits.
        EXPECT_EQ(decoded, value) << value.ToString();
    }
}

// The layout is a contract with other builds; these bytes are the ones README.md documents.
TEST(ValueCodecTest, ByteLayoutIsLittleEndianWithTagsAndPrefixes) {
    struct Case {
        Value value;
        Bytes bytes;
    };
    // A tag byte comes first, then the payload, low byte first: -2 is 0xfffffffe and becomes fe ff
    // ff ff, and 1.0f is 0x3f800000 and becomes 00 00 80 3f. Strings, arrays and tables carry a
    // four-byte count, but a table key has a one-byte length. Changing an expected row here means
    // changing the wire format.
    const Case cases[] = {
        {Value(), {0x00}},
        {Value(true), {0x01, 0x01}},
        {Value(std::uint8_t{0xab}), {0x02, 0xab}},
        {Value(std::int32_t{0x01020304}), {0x03, 0x04, 0x03, 0x02, 0x01}},
        {Value(std::int32_t{-2}), {0x03, 0xfe, 0xff, 0xff, 0xff}},
        {Value(std::int64_t{0x0102030405060708}), {0x04, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {Value(1.0f), {0x05, 0x00, 0x00, 0x80, 0x3f}},
        {Value(1.0), {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f}},
        {Value("hi"), {0x07, 0x02, 0x00, 0x00, 0x00, 'h', 'i'}},
        {Value(engine::Vector3{1, 0, 0}), {0x08, 0x00, 0x00, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0}},
        {Value(engine::Quaternion{0, 0, 0, 1}),
         {0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3f}},
        {Value(PlayerRef{5}), {0x0a, 0x05, 0x00, 0x00, 0x00}},
        {Value(Array{Value(), Value(false)}), {0x0b, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},
        {Value(Table{{"k", std::uint8_t{1}}}), {0x0c, 0x01, 0x00, 0x00, 0x00, 0x01, 'k', 0x02, 0x01}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.value), c.bytes) << c.value.ToString();
}

TEST(ValueCodecTest, EveryTruncationOfAValidEncodingIsRefused) {
    const Bytes full = Encode(Everything());
    // Runs from the empty input up to one byte short of the full encoding. Every cut must give
    // Truncated and no other error, wherever in a nested value it falls.
    for (std::size_t length = 0; length < full.size(); ++length) {
        const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        // Begins as a non-null value, so the null check below proves that a failed decode resets
        // the output.
        Value out(std::int32_t{1});
        EXPECT_EQ(DecodeValueMessage(prefix, out), CodecError::Truncated) << "length " << length;
        EXPECT_TRUE(out.IsNull()) << "length " << length;
    }
}

TEST(ValueCodecTest, HostileInputIsRefusedWithItsReason) {
    // Caps low enough to be reached by hand-written inputs. Several cases sit exactly at a cap and
    // must pass, next to one that is a single step over it.
    DecodeLimits small;
    small.maxStringBytes = 4;
    small.maxKeyBytes = 3;
    small.maxItems = 2;
    small.maxDepth = 2;
    small.maxMessageBytes = 64;

    // Low byte first, this is 0x7fc00000, a quiet NaN.
    const Bytes nanFloat = {0x05, 0x00, 0x00, 0xc0, 0x7f};
    // The bits 0x7ff0000000000000, positive infinity as a double.
    const Bytes infDouble = {0x06, 0, 0, 0, 0, 0, 0, 0xf0, 0x7f};
    // The bad number is the second component, so checking only the first would miss it.
    const Bytes nanInVector = {0x08, 0, 0, 0, 0, 0x00, 0x00, 0xc0, 0x7f, 0, 0, 0, 0};
    // Infinity is in the fourth and last component.
    const Bytes infInQuat = {0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x7f};

    struct Case {
        const char* name;
        Bytes bytes;
        CodecError error;
    };
    // Some rows also fix the order of the checks. The string claiming 4 GiB has no payload, yet
    // must fail on its length and not as truncated. The 65 zero bytes must fail on size before the
    // first is decoded and the rest count as trailing. In "depth over cap" the third container is
    // an empty table, so empty containers count towards depth.
    const Case cases[] = {
        {"empty input", {}, CodecError::Truncated},
        {"unknown tag", {0x0d}, CodecError::UnknownTag},
        {"highest tag", {0xff}, CodecError::UnknownTag},
        {"bool of 2", {0x01, 0x02}, CodecError::InvalidBool},
        {"string at cap", {0x07, 4, 0, 0, 0, 'a', 'b', 'c', 'd'}, CodecError::None},
        {"string over cap", {0x07, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}, CodecError::StringTooLong},
        {"string claims 4 GiB", {0x07, 0xff, 0xff, 0xff, 0xff}, CodecError::StringTooLong},
        {"overlong utf-8", {0x07, 2, 0, 0, 0, 0xc0, 0xaf}, CodecError::InvalidUtf8},
        {"surrogate", {0x07, 3, 0, 0, 0, 0xed, 0xa0, 0x80}, CodecError::InvalidUtf8},
        {"lone continuation", {0x07, 1, 0, 0, 0, 0x80}, CodecError::InvalidUtf8},
        {"cut sequence", {0x07, 2, 0, 0, 0, 0xe2, 0x82}, CodecError::InvalidUtf8},
        {"above U+10FFFF", {0x07, 4, 0, 0, 0, 0xf4, 0x90, 0x80, 0x80}, CodecError::InvalidUtf8},
        {"array over count", {0x0b, 3, 0, 0, 0, 0, 0, 0}, CodecError::TooManyItems},
        {"array claims 4 G items", {0x0b, 0xff, 0xff, 0xff, 0xff}, CodecError::TooManyItems},
        {"table over count", {0x0c, 3, 0, 0, 0, 1, 'a', 0, 1, 'b', 0, 1, 'c', 0}, CodecError::TooManyItems},
        {"key over cap", {0x0c, 1, 0, 0, 0, 4, 'a', 'b', 'c', 'd', 0}, CodecError::KeyTooLong},
        {"key not utf-8", {0x0c, 1, 0, 0, 0, 1, 0xff, 0}, CodecError::InvalidUtf8},
        {"duplicate key", {0x0c, 2, 0, 0, 0, 1, 'a', 0, 1, 'a', 0}, CodecError::DuplicateKey},
        {"depth at cap", {0x0b, 1, 0, 0, 0, 0x0b, 0, 0, 0, 0}, CodecError::None},
        {"depth over cap", {0x0b, 1, 0, 0, 0, 0x0b, 1, 0, 0, 0, 0x0c, 0, 0, 0, 0}, CodecError::TooDeep},
        {"trailing byte", {0x00, 0x00}, CodecError::TrailingBytes},
        {"over message size", Bytes(65, 0x00), CodecError::MessageTooLarge},
        {"NaN float", nanFloat, CodecError::NonFinite},
        {"infinite double", infDouble, CodecError::NonFinite},
        {"NaN in vector", nanInVector, CodecError::NonFinite},
        {"infinity in rotation", infInQuat, CodecError::NonFinite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes, small), c.error)
            << c.name << ": " << CodecErrorName(Decode(c.bytes, small));
    }
}

TEST(ValueCodecTest, CountsBeyondTheInputAreTruncationNotAllocation) {
    // With these caps lifted, only the lack of input bytes can refuse the three messages. The
    // table, for instance, claims 0x7fffffff entries with two bytes left.
    DecodeLimits huge;
    huge.maxItems = std::numeric_limits<std::uint32_t>::max();
    huge.maxStringBytes = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(Decode({0x0b, 0xff, 0xff, 0xff, 0xff, 0x00}, huge), CodecError::Truncated);
    EXPECT_EQ(Decode({0x0c, 0xff, 0xff, 0xff, 0x7f, 0x00, 0x00}, huge), CodecError::Truncated);
    EXPECT_EQ(Decode({0x07, 0xff, 0xff, 0xff, 0xff, 'a'}, huge), CodecError::Truncated);
}

TEST(ValueCodecTest, DepthIsCappedWhateverTheLimitSays) {
    DecodeLimits deep;
    // Asks for unlimited depth; the decoder must still stop at kDepthCeiling.
    deep.maxDepth = std::numeric_limits<std::uint32_t>::max();
    Bytes bytes;
    // The <= makes kDepthCeiling + 1 layers, one more than the ceiling.
    for (std::uint32_t i = 0; i <= tunables::kDepthCeiling; ++i)
        bytes.insert(bytes.end(), {0x0b, 1, 0, 0, 0});
    bytes.push_back(0x00);
    // Raised to the exact input size so that the message size check cannot answer before the depth
    // check.
    deep.maxMessageBytes = static_cast<std::uint32_t>(bytes.size());
    EXPECT_EQ(Decode(bytes, deep), CodecError::TooDeep);
}

TEST(ValueCodecTest, EncoderRefusesWhatTheDecoderWould) {
    // The same kinds of limits as for decoding, applied to the encoder, so that a sender finds out
    // about a bad value before the receiver does.
    DecodeLimits small;
    small.maxStringBytes = 4;
    small.maxKeyBytes = 2;
    small.maxItems = 2;
    small.maxDepth = 2;
    small.maxMessageBytes = 16;

    struct Case {
        const char* name;
        Value value;
        CodecError error;
    };
    // The last row keeps to the item cap but needs 5 + 2 * 9 = 23 bytes, over the 16 allowed.
    // "many items" would take 5 + 3 * 5 = 20 and is over that cap too, so the count has to be
    // checked before the size.
    const Case cases[] = {
        {"long string", Value("abcde"), CodecError::StringTooLong},
        {"bad utf-8", Value(std::string("\xff")), CodecError::InvalidUtf8},
        {"long key", Value(Table{{"abc", 1}}), CodecError::KeyTooLong},
        {"many items", Value(Array{1, 2, 3}), CodecError::TooManyItems},
        {"deep", Nested(3), CodecError::TooDeep},
        {"NaN", Value(std::nan("")), CodecError::NonFinite},
        {"infinite vector", Value(engine::Vector3{0, -std::numeric_limits<float>::infinity(), 0}),
         CodecError::NonFinite},
        {"over message size", Value(Array{std::int64_t{1}, std::int64_t{2}}), CodecError::MessageTooLarge},
    };
    for (const Case& c : cases) {
        // The marker byte shows whether a failed encode appended to the caller's buffer, cleared
        // it or replaced it.
        Bytes out = {0x42};
        EXPECT_EQ(EncodeValueMessage(c.value, out, small), c.error) << c.name;
        EXPECT_EQ(out, Bytes{0x42}) << c.name << ": output changed on failure";
    }
}

TEST(NetByteIoTest, FailedReadsAndWritesChangeNothing) {
    const Bytes bytes = {1, 2, 3};
    // A four-byte read from three bytes must fail without moving the offset. The two-byte read
    // after it therefore starts at the first byte and gives 0x0201 from 01 02.
    ByteReader reader(bytes);
    std::uint32_t value = 7;
    EXPECT_FALSE(reader.ReadU32(value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(reader.Offset(), 0u);
    std::uint16_t half = 0;
    ASSERT_TRUE(reader.ReadU16(half));
    EXPECT_EQ(half, 0x0201);
    EXPECT_EQ(reader.Remaining(), 1u);

    // With a cap of 5, the first write fills 4 bytes and the second would reach 6, so none of it
    // is stored. The single byte at the end would fit (4 + 1 = 5) but is refused too, which keeps
    // later fields from following a gap.
    ByteWriter writer(5);
    writer.WriteU32(1);
    writer.WriteU16(2);  // would pass the cap: dropped whole
    EXPECT_TRUE(writer.Overflowed());
    EXPECT_EQ(writer.Size(), 4u);
    writer.WriteU8(3);  // overflow sticks
    EXPECT_EQ(writer.Size(), 4u);
}

}  // namespace
}  // namespace net
