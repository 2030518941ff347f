#pragma once
// A transport host over UDP through ENet: three channels (reliable ordered, unreliable
// sequenced, unreliable unsequenced), IPv4. ENet itself is started once per process however many
// hosts exist (reference-counted, thread-safe) and stopped with the last of them.
//
// Differences from the loopback host that callers may see: a refused connection may first be
// reported as Connect (ENet completes its handshake before this host can refuse), and a peer of
// another program that disconnects with code 0 reads as a Timeout. Unreliable packets larger than
// the MTU are sent reliably, as ENet does by default.

#include <memory>

#include "platform/net/transport/HostConfig.h"
#include "platform/net/transport/Transport.h"

namespace net {

class EnetTransport final : public ITransport {
public:
    // Binds config.bind (empty host: every interface; port 0: any free port). Null, with an error
    // logged, when ENet cannot start, the address does not resolve or the port cannot be bound.
    static std::unique_ptr<EnetTransport> Create(const HostConfig& config);
    ~EnetTransport() override;

    std::uint16_t Port() const override;
    PeerId Connect(const Address& address) override;
    bool Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override;
    std::size_t SendMany(std::span<const PeerId> peers, Channel channel,
                         std::span<const std::uint8_t> bytes) override;
    bool Disconnect(PeerId peer, std::uint32_t code) override;
    bool Service(std::uint32_t timeoutMs, TransportEvent& event) override;
    void Flush() override;
    bool IsConnected(PeerId peer) const override;
    std::uint32_t RoundTripMs(PeerId peer) const override;
    std::optional<Address> PeerAddress(PeerId peer) const override;
    std::size_t QueuedBytes(PeerId peer) const override;
    std::size_t PeerCount() const override;
    TransportStats Stats() const override;

private:
    struct Impl;
    explicit EnetTransport(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace net
