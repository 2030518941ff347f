/*
 * Simulates a network between ports of one process. Post settles a packet's fate when it is sent
 * (loss, retransmissions, duplication, delay) and files it in the receiving port's inbox by
 * arrival time; TakeArrived hands out what is due. A port can receive only between Attach and
 * Detach. One mutex guards all state, and all chance comes from one seeded generator, so the same
 * seed, settings and order of calls give the same outcome.
 */
#include "platform/net/transport/LoopbackNetwork.h"

#include <algorithm>

namespace net {

// The seed is read from config_, not from the moved-from parameter, so config_ has to be
// initialised before random_.
LoopbackNetwork::LoopbackNetwork(LoopbackNetworkConfig config)
    : config_(std::move(config)), random_(config_.seed) {}

std::uint64_t LoopbackNetwork::NowMs() const {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

// For callers that already hold mutex_. A configured clock runs under that lock, so it must not
// call back into this network.
std::uint64_t LoopbackNetwork::NowLocked() const {
    return config_.clockMs ? config_.clockMs() : virtualNowMs_;
}

// Moves only the virtual time, which is not consulted while a clock is configured.
void LoopbackNetwork::Advance(std::uint64_t ms) {
    std::lock_guard lock(mutex_);
    virtualNowMs_ += ms;
}

// Affects packets posted from now on; those in flight keep their arrival time. Port pairs with a
// link of their own are unaffected.
void LoopbackNetwork::SetLink(const LinkConfig& link) {
    std::lock_guard lock(mutex_);
    config_.link = link;
}

// Covers one direction only, so a symmetric link takes two calls.
void LoopbackNetwork::SetLink(std::uint16_t fromPort, std::uint16_t toPort, const LinkConfig& link) {
    std::lock_guard lock(mutex_);
    links_[{fromPort, toPort}] = link;
}

LoopbackNetwork::Stats LoopbackNetwork::GetStats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

std::size_t LoopbackNetwork::InFlight() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& [port, inbox] : inboxes_)
        count += inbox.size();
    return count;
}

// Returns the port taken, or 0 when the requested one is in use or no ephemeral port is free.
std::uint16_t LoopbackNetwork::Attach(std::uint16_t port) {
    std::lock_guard lock(mutex_);
    if (port != 0) return inboxes_.try_emplace(port).second ? port : 0;
    // Ephemeral ports as a system would hand them out; wrap once through the range.
    for (std::uint32_t tries = 0; tries < 65536 - 49152; ++tries) {
        const std::uint16_t candidate = nextFreePort_;
        nextFreePort_ = nextFreePort_ == 65535 ? 49152 : static_cast<std::uint16_t>(nextFreePort_ + 1);
        if (inboxes_.try_emplace(candidate).second) return candidate;
    }
    return 0;
}

// Packets still in the inbox vanish, and later ones to this port count as lost.
void LoopbackNetwork::Detach(std::uint16_t port) {
    std::lock_guard lock(mutex_);
    inboxes_.erase(port);
    inboxBytes_.erase(port);
}

std::size_t LoopbackNetwork::PendingBytes(std::uint16_t port) const {
    std::lock_guard lock(mutex_);
    auto it = inboxBytes_.find(port);
    return it == inboxBytes_.end() ? 0 : it->second;
}

const LinkConfig& LoopbackNetwork::LinkLocked(std::uint16_t from, std::uint16_t to) const {
    auto it = links_.find({from, to});
    return it == links_.end() ? config_.link : it->second;
}

double LoopbackNetwork::Uniform() {
    // 53 random bits make every double in [0, 1) on the grid equally likely, and unlike the
    // standard distributions the sequence is the same with every standard library.
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

std::uint64_t LoopbackNetwork::Delay(const LinkConfig& link) {
    std::uint64_t delay = link.latencyMs;
    // A latency of 50 with jitter 10 gives 50 to 60. The sum is made in 64 bits so that the
    // largest jitter cannot wrap to a modulus of 0.
    if (link.jitterMs > 0) delay += random_() % (static_cast<std::uint64_t>(link.jitterMs) + 1);
    return delay;
}

void LoopbackNetwork::Enqueue(Inbox& inbox, std::uint64_t arrivalMs, LoopbackPacket packet) {
    // Must come before the move below, which empties the packet.
    inboxBytes_[packet.toPort] += packet.bytes.size();
    inbox.emplace(InFlightKey{arrivalMs, nextSerial_++}, std::move(packet));
}

// False means only that a reliable packet used up its retransmissions. An unreliable loss returns
// true, as a real sender would not notice it.
bool LoopbackNetwork::Post(LoopbackPacket packet) {
    std::lock_guard lock(mutex_);
    ++stats_.sent;
    const LinkConfig& link = LinkLocked(packet.fromPort, packet.toPort);
    const std::uint64_t now = NowLocked();

    std::uint64_t extraMs = 0;
    if (packet.Reliable()) {
        // Without a set value, a latency of 100 gives 200, one round trip, unless the minimum is
        // higher.
        const std::uint64_t retransmitMs =
            link.retransmitMs
                ? link.retransmitMs
                : std::max<std::uint64_t>(2ull * link.latencyMs, tunables::kLoopbackMinRetransmitMs);
        std::uint32_t lostAttempts = 0;
        while (link.loss > 0.0 && Uniform() < link.loss) {
            ++stats_.retransmitted;
            // With maxRetransmits at 2, two losses delay the packet by twice retransmitMs and a
            // third gives up.
            if (++lostAttempts > config_.maxRetransmits) return false;
            extraMs += retransmitMs;
        }
    } else if (link.loss > 0.0 && Uniform() < link.loss) {
        ++stats_.lost;
        return true;
    }

    auto inbox = inboxes_.find(packet.toPort);
    if (inbox == inboxes_.end()) {
        ++stats_.lost;  // no host there: a connection attempt will time out, data vanishes
        return true;
    }
    // Handshakes are not duplicated: a stale copy of a connection request would open a connection
    // nobody asked for, which a real transport prevents with connection ids this model leaves out.
    const bool mayDuplicate = packet.kind == LoopbackPacket::Kind::Data;
    if (mayDuplicate && link.duplicate > 0.0 && Uniform() < link.duplicate) {
        ++stats_.duplicated;
        // The copy draws its own delay, so with jitter it may arrive before or after the original.
        Enqueue(inbox->second, now + extraMs + Delay(link), packet);
    }
    Enqueue(inbox->second, now + extraMs + Delay(link), std::move(packet));
    return true;
}

std::vector<LoopbackPacket> LoopbackNetwork::TakeArrived(std::uint16_t port) {
    std::lock_guard lock(mutex_);
    std::vector<LoopbackPacket> arrived;
    auto inbox = inboxes_.find(port);
    if (inbox == inboxes_.end()) return arrived;
    const std::uint64_t now = NowLocked();
    Inbox& packets = inbox->second;
    while (!packets.empty() && packets.begin()->first.arrivalMs <= now) {
        // The size is taken off before the move empties the packet, which keeps PendingBytes equal
        // to what the inbox holds.
        inboxBytes_[port] -= packets.begin()->second.bytes.size();
        arrived.push_back(std::move(packets.begin()->second));
        packets.erase(packets.begin());
    }
    stats_.delivered += arrived.size();
    return arrived;
}

}  // namespace net
