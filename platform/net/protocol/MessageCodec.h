#pragma once
// Encoding and decoding of the messages of Messages.h. The layouts live there; this is the one
// generic reader and writer that walks them, so that server and client cannot disagree.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/protocol/Codec.h"
#include "platform/net/protocol/Messages.h"

namespace net::msg {

MessageKind KindOf(const Message& message);
// "hello", "welcome", ...; "?" for a kind this build does not know.
const char* MessageKindName(MessageKind kind);
// Whether clients may send a kind; the server refuses the others from a client.
bool IsClientKind(MessageKind kind);

// Writes the kind byte and the fields into `out` (replacing its contents). Fails like EncodeValue
// on a field over its cap or `limits`, and with MessageTooLarge over limits.maxMessageBytes; `out`
// is unchanged on failure.
CodecError EncodeMessage(const Message& message, std::vector<std::uint8_t>& out,
                         const DecodeLimits& limits = {});

// Reads one whole message. Refuses input over limits.maxMessageBytes, an unknown kind
// (UnknownMessage), any field that fails to decode, and bytes after the last field. `out` is
// unchanged on failure.
CodecError DecodeMessage(std::span<const std::uint8_t> bytes, Message& out, const DecodeLimits& limits = {});

// Relays made from the bytes of a client's message that decoded, without decoding and encoding
// its fields again (the encoding is canonical, so these are the bytes EncodeMessage would give):
// an Rpc's RpcRelay from `sender`, a VoiceData's VoiceRelay. Replace `out`; false when `message`
// is not of the kind.
bool RelayOfRpc(std::span<const std::uint8_t> message, std::int32_t sender, std::vector<std::uint8_t>& out);
bool RelayOfVoice(std::span<const std::uint8_t> message, std::int32_t sender, std::vector<std::uint8_t>& out);

// Appends one StreamEntry's fields (view id, length, data) to `out`: the piece of a StreamData
// or StreamRelay that the server copies to each receiver.
void AppendStreamEntry(std::int32_t viewId, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);
// The bytes a StreamRelay starts with; its entry count (u16) is at kStreamRelayCountOffset.
inline constexpr std::size_t kStreamRelayHeaderBytes = 3;
inline constexpr std::size_t kStreamRelayCountOffset = 1;

}  // namespace net::msg
