#pragma once
// Every tunable of the room service's protocol and transports, with its unit. Configuration
// structs take their defaults from here; nothing else in platform/net hard-codes a limit.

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
inline constexpr std::uint32_t kMaxErrorTextBytes = 1024;

// --- Transports (transport/HostConfig.h) ---

// Peers one host may hold at once (incoming and outgoing together).
inline constexpr std::uint32_t kMaxPeers = 64;
// Bytes of one packet given to Send or accepted from the wire.
inline constexpr std::uint32_t kMaxPacketBytes = 1024 * 1024;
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
