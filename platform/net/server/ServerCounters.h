#pragma once
// What a room server counts: totals since it started and the rates of the last whole second.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/net/protocol/MessageTally.h"

namespace net {

// Why the server refused a client's message. Every refusal is counted here and against the
// client's abuse window.
enum class Refusal : std::uint8_t {
    TooLarge,       // over the per-message size limit
    RateLimited,    // over the message or byte rate
    Malformed,      // failed to decode (truncated, oversize string, non-finite number, ...)
    WrongChannel,   // a stream outside the sequenced channel, an operation outside the reliable one
    Unexpected,     // a server message, or an operation not valid in the client's state
    NotOwner,       // a stream write for a view the sender does not control
    NotAllowed,     // destroy, master or property change the sender has no right to
    PolicyForbids,  // an ownership change the view's policy does not allow
    UnknownTemplate,
    BadViewId,   // a creation with an id outside the sender's blocks, or one used before
    BufferFull,  // a buffered call over the view's or room's cap
    TooManyViews,
    Count
};
inline constexpr std::size_t kRefusalKinds = static_cast<std::size_t>(Refusal::Count);

// "too-large", "not-owner", ...
const char* RefusalName(Refusal refusal);

struct ServerCounters {
    std::uint64_t rooms = 0;  // now
    std::uint64_t peers = 0;  // connections now
    std::uint64_t messagesIn = 0;
    std::uint64_t messagesOut = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    // Per second, over the last whole second.
    std::uint64_t messagesInPerSecond = 0;
    std::uint64_t messagesOutPerSecond = 0;
    std::uint64_t bytesInPerSecond = 0;
    std::uint64_t bytesOutPerSecond = 0;
    std::array<std::uint64_t, kRefusalKinds> refusals{};
    // Messages about views that no longer exist (races with a destruction): dropped, not held
    // against the sender.
    std::uint64_t stale = 0;
    std::uint64_t kicked = 0;  // clients disconnected for abuse
    // Clients dropped by the handshake or idle time-out, or timed out by the transport.
    std::uint64_t timedOut = 0;
    std::uint64_t wrongPasswords = 0;      // joins refused for a wrong password
    std::uint64_t throttledJoins = 0;      // joins refused unchecked: too many wrong passwords
    std::uint64_t refusedConnections = 0;  // over an address's connection or handshake limit
    std::uint64_t masterMoves = 0;         // master client role moved by the server (silence)
    // Relayed messages refused because their room's relay budget was spent (also counted in
    // refusals as rate-limited), and stream writes dropped because their room held its maximum.
    std::uint64_t roomFanOutRefusals = 0;
    std::uint64_t droppedStreams = 0;
    // Clients found over the send window, whose reliable messages then waited at the server.
    std::uint64_t pacedClients = 0;
    // What went out, by message kind (each copy of a broadcast counted), and the stream entries
    // in it by the template of their view ("scene" for a scene view): entries and bytes with
    // their 6-byte entry header, once per receiver.
    MessageTally sent;
    SourceTally streamsByTemplate;

    std::uint64_t Refused(Refusal refusal) const { return refusals[static_cast<std::size_t>(refusal)]; }
    std::uint64_t TotalRefused() const {
        std::uint64_t total = 0;
        for (std::uint64_t n : refusals)
            total += n;
        return total;
    }
};

}  // namespace net
