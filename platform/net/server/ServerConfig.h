#pragma once
// Everything a room server is configured with. Numbers default to Tunables.h; WithDefaults fills
// the callbacks left empty (clock, log) the way the transport's HostConfig does, so that a test
// injects a loopback network, a clock or a log and keeps the rest.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/net/Tunables.h"
#include "platform/net/protocol/Codec.h"
#include "platform/net/transport/HostConfig.h"

namespace net {

struct ServerConfig {
    // The listening host: bind address and port (default port kDefaultServerPort), transport
    // choice (set host.loopback for an in-process server) and transport limits. host.maxPeers
    // is overridden by maxPeers below.
    HostConfig host;

    std::uint32_t maxRooms = tunables::kMaxRooms;        // rooms at once, all lobbies together
    std::uint32_t maxPeers = tunables::kMaxServerPeers;  // connections at once
    // The largest maximum player count a room may have; larger requests are lowered to it.
    std::uint32_t maxPlayersPerRoom = tunables::kMaxPlayersPerRoom;

    std::uint32_t handshakeTimeoutMs = tunables::kHandshakeTimeoutMs;      // ms to send Hello
    std::uint32_t idleTimeoutMs = tunables::kClientIdleTimeoutMs;          // ms of silence before a drop
    std::uint32_t roomListIntervalMs = tunables::kRoomListPushIntervalMs;  // ms between list pushes
    std::uint32_t ownershipRequestTimeoutMs = tunables::kOwnershipRequestTimeoutMs;
    std::uint32_t streamFlushIntervalMs = tunables::kStreamFlushIntervalMs;  // 0: relay at once

    // Per-client limits; what goes over them is dropped and counted as a refusal.
    std::uint32_t maxMessageBytes = tunables::kMaxClientMessageBytes;
    std::uint32_t messagesPerSecond = tunables::kClientMessagesPerSecond;
    std::uint32_t messageBurst = tunables::kClientMessageBurst;
    std::uint32_t bytesPerSecond = tunables::kClientBytesPerSecond;
    std::uint32_t byteBurst = tunables::kClientByteBurst;
    // A client refused more than this many times in one window is disconnected.
    std::uint32_t abuseRefusalLimit = tunables::kAbuseRefusalLimit;
    std::uint32_t abuseWindowMs = tunables::kAbuseWindowMs;
    std::uint32_t errorRepliesPerWindow = tunables::kErrorRepliesPerWindow;

    std::uint32_t maxBufferedCallsPerView = tunables::kMaxBufferedCallsPerView;
    std::uint32_t maxBufferedCallsPerRoom = tunables::kMaxBufferedCallsPerRoom;
    std::uint32_t maxViewsPerRoom = tunables::kMaxViewsPerRoom;
    std::uint32_t maxPlayerPropertyBytes = tunables::kMaxPlayerPropertyBytes;
    // Per player: live creations, bytes of their creation data, buffered calls; per room, bytes
    // of creation data. What goes over is refused (too-many-views, too-large, buffer-full).
    std::uint32_t maxViewsPerActor = tunables::kMaxViewsPerActor;
    std::uint32_t maxCreationBytesPerActor = tunables::kMaxCreationBytesPerActor;
    std::uint32_t maxCreationBytesPerRoom = tunables::kMaxCreationBytesPerRoom;
    std::uint32_t maxBufferedCallsPerActor = tunables::kMaxBufferedCallsPerActor;
    // What a client's relayed messages may cost, counted once per receiver.
    std::uint32_t fanOutMessagesPerSecond = tunables::kFanOutMessagesPerSecond;
    std::uint32_t fanOutMessageBurst = tunables::kFanOutMessageBurst;
    std::uint32_t fanOutBytesPerSecond = tunables::kFanOutBytesPerSecond;
    std::uint32_t fanOutByteBurst = tunables::kFanOutByteBurst;
    // What all the players of one room may make the server relay, once per receiver.
    std::uint32_t roomFanOutMessagesPerSecond = tunables::kRoomFanOutMessagesPerSecond;
    std::uint32_t roomFanOutMessageBurst = tunables::kRoomFanOutMessageBurst;
    std::uint32_t roomFanOutBytesPerSecond = tunables::kRoomFanOutBytesPerSecond;
    std::uint32_t roomFanOutByteBurst = tunables::kRoomFanOutByteBurst;
    std::uint32_t maxRoomStreamEntries = tunables::kMaxRoomStreamEntries;
    // What may be queued at a client's transport: a late joiner's replay goes while less is, and a
    // client over it gets its reliable messages held by the server; what is held is bounded (over
    // it, the client does not read and is disconnected).
    std::uint32_t sendWindowBytes = tunables::kSendWindowBytes;
    std::uint32_t maxHeldBytesPerClient = tunables::kMaxHeldBytesPerClient;
    // Bytes queued for one client before it counts as not reading and is disconnected.
    std::uint32_t maxQueuedBytesPerClient = tunables::kMaxQueuedBytesPerClient;
    std::uint32_t queueGraceMs = tunables::kQueueGraceMs;  // ms a queue may stay over it

    // Per address (the peer's IP; every loopback peer of the in-process transport shares one).
    std::uint32_t maxConnectionsPerAddress = tunables::kMaxConnectionsPerAddress;
    std::uint32_t maxRoomsPerAddress = tunables::kMaxRoomsPerAddress;
    std::uint32_t handshakesPerSecondPerAddress = tunables::kHandshakesPerSecondPerAddress;
    std::uint32_t handshakeBurstPerAddress = tunables::kHandshakeBurstPerAddress;
    // Addresses the per-address limits do not apply to (an operator's choice, for load tests from
    // one machine); empty: none, loopback included.
    std::set<std::string> unlimitedAddresses;

    // Wrong room passwords (see Tunables.h).
    std::uint32_t freeFailedJoins = tunables::kFreeFailedJoins;
    std::uint32_t failedJoinIntervalMs = tunables::kFailedJoinIntervalMs;
    std::uint32_t maxFailedJoinsPerSession = tunables::kMaxFailedJoinsPerSession;
    std::uint32_t failedJoinsPerSecondPerAddress = tunables::kFailedJoinsPerSecondPerAddress;
    std::uint32_t failedJoinsPerSecondPerRoom = tunables::kFailedJoinsPerSecondPerRoom;

    // The master client: how often one player may take the role for itself, and how long the
    // master may stay silent before the server gives the role to another player.
    std::uint32_t masterClaimIntervalMs = tunables::kMasterClaimIntervalMs;
    std::uint32_t masterClaimBurst = tunables::kMasterClaimBurst;
    std::uint32_t masterSilenceMs = tunables::kMasterSilenceMs;

    // What decoding accepts from clients (string caps, nesting, finite numbers).
    DecodeLimits limits;

    // Application versions served; empty: any. A client of another version is refused.
    std::set<std::string> appVersions;
    // Template names that may be created over the network; empty: any name (the receiving
    // clients still create only templates they registered as networked).
    std::set<std::string> networkedTemplates;

    // Where the operations log goes (joins, leaves, master changes, refusals; never a password).
    // Default: the transport's log (engine::Log of the current world).
    std::function<void(engine::LogLevel, const std::string&)> log;
};

// `config` with host defaults filled (clock, log, port) and log defaulting to the host's log.
ServerConfig WithDefaults(ServerConfig config);

}  // namespace net
