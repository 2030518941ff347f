#include "platform/net/protocol/MessageCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace net::msg {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encode(const Message& message) {
    Bytes out;
    EXPECT_EQ(EncodeMessage(message, out), CodecError::None) << MessageKindName(KindOf(message));
    return out;
}

TEST(MessageCodecTest, EveryMessageRoundTrips) {
    const Message cases[] = {
        Hello{kProtocolVersion, "1.4.2", "Ковбой"},
        Hello{kProtocolVersion, "", ""},
        Welcome{kProtocolVersion, 12, 0xfffffff0u},
        Ping{7, 123456},
        Pong{7, 123456, 42},
        Error{ErrorCode::WrongPassword, "wrong password"},
        Error{static_cast<ErrorCode>(0xbeef), "a code from a newer server"},
    };
    for (const Message& message : cases) {
        Message decoded = Ping{};
        ASSERT_EQ(DecodeMessage(Encode(message), decoded), CodecError::None)
            << MessageKindName(KindOf(message));
        EXPECT_EQ(decoded, message) << MessageKindName(KindOf(message));
    }
}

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
    Bytes longNick = {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::uint32_t overCap = tunables::kMaxNicknameBytes + 1;
    longNick.insert(longNick.end(), {static_cast<std::uint8_t>(overCap), 0, 0, 0});
    longNick.insert(longNick.end(), overCap, 'n');

    struct Case {
        const char* name;
        Bytes bytes;
        CodecError error;
    };
    const Case cases[] = {
        {"empty", {}, CodecError::Truncated},
        {"kind 0", {0x00}, CodecError::UnknownMessage},
        {"reserved kind", {0x20, 0x00}, CodecError::UnknownMessage},
        {"trailing byte", trailing, CodecError::TrailingBytes},
        {"nickname over its cap", longNick, CodecError::StringTooLong},
        {"over message size", Bytes(tunables::kMaxMessageBytes + 1, 0x03), CodecError::MessageTooLarge},
    };
    for (const Case& c : cases) {
        Message out = Ping{1, 2};
        EXPECT_EQ(DecodeMessage(c.bytes, out), c.error) << c.name;
        EXPECT_EQ(out, Message(Ping{1, 2})) << c.name << ": output changed on failure";
    }
    for (std::size_t length = 1; length < hello.size(); ++length) {
        Message out;
        EXPECT_EQ(
            DecodeMessage(Bytes(hello.begin(), hello.begin() + static_cast<std::ptrdiff_t>(length)), out),
            CodecError::Truncated)
            << "length " << length;
    }
}

TEST(MessageCodecTest, EncoderRefusesFieldsOverTheirCaps) {
    Bytes out = {0x42};
    EXPECT_EQ(
        EncodeMessage(Hello{kProtocolVersion, std::string(tunables::kMaxAppVersionBytes + 1, 'v'), "n"}, out),
        CodecError::StringTooLong);
    EXPECT_EQ(EncodeMessage(Error{ErrorCode::Internal, "\xc3"}, out), CodecError::InvalidUtf8);
    EXPECT_EQ(out, Bytes{0x42});
}

}  // namespace
}  // namespace net::msg
