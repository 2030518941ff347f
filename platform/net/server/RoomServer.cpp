// The room server's public face, sending, refusals and abuse, message dispatch with the checks
// room operations share, connections and the poll loop. The rest of RoomServer::Impl is in
// RoomServerRooms.cpp, RoomServerViews.cpp and RoomServerRelay.cpp (see RoomServerImpl.h).
#include "platform/net/server/RoomServer.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/protocol/Nickname.h"
#include "platform/net/server/RoomServerImpl.h"
#include "platform/net/transport/CreateTransport.h"

namespace net {

using namespace net::server;
using msg::ErrorCode;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a Refusal is added. Count and numbers outside the enum fall through to "?". Refuse puts these
// names both in the log and in the error text the client receives.
const char* RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::TooLarge:
            return "too-large";
        case Refusal::RateLimited:
            return "rate-limited";
        case Refusal::Malformed:
            return "malformed";
        case Refusal::WrongChannel:
            return "wrong-channel";
        case Refusal::Unexpected:
            return "unexpected";
        case Refusal::NotOwner:
            return "not-owner";
        case Refusal::NotAllowed:
            return "not-allowed";
        case Refusal::PolicyForbids:
            return "policy-forbids";
        case Refusal::UnknownTemplate:
            return "unknown-template";
        case Refusal::BadViewId:
            return "bad-view-id";
        case Refusal::BufferFull:
            return "buffer-full";
        case Refusal::TooManyViews:
            return "too-many-views";
        case Refusal::Count:
            break;
    }
    return "?";
}

// maxPeers and acceptIncoming overwrite whatever the caller put in config.host. The socket buffer
// size is filled in before the host's own WithDefaults runs, so the server's figure is in place by
// then, and the log falls back to the host's after that call.
ServerConfig WithDefaults(ServerConfig config) {
    config.host.maxPeers = config.maxPeers;
    config.host.acceptIncoming = true;
    if (config.host.socketBufferBytes == 0) config.host.socketBufferBytes = tunables::kServerSocketBufferBytes;
    config.host = WithDefaults(config.host);
    if (!config.log) config.log = config.host.log;
    return config;
}

namespace {

// Disconnect codes the server gives the transport, for the client's logs.
constexpr std::uint32_t kCodeShutdown = 1;
// Given when a Hello does not match or the address is over its connection limits. An Error message
// with the reason is sent just before.
constexpr std::uint32_t kCodeRefused = 2;
constexpr std::uint32_t kCodeAbuse = 3;
constexpr std::uint32_t kCodeTimeout = 4;
constexpr std::uint32_t kCodeNotReading = 5;

// Bytes sent to a peer between two measurements of its transport queue.
constexpr std::uint64_t kQueueCheckBytes = 32 * 1024;

// Milliseconds an address without connections or rooms is remembered after its last use (its
// buckets are full again by then), and between two sweeps of the forgotten ones.
constexpr std::uint64_t kAddressMemoryMs = 10000;

// Whether a code point is invisible formatting that can reorder or break a log line on screen:
// C1 controls, the bidirectional marks, embeddings, overrides and isolates, line and paragraph
// separators.
bool IsFormattingCodePoint(std::uint32_t cp) {
    // 0x2028 to 0x202E is one run holding the two separators, then the embeddings and overrides;
    // 0x2066 to 0x2069 are the isolates.
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Log lines about one client's refusals per abuse window; the rest are only counted.
constexpr std::uint32_t kRefusalLogLinesPerWindow = 5;

}  // namespace

std::string RoomServer::Impl::Quote(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('\'');
    // The loop header has no increment because the step differs: one byte for ASCII and for a byte
    // that is not valid UTF-8, n bytes for a whole sequence.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\'' || c == '\\') {
            quoted.push_back('\\');
            quoted.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // Control bytes and 0x7F fail this test and then match no lead-byte range below, so they
        // end up as \x escapes.
        if (c >= 0x20 && c < 0x7F) {
            quoted.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // A whole valid UTF-8 sequence is kept unless it is invisible formatting.
        std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        // The mask keeps the payload bits of the lead byte; the loop then appends six bits per
        // continuation byte. For E2 80 AE, cp goes 0x2, 0x80, 0x202E.
        std::uint32_t cp = n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
        // The length test comes before the loop, so a sequence cut off by the end of the text is
        // invalid and text[i + k] stays in bounds.
        bool valid = n != 0 && i + n <= text.size();
        for (std::size_t k = 1; valid && k < n; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // Rejects overlong forms and surrogates: E0 80 80 decodes to 0 and ED A0 80 to 0xD800.
        // Two-byte sequences need no such test, since the lowest accepted lead, C2, already starts
        // at 0x80.
        if (valid && n == 3) valid = cp >= 0x800 && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (valid && n == 4) valid = cp >= 0x10000 && cp <= 0x10FFFF;
        if (valid && !IsFormattingCodePoint(cp)) {
            quoted.append(text.substr(i, n));
            i += n;
        } else if (valid) {
            // The code points that reach this branch end at 0x2069, so the escape is at most eight
            // characters plus the terminator.
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u{%04x}", static_cast<unsigned>(cp));
            quoted.append(buffer);
            i += n;
        } else {
            // Just the one bad byte is escaped and the scan resumes at the next, so a broken
            // sequence does not swallow valid text after it.
            quoted.append("\\x").push_back(kHex[c >> 4]);
            quoted.push_back(kHex[c & 0xF]);
            ++i;
        }
    }
    quoted.push_back('\'');
    return quoted;
}

// A failure is logged here and reported as false; Send and Broadcast then send nothing, and their
// callers are not told.
bool RoomServer::Impl::Encode(const msg::Message& message, std::vector<std::uint8_t>& bytes) const {
    const CodecError error = msg::EncodeMessage(message, bytes);
    if (error != CodecError::None) {
        Log(engine::LogLevel::Error, std::string("cannot encode ") +
                                         msg::MessageKindName(msg::KindOf(message)) + ": " +
                                         CodecErrorName(error));
        return false;
    }
    return true;
}

// Sends to one session. Reliable bytes for a paced session go to Hold instead of the transport;
// the other channels go straight out. The counters move only once the transport has accepted the
// bytes.
void RoomServer::Impl::SendBytes(Session& session, Channel channel, std::span<const std::uint8_t> bytes) {
    if (channel == Channel::Reliable && session.Paced()) return Hold(session, bytes);
    if (!host->Send(session.peer, channel, bytes)) return;
    ++counters.messagesOut;
    counters.bytesOut += bytes.size();
    counters.sent.Add(bytes);
    session.sentSinceQueueCheck += bytes.size();
    // Once over the threshold, each further send lists the peer again until CheckQueues resets the
    // count, so queueChecks can hold duplicates.
    if (session.sentSinceQueueCheck >= kQueueCheckBytes) queueChecks.push_back(session.peer);
}

void RoomServer::Impl::Send(Session& session, const msg::Message& message, Channel channel) {
    // The buffer is reused: nothing Send reaches sends again before the bytes are queued.
    if (Encode(message, sendBytes)) SendBytes(session, channel, sendBytes);
}

// Sends one encoded message to the actors of a room that have a session, leaving out the actor
// numbered `except`. Paced receivers get reliable bytes through Hold, as in SendBytes; the others
// are gathered for a single SendMany.
void RoomServer::Impl::BroadcastBytes(Room& room, std::span<const std::uint8_t> bytes, std::int32_t except,
                                      Channel channel) {
    std::vector<PeerId>& peers = broadcastPeers;
    peers.clear();
    for (Actor& actor : room.actors) {
        if (actor.number == except || !actor.session) continue;
        Session& to = *actor.session;
        if (channel == Channel::Reliable && to.Paced()) {
            Hold(to, bytes);
            continue;
        }
        peers.push_back(to.peer);
        // Counted before the send, unlike in SendBytes, because SendMany returns how many sends
        // succeeded and not which peers they went to.
        to.sentSinceQueueCheck += bytes.size();
        if (to.sentSinceQueueCheck >= kQueueCheckBytes) queueChecks.push_back(to.peer);
    }
    if (peers.empty()) return;
    const std::size_t sent = host->SendMany(peers, channel, bytes);
    // Counted per receiver: 100 bytes accepted for three peers add three messages and 300 bytes.
    counters.messagesOut += sent;
    counters.bytesOut += sent * bytes.size();
    counters.sent.Add(bytes, sent);
}

// The message is encoded once and the same bytes serve the whole room.
void RoomServer::Impl::Broadcast(Room& room, const msg::Message& message, std::int32_t except) {
    if (Encode(message, broadcastBytes)) BroadcastBytes(room, broadcastBytes, except);
}

// The cut matters because texts can carry strings the client chose, such as its application
// version, and Quote can make these up to four times longer.
void RoomServer::Impl::SendError(Session& session, ErrorCode code, const std::string& text) {
    Send(session, msg::Error{code, text.substr(0, tunables::kMaxErrorTextBytes)});
}

// The room part appears only while the session is in a room, so the lines about a disconnection
// are written before Close makes it leave.
std::string RoomServer::Impl::Who(const Session& session) const {
    std::string who = "session " + std::to_string(session.id);
    if (session.room)
        who += " (actor " + std::to_string(session.actor) + " in " + Quote(session.room->name) + ")";
    return who;
}

// The window is fixed, not sliding: it starts at the first refusal after the previous one has run
// out. With a window of 10000 ms begun at 0, a refusal at 9999 still adds to the old counts and
// one at 10000 starts from zero.
void RoomServer::Impl::RollWindow(Session& session, std::uint64_t now) {
    if (now - session.windowStartMs < config.abuseWindowMs) return;
    session.windowStartMs = now;
    session.windowRefusals = 0;
    session.windowErrorReplies = 0;
    session.windowLogLines = 0;
}

// Counts a refusal, then logs it, answers it and disconnects the client, each under its own limit
// per window. The session may be Closing and out of its room on return, so callers stop handling
// the message; the Session object itself stays until OnDisconnect erases it.
void RoomServer::Impl::Refuse(Session& session, Refusal refusal, ErrorCode code, const std::string& what,
                              bool heldAgainst) {
    ++counters.refusals[static_cast<std::size_t>(refusal)];
    ++session.refusals;
    const std::uint64_t now = Now();
    // Rolled before the counting below, so a refusal that finds the old window expired is the
    // first of the new one.
    RollWindow(session, now);
    if (heldAgainst) ++session.windowRefusals;
    if (session.windowLogLines < kRefusalLogLinesPerWindow) {
        ++session.windowLogLines;
        Log(engine::LogLevel::Warning,
            "refused " + what + " from " + Who(session) + ": " + RefusalName(refusal));
    }
    // Capped so that a flood of refused messages is not answered by an equal flood of errors.
    if (session.windowErrorReplies < config.errorRepliesPerWindow) {
        ++session.windowErrorReplies;
        SendError(session, code, what + ": " + RefusalName(refusal));
    }
    // The comparison is strict: with a limit of 20, the 21st refusal held against the client
    // within a window disconnects it. The state test keeps a closing session from being counted as
    // kicked again.
    if (session.windowRefusals > config.abuseRefusalLimit && session.state != Session::State::Closing) {
        ++counters.kicked;
        Log(engine::LogLevel::Warning, "disconnecting " + Who(session) + ": " +
                                           std::to_string(session.windowRefusals) + " refusals within " +
                                           std::to_string(config.abuseWindowMs) + " ms");
        // Sent outside the reply cap, and before Close, because after that the transport is
        // already disconnecting the peer.
        SendError(session, ErrorCode::NotAllowed, "too many refused messages");
        Close(session, LeaveReason::Removed, kCodeAbuse);
    }
}

// `reason` goes to LeaveCurrent, `code` to the transport. A second call does nothing. The session
// stays in `sessions` until the transport's Disconnect event reaches OnDisconnect, so references
// and iterators held by callers survive a Close.
void RoomServer::Impl::Close(Session& session, msg::LeaveReason reason, std::uint32_t code) {
    if (session.state == Session::State::Closing) return;
    // Runs before the state changes, so it still sees the state the session was in.
    LeaveCurrent(session, reason);
    session.state = Session::State::Closing;
    host->Disconnect(session.peer, code);
}

// The checks run from cheap to costly: size, rate, decoding, kind, channel. Handlers therefore get
// only messages that decoded within the configured limits, are of a kind clients may send, and
// came on the right channel. Whether the kind suits the session's state is left to each handler.
void RoomServer::Impl::OnReceive(Session& session, Channel channel, const std::vector<std::uint8_t>& bytes) {
    // Messages can still arrive between Close and the Disconnect event; they are dropped without
    // being counted.
    if (session.state == Session::State::Closing) return;
    const std::uint64_t now = Now();
    ++counters.messagesIn;
    counters.bytesIn += bytes.size();
    // Set before the checks, so a message that is then refused still puts off the idle time-out
    // and still counts as a sign of life from a master.
    session.lastHeardMs = now;
    if (bytes.size() > config.maxMessageBytes) {
        Refuse(session, Refusal::TooLarge, ErrorCode::TooLarge,
               "a message of " + std::to_string(bytes.size()) + " bytes");
        return;
    }
    // Both budgets must have room. The byte bucket is not touched when the message bucket is
    // empty.
    if (!session.messages.Take(1, now) || !session.bytes.Take(bytes.size(), now)) {
        Refuse(session, Refusal::RateLimited, ErrorCode::RateLimited, "a message over the rate");
        return;
    }
    msg::Message message;
    const CodecError error = msg::DecodeMessage(bytes, message, config.limits);
    if (error != CodecError::None) {
        // Decoding failed, so the kind is read from the first byte just to name it in the log; an
        // empty message has no such byte.
        const std::string kind =
            bytes.empty() ? "?" : msg::MessageKindName(static_cast<msg::MessageKind>(bytes[0]));
        Refuse(session, Refusal::Malformed, ErrorCode::Malformed,
               "a " + kind + " message (" + CodecErrorName(error) + ")");
        return;
    }
    const msg::MessageKind kind = msg::KindOf(message);
    if (!msg::IsClientKind(kind)) {
        Refuse(session, Refusal::Unexpected, ErrorCode::Unexpected,
               std::string("a ") + msg::MessageKindName(kind) + " message");
        return;
    }
    // The kind decides the channel, not the sender: stream data must come sequenced, voice on its
    // own channel, and other kinds reliably.
    const Channel expected = kind == msg::MessageKind::StreamData  ? Channel::Sequenced
                             : kind == msg::MessageKind::VoiceData ? Channel::Voice
                                                                   : Channel::Reliable;
    if (channel != expected) {
        Refuse(session, Refusal::WrongChannel, ErrorCode::Malformed,
               std::string("a ") + msg::MessageKindName(kind) + " message");
        return;
    }
    // Set before the dispatch, so that a handler can reach the raw bytes of the message it is
    // handling as well as the decoded form.
    handlingBytes = bytes.size();
    handling = bytes;
    // The type held by the variant selects the Handle overload. The message is passed as
    // non-const, so a handler may move its contents out.
    std::visit([&](auto& m) { Handle(session, m); }, message);
}

void RoomServer::Impl::Unexpected(Session& session, msg::MessageKind kind) {
    Refuse(session, Refusal::Unexpected, ErrorCode::Unexpected,
           std::string("a ") + msg::MessageKindName(kind) + " message in this state");
}

// Fills `op` with the sender's room and actor and, when a view id is given, the view and whether
// the sender controls it. An `op` whose actor is already set skips the first half, so one handler
// can check several views in turn.
bool RoomServer::Impl::Check(Session& session, msg::MessageKind kind, RoomOp& op,
                             std::optional<std::int32_t> viewId) {
    if (!op.actor) {
        if (session.state != Session::State::Room || !session.room) {
            Unexpected(session, kind);
            return false;
        }
        op.room = session.room;
        op.actor = op.room->FindActor(session.actor);
        // Ends quietly, without a refusal, when the room does not list the session's actor number.
        if (!op.actor) return false;
    }
    if (!viewId) return true;
    // A missing view is counted as stale rather than refused, because a view can be destroyed
    // while a message about it is under way. op.stale lets the caller tell this false from a
    // refusal.
    op.stale = !ViewExists(*op.room, *viewId, &op.view);
    if (op.stale) {
        ++counters.stale;
        return false;
    }
    // Not controlling the view does not fail the check; the caller decides whether that matters
    // for its operation.
    op.controls = Controller(*op.room, *viewId) == op.actor->number;
    return true;
}

bool RoomServer::Impl::InLobby(Session& session, msg::MessageKind kind) {
    if (session.state == Session::State::Lobby) return true;
    Unexpected(session, kind);
    return false;
}

// Moves a session from Handshake to the lobby of its application version. Both mismatches send
// their error first and then close, before a lobby is looked up. A second Hello is refused as
// unexpected.
void RoomServer::Impl::Handle(Session& session, msg::Hello& hello) {
    if (session.state != Session::State::Handshake) return Unexpected(session, hello.kKind);
    if (hello.protocolVersion != msg::kProtocolVersion) {
        SendError(session, ErrorCode::ProtocolMismatch,
                  "protocol " + std::to_string(hello.protocolVersion) + " is not " +
                      std::to_string(msg::kProtocolVersion));
        Close(session, LeaveReason::Left, kCodeRefused);
        return;
    }
    // An empty set of versions means that every version is served.
    if (!config.appVersions.empty() && !config.appVersions.count(hello.appVersion)) {
        SendError(session, ErrorCode::VersionMismatch,
                  "application version " + Quote(hello.appVersion) + " is not served here");
        Close(session, LeaveReason::Left, kCodeRefused);
        return;
    }
    session.appVersion = hello.appVersion;
    session.nickname = CleanNickname(hello.nickname);
    // Set before EnterLobby; OnDisconnect later uses the same pointer to drop the lobby if it is
    // no longer used.
    session.lobby = &LobbyFor(hello.appVersion);
    EnterLobby(session);
    Send(session, msg::Welcome{msg::kProtocolVersion, session.id, ServerTimeMs()});
    SendRoomList(session);
    Log(engine::LogLevel::Info, "session " + std::to_string(session.id) + " " + Quote(session.nickname) +
                                    " entered the lobby of version " + Quote(session.appVersion));
}

// Answered in any state but Closing, even before Hello. The sequence and the sender's own time are
// echoed, so the sender can work out the round trip from its own clock.
void RoomServer::Impl::Handle(Session& session, msg::Ping& ping) {
    Send(session, msg::Pong{ping.sequence, ping.senderTimeMs, ServerTimeMs()});
}

// Nothing is left to do: OnReceive has already noted that the session was heard.
void RoomServer::Impl::Handle(Session&, msg::Pong&) {}

// The session is stored and its timer pushed before the address limits are applied, because a
// refused connection also gets an error message and a Close, and its Disconnect event must find
// the session.
void RoomServer::Impl::OnConnect(PeerId peer) {
    const std::uint64_t now = Now();
    auto session = std::make_unique<Session>();
    session->peer = peer;
    session->id = nextSessionId++;
    session->connectedMs = now;
    session->lastHeardMs = now;
    session->windowStartMs = now;
    session->messages = TokenBucket(config.messagesPerSecond, config.messageBurst, now);
    session->bytes = TokenBucket(config.bytesPerSecond, config.byteBurst, now);
    session->fanOutMessages = TokenBucket(config.fanOutMessagesPerSecond, config.fanOutMessageBurst, now);
    session->fanOutBytes = TokenBucket(config.fanOutBytesPerSecond, config.fanOutByteBurst, now);
    // The host is kept without the port, so connections from one host share an AddressRecord.
    if (std::optional<Address> address = host->PeerAddress(peer)) session->address = address->host;
    session->unlimited = config.unlimitedAddresses.count(session->address) != 0;
    // Taken before the move below; moving the unique_ptr does not move the Session, so the
    // reference stays good.
    Session& added = *session;
    sessions[peer] = std::move(session);
    // The session's one Idle timer. RunTimers pushes it again at the real deadline, so messages do
    // not have to touch the timer queue.
    timers.push(Timer{now + config.handshakeTimeoutMs, peer, TimerKind::Idle});
    RefuseConnection(added, now);
}

// Finds the record of an address or creates one with new buckets. The failed-join burst is twice
// the rate per second: a rate of 5 allows 10 at once. lastUsedMs is not set here; RefuseConnection
// does that itself.
server::AddressRecord& RoomServer::Impl::AddressOf(const std::string& address) {
    auto it = addresses.find(address);
    if (it == addresses.end()) {
        const std::uint64_t now = Now();
        AddressRecord record;
        record.handshakes =
            TokenBucket(config.handshakesPerSecondPerAddress, config.handshakeBurstPerAddress, now);
        record.failedJoins = TokenBucket(config.failedJoinsPerSecondPerAddress,
                                         2 * config.failedJoinsPerSecondPerAddress, now);
        it = addresses.emplace(address, record).first;
    }
    return it->second;
}

// The age test keeps a client from getting fresh buckets by reconnecting. If the last use was at 0
// and the last connection closes at 3000, the record stays, and a sweep removes it later.
void RoomServer::Impl::DropAddressIfUnused(const std::string& address) {
    auto it = addresses.find(address);
    if (it != addresses.end() && it->second.connections == 0 && it->second.rooms == 0 &&
        Now() - it->second.lastUsedMs >= kAddressMemoryMs)
        addresses.erase(it);
}

// Scans the whole map, so it runs at most once per kAddressMemoryMs. A record can thus outlive its
// last use by nearly twice that time.
void RoomServer::Impl::SweepAddresses(std::uint64_t now) {
    if (now - lastAddressSweepMs < kAddressMemoryMs) return;
    lastAddressSweepMs = now;
    std::erase_if(addresses, [&](const auto& entry) {
        const AddressRecord& record = entry.second;
        return record.connections == 0 && record.rooms == 0 && now - record.lastUsedMs >= kAddressMemoryMs;
    });
}

// Applies the limits per address and returns true when the connection was refused. Unlimited
// addresses get no record here and are not counted.
bool RoomServer::Impl::RefuseConnection(Session& session, std::uint64_t now) {
    if (session.unlimited) return false;
    AddressRecord& record = AddressOf(session.address);
    record.lastUsedMs = now;
    const bool tooMany = record.connections >= config.maxConnectionsPerAddress;
    // A connection over the maximum does not use up a handshake token.
    if (!tooMany && record.handshakes.Take(1, now)) {
        ++record.connections;
        // Tells OnDisconnect to take this connection off the record again. Refused sessions leave
        // it unset, so the count is not lowered for them.
        session.counted = true;
        return false;
    }
    ++counters.refusedConnections;
    // At most one line per second: refusals in between are added up and reported with the next
    // line, so a flood of connections does not flood the log.
    if (now - connectionRefusalLogMs >= 1000) {
        Log(engine::LogLevel::Warning,
            "refused a connection from " + Quote(session.address) + ": " +
                (tooMany ? "it holds its maximum of connections" : "too many new connections") +
                (connectionRefusalsUnlogged ? " (and " + std::to_string(connectionRefusalsUnlogged) +
                                                  " refused connections since the last line)"
                                            : std::string()));
        connectionRefusalLogMs = now;
        connectionRefusalsUnlogged = 0;
    } else {
        ++connectionRefusalsUnlogged;
    }
    SendError(session, ErrorCode::ServerFull,
              tooMany ? "too many connections from your address"
                      : "too many new connections from your address; try again in a moment");
    Close(session, LeaveReason::Left, kCodeRefused);
    DropAddressIfUnused(session.address);
    return true;
}

// Charges a relayed message by its effect: 200 bytes to nine receivers cost nine messages and 1800
// bytes. The sender's budgets are taken first, then the room's if there is one. It is all or
// nothing: when a later budget lacks room, what was taken before is given back.
bool RoomServer::Impl::ChargeFanOut(Session& sender, Room* room, std::size_t receivers, std::size_t bytes) {
    if (receivers == 0) return true;
    const std::uint64_t now = Now();
    const std::uint64_t cost = receivers * bytes;
    if (!sender.fanOutMessages.Take(receivers, now)) {
        Refuse(sender, Refusal::RateLimited, ErrorCode::RateLimited, "a message whose relay is over the rate");
        return false;
    }
    if (!sender.fanOutBytes.Take(cost, now)) {
        sender.fanOutMessages.Give(receivers);
        Refuse(sender, Refusal::RateLimited, ErrorCode::RateLimited, "a message whose relay is over the rate");
        return false;
    }
    if (!room) return true;
    if (room->fanOutMessages.Take(receivers, now)) {
        if (room->fanOutBytes.Take(cost, now)) return true;
        room->fanOutMessages.Give(receivers);
    }
    // The room's budget is what all its players spent: the sender keeps its own, and the refusal
    // is not held against it.
    sender.fanOutMessages.Give(receivers);
    sender.fanOutBytes.Give(cost);
    ++counters.roomFanOutRefusals;
    Refuse(sender, Refusal::RateLimited, ErrorCode::RateLimited, "a message over the room's relay rate",
           false);
    return false;
}

// Measures the transport queue of peers that were sent at least kQueueCheckBytes. A slow one in a
// room is switched to pacing, and one over the upper bound gets a grace period before
// DropIfNotReading decides.
void RoomServer::Impl::CheckQueues() {
    for (std::size_t i = 0; i < queueChecks.size(); ++i) {
        auto it = sessions.find(queueChecks[i]);
        // Peers are listed by id, not by pointer, so one that has disconnected since is simply not
        // found.
        if (it == sessions.end()) continue;
        Session& session = *it->second;
        if (session.sentSinceQueueCheck < kQueueCheckBytes || session.state == Session::State::Closing)
            continue;
        // Resetting the count also disposes of duplicates: the peer's next entry in the list fails
        // the threshold test above.
        session.sentSinceQueueCheck = 0;
        const std::size_t queued = host->QueuedBytes(session.peer);
        // Over the window, its reliable messages wait with the server (which costs nothing per
        // tick) rather than at the transport, which walks its whole queue on every service.
        if (queued >= config.sendWindowBytes && !session.pacing && session.state == Session::State::Room) {
            session.pacing = true;
            // Holds a raw pointer, which is why OnDisconnect calls EndReplay before it erases the
            // session. The pacing test above keeps this branch from adding it twice.
            replaying.push_back(&session);
            ++counters.pacedClients;
        }
        if (queued <= config.maxQueuedBytesPerClient) {
            session.queueOverSinceMs = 0;
            continue;
        }
        // Over the bound after a burst can be a reader that is still reading: it is measured
        // again once the grace is over.
        if (session.queueOverSinceMs == 0) {
            // Zero means the queue is not known to be over the bound, so only the first
            // measurement above it starts the clock and pushes a timer; later ones leave both
            // alone.
            session.queueOverSinceMs = Now();
            timers.push(
                Timer{session.queueOverSinceMs + config.queueGraceMs, session.peer, TimerKind::Queue});
        }
    }
    queueChecks.clear();
}

// Run by the Queue timer at the end of the grace. Zero means that a measurement in between found
// the queue back within the bound; otherwise it is measured afresh, and only a queue still over
// the bound costs the connection.
void RoomServer::Impl::DropIfNotReading(Session& session) {
    if (session.queueOverSinceMs == 0) return;
    const std::size_t queued = host->QueuedBytes(session.peer);
    if (queued <= config.maxQueuedBytesPerClient) {
        session.queueOverSinceMs = 0;
        return;
    }
    ++counters.kicked;
    Log(engine::LogLevel::Warning, "disconnecting " + Who(session) + ": " + std::to_string(queued) +
                                       " bytes queued for it (it does not read)");
    Close(session, LeaveReason::Disconnected, kCodeNotReading);
}

// The last step of a session's life, whichever side ended it. After a Close, LeaveCurrent has
// already run once, so it must accept a session that has left.
void RoomServer::Impl::OnDisconnect(const TransportEvent& event) {
    auto it = sessions.find(event.peer);
    if (it == sessions.end()) return;
    Session& session = *it->second;
    const bool graceful = event.reason == DisconnectReason::Remote || event.reason == DisconnectReason::Local;
    LeaveCurrent(session, graceful ? LeaveReason::Left : LeaveReason::Disconnected);
    // A closing session is left out, since TimeOut or whoever else closed it has already done the
    // counting.
    if (event.reason == DisconnectReason::Timeout && session.state != Session::State::Closing)
        ++counters.timedOut;
    if (session.counted) {
        if (auto record = addresses.find(session.address); record != addresses.end())
            --record->second.connections;
        DropAddressIfUnused(session.address);
    }
    if (session.state != Session::State::Closing && session.state != Session::State::Handshake) {
        Log(engine::LogLevel::Info, "session " + std::to_string(session.id) + " disconnected (" +
                                        DisconnectReasonName(event.reason) + ")");
    }
    EndReplay(session);
    // Copied because the erase destroys the session; the lobby is looked at afterwards, when this
    // session is gone.
    Lobby* lobby = session.lobby;
    sessions.erase(it);
    DropLobbyIfUnused(lobby);
}

void RoomServer::Impl::TimeOut(Session& session) {
    ++counters.timedOut;
    Log(engine::LogLevel::Info, "dropping " + Who(session) + ": " +
                                    (session.state == Session::State::Handshake ? "no hello" : "silent") +
                                    " for too long");
    SendError(session, ErrorCode::Timeout, "time-out");
    Close(session, LeaveReason::Disconnected, kCodeTimeout);
}

// Timers belong to a peer, not to a room, so RunTimers checks again that the session is still
// master when this one falls due. A master without a session is not watched.
void RoomServer::Impl::WatchMaster(Room& room) {
    Actor* master = room.FindActor(room.master);
    if (master && master->session)
        timers.push(Timer{Now() + config.masterSilenceMs, master->session->peer, TimerKind::MasterSilence});
}

// Timers are not cancelled. Each is checked against the session's present state when it falls due,
// and is then acted on, pushed again or dropped.
void RoomServer::Impl::RunTimers(std::uint64_t now) {
    while (!timers.empty() && timers.top().dueMs <= now) {
        // Copied, because pop destroys the element that top refers to.
        const Timer timer = timers.top();
        timers.pop();
        auto it = sessions.find(timer.peer);
        if (it == sessions.end()) continue;
        Session& session = *it->second;
        if (session.state == Session::State::Closing) continue;
        if (timer.kind == TimerKind::Queue) {
            DropIfNotReading(session);
            continue;
        }
        if (timer.kind == TimerKind::Held) {
            if (!session.heldOver) continue;
            ++counters.kicked;
            Log(engine::LogLevel::Warning, "disconnecting " + Who(session) + ": over " +
                                               std::to_string(config.maxHeldBytesPerClient) +
                                               " bytes wait behind its replay (it does not read)");
            Close(session, LeaveReason::Disconnected, kCodeNotReading);
            continue;
        }
        if (timer.kind == TimerKind::Idle) {
            // The deadline is worked out anew from the last message. With an idle time-out of
            // 30000 ms and a client last heard at 12000, a timer firing at 30000 is pushed again
            // for 42000.
            const std::uint64_t due = session.state == Session::State::Handshake
                                          ? session.connectedMs + config.handshakeTimeoutMs
                                          : session.lastHeardMs + config.idleTimeoutMs;
            if (due > now)
                timers.push(Timer{due, timer.peer, TimerKind::Idle});
            else
                TimeOut(session);
            continue;
        }
        // The master's silence: only while it is still master; a new master is watched anew.
        if (session.state != Session::State::Room || !session.room || session.room->master != session.actor)
            continue;
        Room& room = *session.room;
        const std::uint64_t due = session.lastHeardMs + config.masterSilenceMs;
        if (due > now) {
            timers.push(Timer{due, timer.peer, TimerKind::MasterSilence});
            continue;
        }
        // Takes the first actor, in the room's order, that was itself heard within the silence
        // limit, so the role does not pass to another silent client.
        const Actor* next = nullptr;
        for (const Actor& actor : room.actors) {
            if (actor.number != room.master && actor.session &&
                now - actor.session->lastHeardMs < config.masterSilenceMs) {
                next = &actor;
                break;
            }
        }
        if (!next) {
            // With nobody better to take over, the silent master stays and is looked at again a
            // full period later.
            timers.push(Timer{now + config.masterSilenceMs, timer.peer, TimerKind::MasterSilence});
            continue;
        }
        ++counters.masterMoves;
        SetMaster(room, next->number,
                  "actor " + std::to_string(session.actor) + " was silent for " +
                      std::to_string(now - session.lastHeardMs) + " ms");
    }
}

// Divides by the time that really passed, since polls can come late: 3000 messages in 1500 ms give
// 2000 per second. The early return also keeps the divisor at one second or more.
void RoomServer::Impl::UpdateRates(std::uint64_t now) {
    if (now - rateWindowStartMs < 1000) return;
    const double seconds = static_cast<double>(now - rateWindowStartMs) / 1000.0;
    auto rate = [&](std::uint64_t total, std::uint64_t base) {
        return static_cast<std::uint64_t>(static_cast<double>(total - base) / seconds);
    };
    counters.messagesInPerSecond = rate(counters.messagesIn, rateWindowBase.messagesIn);
    counters.messagesOutPerSecond = rate(counters.messagesOut, rateWindowBase.messagesOut);
    counters.bytesInPerSecond = rate(counters.bytesIn, rateWindowBase.bytesIn);
    counters.bytesOutPerSecond = rate(counters.bytesOut, rateWindowBase.bytesOut);
    // The snapshot is the base for the next window's differences; the running totals themselves
    // are not reset.
    rateWindowBase = counters;
    rateWindowStartMs = now;
}

// One turn of the server: measure queues, take in the waiting transport events, run what is due by
// time, then flush.
void RoomServer::Impl::Poll(std::uint32_t timeoutMs) {
    if (stopped) return;
    // Measured a poll after they were sent to, so that a peer that reads had the time to.
    if (!queueChecks.empty()) CheckQueues();
    TransportEvent& event = polled;
    std::uint32_t wait = timeoutMs;
    while (host->Service(wait, event)) {
        // Only the first Service call may block; the following ones just drain what has already
        // arrived.
        wait = 0;
        switch (event.type) {
            case EventType::Connect:
                OnConnect(event.peer);
                break;
            case EventType::Disconnect:
                OnDisconnect(event);
                break;
            case EventType::Receive:
                if (auto it = sessions.find(event.peer); it != sessions.end())
                    OnReceive(*it->second, event.channel, event.bytes);
                break;
        }
    }
    // Read after the events, because Service may have waited up to timeoutMs and the timers need
    // the present time.
    const std::uint64_t now = Now();
    RunTimers(now);
    SweepAddresses(now);
    ExpireOwnershipRequests(now);
    PushRoomLists(now);
    if (now - lastStreamFlushMs >= config.streamFlushIntervalMs) {
        lastStreamFlushMs = now;
        FlushStreams();
    }
    UpdateRates(now);
    if (!replaying.empty()) PaceReplays();
    // Comes last, so that what the timers, room lists, streams and replays queued in this turn
    // goes out now and does not wait for the next poll.
    host->Flush();
}

// The summary copies its strings and counts, so it stays usable after the room is gone. It tells
// whether there is a password, not what it is.
RoomSummary RoomServer::Impl::Summary(const Room& room) const {
    RoomSummary summary;
    summary.name = room.name;
    summary.appVersion = room.lobby->appVersion;
    summary.players = static_cast<std::uint32_t>(room.actors.size());
    summary.maxPlayers = room.maxPlayers;
    summary.master = room.master;
    summary.hasPassword = room.HasPassword();
    summary.views = room.views.size();
    summary.bufferedCalls = room.buffered.size();
    summary.destroyedSceneViews = room.destroyedSceneViews.size();
    return summary;
}

// Returns null, after logging, when the transport cannot be created. The defaults are applied
// first because the transport is built from config.host.
std::unique_ptr<RoomServer> RoomServer::Create(ServerConfig in) {
    auto impl = std::make_unique<Impl>();
    impl->config = WithDefaults(std::move(in));
    impl->host = CreateTransport(impl->config.host);
    if (!impl->host) {
        impl->Log(engine::LogLevel::Error,
                  "cannot listen on port " + std::to_string(impl->config.host.bind.port));
        return nullptr;
    }
    // The periods start now, so the first rates are not averaged over the clock's whole past.
    impl->startMs = impl->Now();
    impl->rateWindowStartMs = impl->startMs;
    impl->lastStreamFlushMs = impl->startMs;
    impl->Log(engine::LogLevel::Info, "listening on port " + std::to_string(impl->host->Port()));
    return std::unique_ptr<RoomServer>(new RoomServer(std::move(impl)));
}

RoomServer::RoomServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here, where Impl is a complete type, as destroying a unique_ptr to it requires.
RoomServer::~RoomServer() = default;

std::uint16_t RoomServer::Port() const {
    return impl_->host->Port();
}

void RoomServer::Poll(std::uint32_t timeoutMs) {
    impl_->Poll(timeoutMs);
}

// Tells the clients, closes them, and then waits up to graceMs for the disconnections to complete.
// A second call returns at once.
void RoomServer::Shutdown(std::uint32_t graceMs) {
    if (impl_->stopped) return;
    impl_->Log(engine::LogLevel::Info, "shutting down");
    // Safe to iterate while closing because Close leaves the session in the map; the erasing
    // happens in OnDisconnect, in the loop below.
    for (auto& [peer, session] : impl_->sessions) {
        if (session->state == Session::State::Closing) continue;
        impl_->SendError(*session, ErrorCode::Internal, "the server is shutting down");
        impl_->Close(*session, msg::LeaveReason::Left, kCodeShutdown);
    }
    const std::uint64_t deadline = impl_->Now() + graceMs;
    TransportEvent event;
    // With a grace of zero the body does not run. Each wait is 10 ms at most, so the deadline is
    // overrun only slightly; events other than Disconnect are discarded.
    while (!impl_->sessions.empty() && impl_->Now() < deadline) {
        if (!impl_->host->Service(10, event)) continue;
        if (event.type == EventType::Disconnect) impl_->OnDisconnect(event);
    }
    // From here on Poll returns without doing anything.
    impl_->stopped = true;
}

ServerCounters RoomServer::Counters() const {
    ServerCounters counters = impl_->counters;
    // The rooms and peers fields are filled in when read. Peers covers the whole session map,
    // including those still in handshake or closing.
    counters.rooms = impl_->roomCount;
    counters.peers = impl_->sessions.size();
    return counters;
}

std::vector<RoomSummary> RoomServer::Rooms() const {
    std::vector<const Room*> rooms;
    for (const auto& [version, lobby] : impl_->lobbies) {
        for (const auto& room : lobby->rooms)
            rooms.push_back(room.get());
    }
    // The rooms are gathered lobby by lobby; sorting by `order` gives one sequence across
    // versions.
    std::sort(rooms.begin(), rooms.end(), [](const Room* a, const Room* b) { return a->order < b->order; });
    std::vector<RoomSummary> out;
    for (const Room* room : rooms)
        out.push_back(impl_->Summary(*room));
    return out;
}

std::optional<RoomSummary> RoomServer::FindRoom(std::string_view appVersion, std::string_view name) const {
    auto lobby = impl_->lobbies.find(appVersion);
    if (lobby == impl_->lobbies.end()) return std::nullopt;
    const Room* room = lobby->second->FindRoom(name);
    if (!room) return std::nullopt;
    return impl_->Summary(*room);
}

// Returns the session's running total, which RollWindow does not reset and which includes refusals
// not held against the client. A missing lobby, room, actor or session gives 0, the same as a
// client without refusals.
std::uint64_t RoomServer::RefusalsOf(std::string_view appVersion, std::string_view roomName,
                                     std::int32_t actor) const {
    auto lobby = impl_->lobbies.find(appVersion);
    if (lobby == impl_->lobbies.end()) return 0;
    Room* room = lobby->second->FindRoom(roomName);
    if (!room) return 0;
    Actor* found = room->FindActor(actor);
    return found && found->session ? found->session->refusals : 0;
}

}  // namespace net
