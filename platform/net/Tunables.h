#pragma once
// Every tunable of the room service's protocol and transports, with its unit. Configuration
// structs take their defaults from here; nothing else in platform/net hard-codes a limit.

#include <cstddef>
#include <cstdint>

namespace net::tunables {

// --- Value codec (protocol/Codec.h, DecodeLimits) ---

// Bytes of one UTF-8 string value (not counting its length prefix).
inline constexpr std::uint32_t kMaxStringBytes = 4096;
// Bytes of one table key; the wire format itself allows at most 255.
inline constexpr std::uint32_t kMaxKeyBytes = 64;
// Elements of one array, or entries of one table.
inline constexpr std::uint32_t kMaxItems = 1024;
// Arrays and tables nested inside one another (an array of arrays is 2).
inline constexpr std::uint32_t kMaxDepth = 16;
// Hard ceiling on any configured maxDepth: decoding recurses once per level, so the stack it uses
// stays bounded whatever a caller configures.
inline constexpr std::uint32_t kDepthCeiling = 64;
// Bytes of one whole encoded message or value message.
inline constexpr std::uint32_t kMaxMessageBytes = 64 * 1024;

// --- Messages (protocol/Messages.h): per-field caps, in bytes ---

inline constexpr std::uint32_t kMaxAppVersionBytes = 64;
inline constexpr std::uint32_t kMaxNicknameBytes = 64;
// Code points of a nickname once the server has cleaned it (protocol/Nickname.h).
inline constexpr std::size_t kMaxNicknameCodePoints = 16;
inline constexpr std::uint32_t kMaxErrorTextBytes = 1024;
inline constexpr std::uint32_t kMaxRoomNameBytes = 64;
inline constexpr std::uint32_t kMaxPasswordBytes = 64;
inline constexpr std::uint32_t kMaxPropertyKeyBytes = 64;
inline constexpr std::uint32_t kMaxTemplateNameBytes = 128;
inline constexpr std::uint32_t kMaxHandlerNameBytes = 64;
// Keys a room may list in the lobby.
inline constexpr std::uint32_t kMaxLobbyKeys = 16;
// Rooms in one room-list message; a lobby with more lists the first ones in creation order.
inline constexpr std::uint32_t kMaxListedRooms = 256;
// Players in one room (and in one Joined message).
inline constexpr std::uint32_t kMaxPlayersPerRoom = 64;
// Scene views declared in one RegisterSceneViews message.
inline constexpr std::uint32_t kMaxSceneViewsPerMessage = 1024;
// Views in one state-stream message, and bytes of one view's stream payload.
inline constexpr std::uint32_t kMaxStreamEntries = 512;
inline constexpr std::uint32_t kMaxStreamPayloadBytes = 1024;
// Bytes of one voice frame.
inline constexpr std::uint32_t kMaxVoiceFrameBytes = 1024;

// --- Views (view ids) ---

// Scene views have ids 1..kMaxSceneViewId, fixed by the scene; created views take ids above it,
// handed to each player in blocks by the server. 0 and -1 are never view ids.
inline constexpr std::int32_t kMaxSceneViewId = 999;
inline constexpr std::int32_t kViewIdBlockSize = 256;

// --- Room server (server/ServerConfig.h) ---

// UDP port the room server listens on by default.
inline constexpr std::uint16_t kDefaultServerPort = 7350;
inline constexpr std::uint32_t kMaxRooms = 1000;
inline constexpr std::uint32_t kMaxServerPeers = 4000;
// Milliseconds a connected peer has to send its Hello.
inline constexpr std::uint32_t kHandshakeTimeoutMs = 5000;
// Milliseconds without any message from a client before the server drops it (clients ping).
inline constexpr std::uint32_t kClientIdleTimeoutMs = 30000;
// Milliseconds between pushes of a changed room list to the clients in a lobby.
inline constexpr std::uint32_t kRoomListPushIntervalMs = 1000;
// Milliseconds an ownership request waits for its answer before it is refused.
inline constexpr std::uint32_t kOwnershipRequestTimeoutMs = 3000;
// Milliseconds between flushes of relayed state streams (batched per receiver); 0: at once.
inline constexpr std::uint32_t kStreamFlushIntervalMs = 50;
// Bytes of one message a client may send; larger ones are dropped and counted.
inline constexpr std::uint32_t kMaxClientMessageBytes = 16 * 1024;
// Messages and bytes per second a client may send, with the burst a bucket holds.
inline constexpr std::uint32_t kClientMessagesPerSecond = 300;
inline constexpr std::uint32_t kClientMessageBurst = 600;
inline constexpr std::uint32_t kClientBytesPerSecond = 256 * 1024;
inline constexpr std::uint32_t kClientByteBurst = 512 * 1024;
// Refusals within one window after which a client is disconnected as abusive.
inline constexpr std::uint32_t kAbuseRefusalLimit = 100;
inline constexpr std::uint32_t kAbuseWindowMs = 10000;
// Error replies sent to one client per abuse window (refusals beyond are only counted).
inline constexpr std::uint32_t kErrorRepliesPerWindow = 20;
// Buffered remote calls kept per view and per room; calls over either are refused.
inline constexpr std::uint32_t kMaxBufferedCallsPerView = 64;
inline constexpr std::uint32_t kMaxBufferedCallsPerRoom = 4096;
// Live views (creations and scene views with a changed owner) one room may hold.
inline constexpr std::uint32_t kMaxViewsPerRoom = 8192;
// Live views one player may have created, and bytes of creation data (template name and data,
// encoded) its live creations may hold; per room, the bytes of creation data of all live views.
inline constexpr std::uint32_t kMaxViewsPerActor = 2048;
inline constexpr std::uint32_t kMaxCreationBytesPerActor = 1024 * 1024;
inline constexpr std::uint32_t kMaxCreationBytesPerRoom = 8 * 1024 * 1024;
// Buffered remote calls one player may have kept in its room.
inline constexpr std::uint32_t kMaxBufferedCallsPerActor = 1024;
// What a client's broadcasts may cost, counted once per receiver: messages and bytes per second,
// with the burst a bucket holds. A message over it is refused as rate-limited.
inline constexpr std::uint32_t kFanOutMessagesPerSecond = 4000;
inline constexpr std::uint32_t kFanOutMessageBurst = 8000;
inline constexpr std::uint32_t kFanOutBytesPerSecond = 512 * 1024;
inline constexpr std::uint32_t kFanOutByteBurst = 1024 * 1024;
// What all the players of one room together may make the server relay, counted the same way
// (remote calls, voice, property changes, creations; state streams are coalesced per receiver
// and bounded by kMaxRoomStreamEntries instead): enough for five talkers of a 64-player room at
// 50 voice frames a second (about 3,150 receptions a second each), so that one room's flood
// costs the server a bounded share and never stalls the others.
inline constexpr std::uint32_t kRoomFanOutMessagesPerSecond = 16000;
inline constexpr std::uint32_t kRoomFanOutMessageBurst = 32000;
inline constexpr std::uint32_t kRoomFanOutBytesPerSecond = 2 * 1024 * 1024;
inline constexpr std::uint32_t kRoomFanOutByteBurst = 4 * 1024 * 1024;
// State-stream writes one room holds between two flushes; later ones are dropped until then.
inline constexpr std::uint32_t kMaxRoomStreamEntries = 4096;
// What the server queues at a client's transport (sent and not yet acknowledged, or not yet
// sent): a late joiner's replay goes while it is under kSendWindowBytes, at the pace the joiner
// acknowledges, and a client found over it gets its reliable messages held by the server (in
// order, not walked by the transport) until it is under again. More than kMaxHeldBytesPerClient
// held and the client does not read: it is disconnected.
inline constexpr std::uint32_t kSendWindowBytes = 128 * 1024;
inline constexpr std::uint32_t kMaxHeldBytesPerClient = 2 * 1024 * 1024;
// Connections one address may hold at once, rooms its connections may have created and still
// live, and connections it may open per second (with a burst).
inline constexpr std::uint32_t kMaxConnectionsPerAddress = 32;
inline constexpr std::uint32_t kMaxRoomsPerAddress = 8;
inline constexpr std::uint32_t kHandshakesPerSecondPerAddress = 10;
inline constexpr std::uint32_t kHandshakeBurstPerAddress = 20;
// Wrong room passwords: one connection may try again once per kFailedJoinIntervalMs after its
// first kFreeFailedJoins, and is disconnected at kMaxFailedJoinsPerSession; an address may fail
// kFailedJoinsPerSecondPerAddress a second, a room may be failed kFailedJoinsPerSecondPerRoom a
// second (bursts twice that); a join beyond is answered rate-limited without a comparison.
inline constexpr std::uint32_t kFreeFailedJoins = 3;
inline constexpr std::uint32_t kFailedJoinIntervalMs = 1000;
inline constexpr std::uint32_t kMaxFailedJoinsPerSession = 20;
inline constexpr std::uint32_t kFailedJoinsPerSecondPerAddress = 5;
inline constexpr std::uint32_t kFailedJoinsPerSecondPerRoom = 5;
// How often one player may take the master client role for itself: twice in a row (a first
// spawn and a quick respawn), and on average once per kMasterClaimIntervalMs milliseconds.
inline constexpr std::uint32_t kMasterClaimIntervalMs = 3000;
inline constexpr std::uint32_t kMasterClaimBurst = 2;
// Milliseconds without a message from the master client before the server moves the role on
// (a crashed or stalled master: bots, bonuses and room objects wait for it). Clients ping at
// least every kClientPingIntervalMs, so an honest master that has nothing else to send is heard
// twice within it.
inline constexpr std::uint32_t kMasterSilenceMs = 2000;
// Bytes queued for one client (reliable data not yet acknowledged, packets not yet sent); a
// client that stays over it does not read and is disconnected.
inline constexpr std::uint32_t kMaxQueuedBytesPerClient = 2 * 1024 * 1024;
// Milliseconds a client's queue may stay over that bound (a burst it is still reading).
inline constexpr std::uint32_t kQueueGraceMs = 2000;
// Bytes of one player's custom properties, encoded.
inline constexpr std::uint32_t kMaxPlayerPropertyBytes = 8 * 1024;
// Placeholder value of the lobby key "pass" for a room that has a password.
inline constexpr const char* kPasswordPlaceholder = "*";
inline constexpr const char* kPasswordKey = "pass";

// --- Client (client/ClientConfig.h) ---

// Milliseconds between the client's pings to the server (round trip, server clock); they are also
// its keep-alive, so they come at least twice per kMasterSilenceMs.
inline constexpr std::uint32_t kClientPingIntervalMs = 1000;
// State-stream sends per second of the engine's network client.
inline constexpr std::uint32_t kDefaultSendRateHz = 10;
// Seconds a remote copy extrapolates past its newest state before it holds still.
inline constexpr float kMaxExtrapolationSeconds = 0.25f;
// Seconds of delay remote copies render behind the newest state, to interpolate.
inline constexpr float kInterpolationDelaySeconds = 0.1f;

// --- Transports (transport/HostConfig.h) ---

// Peers one host may hold at once (incoming and outgoing together).
inline constexpr std::uint32_t kMaxPeers = 64;
// Bytes of one packet given to Send or accepted from the wire: the largest message of the room
// layer, so that no peer makes a host reassemble more than the room layer would take.
inline constexpr std::uint32_t kMaxPacketBytes = kMaxMessageBytes;
// Bytes of incoming data one peer may have waiting in a host (fragments being reassembled and
// packets not yet taken by Service).
inline constexpr std::uint32_t kMaxWaitingBytesPerPeer = 4 * kMaxMessageBytes;
// Milliseconds a connection attempt may take before it fails.
inline constexpr std::uint32_t kConnectTimeoutMs = 5000;
// Milliseconds of silence (nothing heard, reliable data unacknowledged) before a peer times out.
inline constexpr std::uint32_t kPeerTimeoutMs = 10000;
// Milliseconds between keep-alive pings to an idle peer; also how often round-trip time is sampled.
inline constexpr std::uint32_t kPingIntervalMs = 500;
// Milliseconds a graceful disconnect waits for the peer's acknowledgement before it is forced.
inline constexpr std::uint32_t kDisconnectGraceMs = 1000;
// Bytes per second of incoming and outgoing bandwidth a host announces; 0 means unlimited.
inline constexpr std::uint32_t kBandwidthBytesPerSecond = 0;
// The room server's UDP socket buffers: 3,000 clients send some 40,000 datagrams a second, which
// a default buffer (about 200 KB) holds for only a few milliseconds; what does not fit is dropped
// and sent again.
inline constexpr std::uint32_t kServerSocketBufferBytes = 4 * 1024 * 1024;

// --- Loopback network (transport/LoopbackNetwork.h) ---

// Seed of the simulated link's random generator.
inline constexpr std::uint64_t kLoopbackSeed = 1;
// Attempts after which a reliable packet that keeps being lost breaks its connection.
inline constexpr std::uint32_t kLoopbackMaxRetransmits = 32;
// Smallest retransmission delay in milliseconds, used when the link's latency is near 0.
inline constexpr std::uint32_t kLoopbackMinRetransmitMs = 10;
// Voice packets remembered per peer to discard duplicates.
inline constexpr std::uint32_t kLoopbackVoiceWindow = 1024;

}  // namespace net::tunables
