#pragma once
// The wire format of the room service's messages, shared by server and client, and nothing else.
//
// A message is one transport packet: a kind byte, then the message's fields in the order its
// Fields() lists them, nothing after the last field (protocol/README.md has the byte layouts).
// Each field names its wire type where it is listed:
//   U8/U16/U32/I32   little-endian integers of that width
//   Str(cap)         u32 byte length, then UTF-8 bytes; at most `cap` bytes (and maxStringBytes)
//   Val              a tagged value (Codec.h)
// Adding a message: give it a MessageKind, a struct with kKind and Fields(), and add it to Message.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/net/Tunables.h"
#include "platform/net/protocol/Value.h"

namespace net::msg {

// Bumped whenever any layout below changes; a peer with another version is refused.
inline constexpr std::uint32_t kProtocolVersion = 1;

// Kind bytes, grouped so that later messages fill their block without renumbering:
//   1-15 connection, 16-31 lobby and room list, 32-63 rooms, players and properties,
//   64-95 views, creations and remote calls, 96-111 state streams, 112-127 voice.
enum class MessageKind : std::uint8_t {
    Hello = 1,    // client -> server, first message after the transport connects
    Welcome = 2,  // server -> client, the answer to an accepted Hello
    Ping = 3,     // either way; answered by Pong
    Pong = 4,
    Error = 5,  // server -> client: a refused request; the server may disconnect after it
};

// Why a request was refused. Decoding keeps codes it does not know, so that an older client can
// still show a newer server's refusal.
enum class ErrorCode : std::uint16_t {
    ProtocolMismatch = 1,  // Hello.protocolVersion differs from the server's
    VersionMismatch = 2,   // the application version is not served here
    Malformed = 3,         // a message failed to decode
    Unexpected = 4,        // a message that is not valid in the connection's state
    NotAllowed = 5,        // the sender lacks the right
    ServerFull = 6,
    RoomNotFound = 7,
    RoomFull = 8,
    WrongPassword = 9,
    Internal = 10,
};

// Client -> server. The application version is the game's version string; peers of different
// versions never meet in a room.
struct Hello {
    static constexpr MessageKind kKind = MessageKind::Hello;
    std::uint32_t protocolVersion = kProtocolVersion;
    std::string appVersion;
    std::string nickname;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U32(m.protocolVersion);
        f.Str(m.appVersion, tunables::kMaxAppVersionBytes);
        f.Str(m.nickname, tunables::kMaxNicknameBytes);
    }
    friend bool operator==(const Hello&, const Hello&) = default;
};

// Server -> client. sessionId names the connection on the server (logs, later reconnection);
// serverTimeMs is the server's clock in milliseconds, wrapping, for time synchronisation.
struct Welcome {
    static constexpr MessageKind kKind = MessageKind::Welcome;
    std::uint32_t protocolVersion = kProtocolVersion;
    std::uint32_t sessionId = 0;
    std::uint32_t serverTimeMs = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U32(m.protocolVersion);
        f.U32(m.sessionId);
        f.U32(m.serverTimeMs);
    }
    friend bool operator==(const Welcome&, const Welcome&) = default;
};

// Either way. senderTimeMs is the sender's clock in milliseconds, echoed by the Pong.
struct Ping {
    static constexpr MessageKind kKind = MessageKind::Ping;
    std::uint32_t sequence = 0;
    std::uint32_t senderTimeMs = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U32(m.sequence);
        f.U32(m.senderTimeMs);
    }
    friend bool operator==(const Ping&, const Ping&) = default;
};

// The answer to a Ping: its sequence and time echoed, and the answering side's clock.
struct Pong {
    static constexpr MessageKind kKind = MessageKind::Pong;
    std::uint32_t sequence = 0;
    std::uint32_t echoedTimeMs = 0;
    std::uint32_t responderTimeMs = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U32(m.sequence);
        f.U32(m.echoedTimeMs);
        f.U32(m.responderTimeMs);
    }
    friend bool operator==(const Pong&, const Pong&) = default;
};

// A refusal with a human-readable explanation (for logs; the client shows its own text).
struct Error {
    static constexpr MessageKind kKind = MessageKind::Error;
    ErrorCode code = ErrorCode::Internal;
    std::string text;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U16(m.code);
        f.Str(m.text, tunables::kMaxErrorTextBytes);
    }
    friend bool operator==(const Error&, const Error&) = default;
};

// Every message this build knows.
using Message = std::variant<Hello, Welcome, Ping, Pong, Error>;

}  // namespace net::msg
