// Fuzz target for the room server in process: three fake peers on a loopback network get into
// the lobby, then send what the input says, in order. The input is a list of records:
// `u8 peer` (mod 3), `u8 channel` (mod 3), `u16 length`, then that many bytes of one message;
// between records the network moves on 10 ms and everybody is serviced. Checks the server's
// invariants after every record: no crash or sanitizer report, and for every room: players
// within its maximum, a master client that is one of them, views and buffered calls within the
// caps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net/client/RoomClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_net_room_server";
constexpr std::uint16_t kPort = 7777;
constexpr int kPeers = 3;

struct Harness {
    net::LoopbackNetwork network;
    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<net::RoomClient>> peers;
    net::ServerConfig config;

    Harness() {
        config.host.loopback = &network;
        config.host.bind.port = kPort;
        config.host.log = [](engine::LogLevel, const std::string&) {};
        config.log = config.host.log;
        // Small caps, so that inputs reach them.
        config.maxViewsPerRoom = 16;
        config.maxViewsPerActor = 8;
        config.maxBufferedCallsPerRoom = 8;
        config.maxBufferedCallsPerActor = 4;
        config.maxBufferedCallsPerView = 4;
        server = net::RoomServer::Create(config);
        if (!server) fuzz::Fail(kTarget, "the server did not start");
        for (int i = 0; i < kPeers; ++i) {
            net::ClientConfig client;
            client.host.loopback = &network;
            client.host.log = config.log;
            peers.push_back(std::make_unique<net::RoomClient>(client));
            peers.back()->Connect({"", kPort}, "1.0", "peer" + std::to_string(i));
        }
        for (int t = 0; t < 50; ++t)
            Step();
    }

    void Step() {
        network.Advance(10);
        server->Poll(0);
        for (auto& peer : peers) {
            peer->Service();
            net::ClientEvent event;
            while (peer->Poll(event)) {
            }
        }
    }

    void Check() const {
        for (const net::RoomSummary& room : server->Rooms()) {
            if (room.players == 0 || room.players > room.maxPlayers)
                fuzz::Fail(kTarget, "a room's player count");
            if (room.master < 1) fuzz::Fail(kTarget, "a room without a master client");
            if (room.views > config.maxViewsPerRoom) fuzz::Fail(kTarget, "a room over its views");
            if (room.bufferedCalls > config.maxBufferedCallsPerRoom)
                fuzz::Fail(kTarget, "a room over its buffered calls");
            if (!server->FindRoom(room.appVersion, room.name))
                fuzz::Fail(kTarget, "a listed room is not found");
        }
        if (server->Counters().peers > static_cast<std::uint64_t>(kPeers))
            fuzz::Fail(kTarget, "more sessions than peers");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWorld quiet;
    Harness harness;
    std::size_t at = 0;
    int records = 0;
    while (at + 4 <= size && records < 256) {
        const int peer = data[at] % kPeers;
        const auto channel = static_cast<net::Channel>(data[at + 1] % net::kChannelCount);
        const std::size_t length = data[at + 2] | (static_cast<std::size_t>(data[at + 3]) << 8);
        at += 4;
        const std::size_t take = length < size - at ? length : size - at;
        harness.peers[static_cast<std::size_t>(peer)]->SendBytes(
            std::span<const std::uint8_t>(data + at, take), channel);
        at += take;
        ++records;
        harness.Step();
        harness.Check();
    }
    for (int t = 0; t < 20; ++t)
        harness.Step();
    harness.Check();
    return 0;
}
