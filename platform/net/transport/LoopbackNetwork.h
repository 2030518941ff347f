#pragma once
// An in-process network that many loopback hosts attach to by port, so that a test can run a
// server and several clients in one process and step them in lockstep. Packets travel as bytes,
// exactly as over UDP, and are delivered only when the receiving host calls Service, once the
// network's clock has reached their arrival time.
//
// The simulated link (per direction, or one default for every pair):
// - latency and jitter delay every packet: arrival = send time + latency + uniform [0, jitter];
//   jitter can make packets overtake one another on the wire;
// - loss drops unreliable packets (sequenced, voice, keep-alives) with that probability;
// - reliable packets (reliable-channel data, handshakes, disconnects) are not dropped: each lost
//   attempt instead delays the packet by one retransmission time, as a sender that resends until
//   acknowledged would; after kLoopbackMaxRetransmits lost attempts in a row the connection is
//   broken and the sender's peer times out;
// - duplication delivers a second copy of a data packet with its own delay; receivers discard
//   copies (the reliable channel by sequence number, the sequenced channel by order, voice by a
//   window of seen numbers).
//
// Time comes from an injected clock, or by default from a virtual clock that only Advance moves.
// Random draws come from one generator seeded from the config, so that a run repeats exactly when
// the hosts make the same calls in the same order. Safe to share between threads; each host is
// still used by one thread at a time. Must outlive every host attached to it.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "platform/net/Tunables.h"
#include "platform/net/transport/LoopbackPacket.h"

namespace net {

struct LinkConfig {
    std::uint32_t latencyMs = 0;  // one-way delay in milliseconds
    std::uint32_t jitterMs = 0;   // extra one-way delay in milliseconds, uniform in [0, jitterMs]
    double loss = 0.0;            // probability in [0, 1] that one send attempt is lost
    double duplicate = 0.0;       // probability in [0, 1] that a packet arrives twice
    // Delay in milliseconds added per lost attempt of a reliable packet. 0 means one round trip
    // (2 x latency), at least kLoopbackMinRetransmitMs.
    std::uint32_t retransmitMs = 0;
};

struct LoopbackNetworkConfig {
    // Milliseconds, never going back. Default: the network's virtual clock, moved by Advance.
    std::function<std::uint64_t()> clockMs;
    std::uint64_t seed = tunables::kLoopbackSeed;
    LinkConfig link;  // between any two hosts without a link of their own
    std::uint32_t maxRetransmits = tunables::kLoopbackMaxRetransmits;
};

class LoopbackNetwork {
public:
    explicit LoopbackNetwork(LoopbackNetworkConfig config = {});
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    // The network's time in milliseconds.
    std::uint64_t NowMs() const;
    // Moves the virtual clock forward by `ms` milliseconds. No effect with an injected clock.
    void Advance(std::uint64_t ms);

    // The link between every pair of hosts that has none of its own.
    void SetLink(const LinkConfig& link);
    // The link for packets from `fromPort` to `toPort` (one direction only).
    void SetLink(std::uint16_t fromPort, std::uint16_t toPort, const LinkConfig& link);

    struct Stats {
        std::uint64_t sent = 0;           // packets handed to the network
        std::uint64_t lost = 0;           // unreliable packets dropped, and packets to no host
        std::uint64_t retransmitted = 0;  // lost attempts of reliable packets (delayed, not dropped)
        std::uint64_t duplicated = 0;     // second copies put on the wire
        std::uint64_t delivered = 0;      // packets taken by their receiving host
    };
    Stats GetStats() const;
    // Packets on the wire, not yet taken by their receiver.
    std::size_t InFlight() const;
    // Bytes of the packets on their way to `port`, or arrived and not yet taken by its host.
    std::size_t PendingBytes(std::uint16_t port) const;

    // --- Used by LoopbackTransport ---

    // Registers a host on `port` (0: the next free port from 49152 up). Returns the port, or 0
    // when it is taken or none is free.
    std::uint16_t Attach(std::uint16_t port);
    // Unregisters a port; packets still on their way to it are discarded.
    void Detach(std::uint16_t port);
    // Puts `packet` on the wire at the current time under the link's rules. False when a reliable
    // packet exhausted its retransmissions: the connection it belongs to is broken.
    bool Post(LoopbackPacket packet);
    // Removes and returns, in arrival order, the packets for `port` that have arrived by now.
    std::vector<LoopbackPacket> TakeArrived(std::uint16_t port);

private:
    struct InFlightKey {
        std::uint64_t arrivalMs;
        std::uint64_t serial;  // send order breaks ties, so equal arrival times keep their order
        bool operator<(const InFlightKey& other) const {
            return arrivalMs != other.arrivalMs ? arrivalMs < other.arrivalMs : serial < other.serial;
        }
    };
    using Inbox = std::map<InFlightKey, LoopbackPacket>;

    std::uint64_t NowLocked() const;
    const LinkConfig& LinkLocked(std::uint16_t from, std::uint16_t to) const;
    double Uniform();  // [0, 1)
    std::uint64_t Delay(const LinkConfig& link);
    void Enqueue(Inbox& inbox, std::uint64_t arrivalMs, LoopbackPacket packet);

    mutable std::mutex mutex_;
    LoopbackNetworkConfig config_;
    std::uint64_t virtualNowMs_ = 0;
    std::mt19937_64 random_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, LinkConfig> links_;
    std::map<std::uint16_t, Inbox> inboxes_;           // one per attached port
    std::map<std::uint16_t, std::size_t> inboxBytes_;  // bytes in each inbox
    std::uint16_t nextFreePort_ = 49152;
    std::uint64_t nextSerial_ = 0;
    Stats stats_;
};

}  // namespace net
