/*
 * Checks the binary form of the network messages from both sides: what is encoded must decode to
 * an equal message, and malformed bytes or oversized fields must be refused with a specific error
 * and leave the output alone. One test fixes the exact bytes of a Hello, and others patch encoded
 * messages at known offsets, so a change of layout has to be followed here. The last test compares
 * relays built directly from received bytes with relays encoded from scratch.
 */
#include "platform/net/protocol/MessageCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace net::msg {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
// After a failure the caller still gets whatever `out` holds.
Bytes Encode(const Message& message) {
    Bytes out;
    EXPECT_EQ(EncodeMessage(message, out), CodecError::None) << MessageKindName(KindOf(message));
    return out;
}

TEST(MessageCodecTest, EveryMessageRoundTrips) {
    // The values lean towards the edges: empty strings, non-ASCII text, an error code without a
    // name here, a null Value beside an empty table, and an empty blob among the stream entries.
    const Message cases[] = {
        Hello{kProtocolVersion, "1.4.2", "Ковбой"},
        Hello{kProtocolVersion, "", ""},
        Welcome{kProtocolVersion, 12, 0xfffffff0u},
        Ping{7, 123456},
        Pong{7, 123456, 42},
        Error{ErrorCode::WrongPassword, "wrong password"},
        Error{static_cast<ErrorCode>(0xbeef), "a code from a newer server"},
        RoomList{{{"Arena", 3, 8, true, Value(Table{{"Map", "mansion"}, {"pass", "*"}})},
                  {"Empty", 0, 2, false, Value()}}},
        CreateRoom{
            "Arena", "Bo", 8, true, false, Value(Table{{"BOTS", std::int32_t{3}}}), {"Map", "pass"}, "pw"},
        Joined{"Arena",
               2,
               1,
               8,
               true,
               true,
               Value(Table{}),
               {"Map"},
               {{1, "a", Value(Table{})}, {2, "b", Value()}},
               1000,
               256},
        AddPlayerProperty{2, "Kills", -5},
        Instantiate{
            1000, "MyPlayer", true, OwnershipPolicy::Request, {1, 2, 3}, {0, 0, 0, 1}, Value(Array{1.5f})},
        RegisterSceneViews{{{1, OwnershipPolicy::Takeover}, {999, OwnershipPolicy::Fixed}}},
        AnswerOwnership{1000, 3, true},
        Rpc{5, RpcTarget::AllBuffered, "SetAlive", Value(Array{})},
        StreamData{{{5, {1, 2, 3}}, {1000, {}}}},
        VoiceRelay{4, {0xff, 0x00}},
    };
    for (const Message& message : cases) {
        // Starts as a default Ping, which equals none of the cases, so a decoder that reported
        // success without writing would fail the comparison.
        Message decoded = Ping{};
        ASSERT_EQ(DecodeMessage(Encode(message), decoded), CodecError::None)
            << MessageKindName(KindOf(message));
        EXPECT_EQ(decoded, message) << MessageKindName(KindOf(message));
    }
}

// A round trip cannot notice the encoder and decoder changing together, so this one pins the
// bytes. Integers are little-endian, and a string is a 32-bit byte length followed by its bytes
// with no terminator: "Bo" is 02 00 00 00 42 6f.
TEST(MessageCodecTest, HelloLayoutIsKindThenFieldsInOrder) {
    const Bytes expected = {0x01, 0x01, 0x00, 0x00, 0x00,  // kind, protocol version
                            0x01, 0x00, 0x00, 0x00, '2',   // application version
                            0x02, 0x00, 0x00, 0x00, 'B',  'o'};
    EXPECT_EQ(Encode(Hello{1, "2", "Bo"}), expected);
}

TEST(MessageCodecTest, MalformedMessagesAreRefusedWithTheirReason) {
    const Bytes hello = Encode(Hello{kProtocolVersion, "1.0", "nick"});
    Bytes trailing = hello;
    trailing.push_back(0);
    // A Hello built by hand up to its nickname: kind, version 1, and an application version of
    // length 0.
    Bytes longNick = {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::uint32_t overCap = tunables::kMaxNicknameBytes + 1;
    // The length is written as one low byte and three zeros, which holds as long as the cap plus
    // one fits in 255.
    longNick.insert(longNick.end(), {static_cast<std::uint8_t>(overCap), 0, 0, 0});
    // The bytes claimed are really there, so the refusal must come from the cap and not from
    // missing data.
    longNick.insert(longNick.end(), overCap, 'n');

    struct Case {
        const char* name;
        Bytes bytes;
        CodecError error;
    };
    const Case cases[] = {
        {"empty", {}, CodecError::Truncated},
        {"kind 0", {0x00}, CodecError::UnknownMessage},
        {"reserved kind", {0x1f, 0x00}, CodecError::UnknownMessage},
        {"trailing byte", trailing, CodecError::TrailingBytes},
        {"nickname over its cap", longNick, CodecError::StringTooLong},
        {"over message size", Bytes(tunables::kMaxMessageBytes + 1, 0x03), CodecError::MessageTooLarge},
    };
    for (const Case& c : cases) {
        // A known value that must still be there after the failure, so a caller does not see a
        // half-decoded message.
        Message out = Ping{1, 2};
        EXPECT_EQ(DecodeMessage(c.bytes, out), c.error) << c.name;
        EXPECT_EQ(out, Message(Ping{1, 2})) << c.name << ": output changed on failure";
    }
    // Cuts the valid Hello at each length from 1 to one byte short. Each prefix must be reported
    // as truncated, wherever the cut falls; length 0 is the "empty" case above.
    for (std::size_t length = 1; length < hello.size(); ++length) {
        Message out;
        EXPECT_EQ(
            DecodeMessage(Bytes(hello.begin(), hello.begin() + static_cast<std::ptrdiff_t>(length)), out),
            CodecError::Truncated)
            << "length " << length;
    }
}

TEST(MessageCodecTest, NewFieldTypesRefuseWhatTheirLayoutForbids) {
    const Bytes answer = Encode(AnswerOwnership{7, 2, true});
    Bytes badBool = answer;
    // The bool is the last field, so its byte is the last one. A value of 2 must be refused, or
    // two byte strings could decode to the same message.
    badBool.back() = 2;
    Bytes nanPosition = Encode(Instantiate{1000, "T", false, OwnershipPolicy::Fixed, {}, {}, Value()});
    // The sum is 12, the offset of the first byte of the position's x.
    const std::size_t x = 1 + 4 + 4 + 1 + 1 + 1;  // kind, id, name length, "T", roomOwned, policy
    // Little-endian, so these are the two high bytes of the float: 0x7fc0 there makes a NaN
    // whatever the low two hold.
    nanPosition[x + 3] = 0x7f;
    nanPosition[x + 2] = 0xc0;
    // Claims 65535 entries and carries none. The expected TooManyItems shows that the cap is
    // checked before the missing bytes are noticed; the scene view case claims 5, within the cap,
    // and gets Truncated.
    Bytes manyEntries = {static_cast<std::uint8_t>(MessageKind::StreamData), 0xff, 0xff};
    Bytes longBlob = {static_cast<std::uint8_t>(MessageKind::VoiceData), 0xff, 0xff};
    // All 65535 claimed bytes are present, so truncation cannot be the reason for the refusal.
    longBlob.resize(3 + 0xffff);

    struct Case {
        const char* name;
        Bytes bytes;
        CodecError error;
    };
    const Case cases[] = {
        {"bool of 2", badBool, CodecError::InvalidBool},
        {"NaN position", nanPosition, CodecError::NonFinite},
        {"list over its cap", manyEntries, CodecError::TooManyItems},
        {"blob over its cap", longBlob, CodecError::MessageTooLarge},
        {"list claims more than the bytes",
         {static_cast<std::uint8_t>(MessageKind::RegisterSceneViews), 5, 0, 1},
         CodecError::Truncated},
    };
    for (const Case& c : cases) {
        Message out;
        EXPECT_EQ(DecodeMessage(c.bytes, out), c.error) << c.name;
    }
}

TEST(MessageCodecTest, EncoderRefusesFieldsOverTheirCaps) {
    // A marker byte that must survive both failed calls: the encoder may not leave part of a
    // message in the buffer.
    Bytes out = {0x42};
    EXPECT_EQ(
        EncodeMessage(Hello{kProtocolVersion, std::string(tunables::kMaxAppVersionBytes + 1, 'v'), "n"}, out),
        CodecError::StringTooLong);
    // 0xC3 opens a two-byte UTF-8 sequence, and here its second byte is missing.
    EXPECT_EQ(EncodeMessage(Error{ErrorCode::Internal, "\xc3"}, out), CodecError::InvalidUtf8);
    EXPECT_EQ(out, Bytes{0x42});
}

// The server makes relays from the bytes it received: they must be what encoding the relay gives.
TEST(MessageCodecTest, RelaysMadeFromTheReceivedBytesEqualTheEncodedRelays) {
    Table table;
    table.Set("hp", Value(std::int32_t{80}));
    table.Set("name", Value(std::string("Bo")));
    // From null and an empty array to nested tables and arrays, so the copied argument bytes vary
    // in length and depth.
    const std::vector<Value> arguments = {
        Value(),
        Value(Array{}),
        Value(Array{12.5f, std::string("shooter"), std::int64_t{-7}}),
        Value(Array{Value(table), Value(Array{Value(true), Value(engine::Vector3{1, -2, 3})})}),
    };
    for (const Value& args : arguments) {
        Bytes rpc, expected, relay;
        // The relay drops the RPC's target and gains the sender's actor, 77; the view, the name
        // and the arguments stay as they were.
        ASSERT_EQ(EncodeMessage(Rpc{-1000, RpcTarget::AllBuffered, "TakeDamage", args}, rpc), CodecError::None);
        ASSERT_EQ(EncodeMessage(RpcRelay{-1000, 77, "TakeDamage", args}, expected), CodecError::None);
        ASSERT_TRUE(RelayOfRpc(rpc, 77, relay));
        EXPECT_EQ(relay, expected);
    }
    // Includes an empty frame and one of 1024 bytes, whose length needs the second length byte.
    for (const Bytes& frame : {Bytes{}, Bytes{1, 2, 3}, Bytes(1024, 0xab)}) {
        Bytes voice, expected, relay;
        ASSERT_EQ(EncodeMessage(VoiceData{frame}, voice), CodecError::None);
        ASSERT_EQ(EncodeMessage(VoiceRelay{-5, frame}, expected), CodecError::None);
        ASSERT_TRUE(RelayOfVoice(voice, -5, relay));
        EXPECT_EQ(relay, expected);
    }
    // The kind and a 16-bit count of 2 are written by hand, because AppendStreamEntry adds just
    // the entry. The count must match the number of appends that follow.
    Bytes stream = {static_cast<std::uint8_t>(MessageKind::StreamRelay), 2, 0}, expected;
    AppendStreamEntry(1001, Bytes{9, 8, 7}, stream);
    AppendStreamEntry(-3, Bytes(300, 1), stream);
    ASSERT_EQ(EncodeMessage(StreamRelay{{{1001, {9, 8, 7}}, {-3, Bytes(300, 1)}}}, expected), CodecError::None);
    EXPECT_EQ(stream, expected);
    Bytes out;
    // A message of another kind and an empty buffer are refused by the return value.
    EXPECT_FALSE(RelayOfRpc(Bytes{static_cast<std::uint8_t>(MessageKind::Ping), 0, 0, 0, 0, 0}, 1, out));
    EXPECT_FALSE(RelayOfVoice(Bytes{}, 1, out));
}

}  // namespace
}  // namespace net::msg
