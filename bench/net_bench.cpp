// Room service benchmarks, over real UDP on 127.0.0.1 with the server in its own thread (or, for
// memory, its own process):
//   Relay/RemoteCalls    remote calls relayed by the room server, 10 rooms of 10 clients
//   Relay/RawEnet        the same traffic relayed by a bare ENet host: the ceiling for the above.
//                        Both use the same client code (the project's ENet transport, the same
//                        send and receive loop), so that their ratio compares the servers.
//   StreamDownstream     downstream bytes per second per client, 10 players streaming at 10 Hz
//   IdleClientMemory     memory per connected idle client of the room-server daemon, in a fresh
//                        process, its preallocated peer slots included
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/client/RoomClient.h"
#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/CreateTransport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRooms = 10;
// The raw relay uses this as its group size too, so both relays fan each message out to the same
// number of receivers.
constexpr int kPerRoom = 10;
constexpr int kBurst = 20;  // calls per client per iteration

// Replaces the log callbacks with one that drops every line, so that no time goes into printing
// while measuring.
void Quiet(engine::LogLevel, const std::string&) {}

// "prefix" + number, appended piece by piece (GCC 12 warns falsely about the chained form at -O3).
std::string Named(const char* prefix, int number) {
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

// The room server in its own thread, with limits raised so that the benchmark measures relay,
// not refusals.
class ServerThread {
public:
    explicit ServerThread(std::uint32_t flushMs = net::tunables::kStreamFlushIntervalMs) {
        net::ServerConfig config;
        config.host.bind = {"127.0.0.1", 0};
        config.host.log = Quiet;
        config.log = Quiet;
        config.maxPeers = 2048;
        // Every client of the benchmark is on this machine.
        config.unlimitedAddresses = {"127.0.0.1"};
        config.messagesPerSecond = config.messageBurst = 10'000'000;
        config.bytesPerSecond = config.byteBurst = 1'000'000'000;
        config.fanOutMessagesPerSecond = config.fanOutMessageBurst = 1'000'000'000;
        config.fanOutBytesPerSecond = config.fanOutByteBurst = 4'000'000'000u;
        config.roomFanOutMessagesPerSecond = config.roomFanOutMessageBurst = 1'000'000'000;
        config.roomFanOutBytesPerSecond = config.roomFanOutByteBurst = 4'000'000'000u;
        config.abuseRefusalLimit = 1'000'000;
        config.streamFlushIntervalMs = flushMs;
        server_ = net::RoomServer::Create(config);
        port_ = server_->Port();
        thread_ = std::thread([this] {
            while (!stop_)
                server_->Poll(1);
        });
    }
    ~ServerThread() {
        stop_ = true;
        thread_.join();
    }
    std::uint16_t Port() const { return port_; }

private:
    std::unique_ptr<net::RoomServer> server_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A set of clients driven by the calling thread alone. The position in `all` carries meaning:
// client i belongs to room i / perRoom, and views[i] is the view that all[i] instantiated.
struct Clients {
    std::vector<std::unique_ptr<net::RoomClient>> all;
    std::uint64_t received = 0;
    std::vector<std::int32_t> views;

    // Services each client once, then empties its event queue, so nothing piles up between calls.
    void Pump() {
        for (auto& c : all) {
            c->Service();
            net::ClientEvent event;
            while (c->Poll(event)) {
                if (std::holds_alternative<net::event::RpcReceived>(event) ||
                    std::holds_alternative<net::event::StreamReceived>(event))
                    ++received;
            }
        }
    }
    // Pumps until done() holds or the time runs out. The condition is tested before the deadline,
    // so one that already holds needs no pumping, and one met by the last Pump still counts even
    // if the deadline has passed meanwhile.
    template <class F>
    bool PumpUntil(F done, double seconds = 20) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            Pump();
        }
        return true;
    }
};

// rooms x perRoom clients in rooms "r0".., each with one view.
bool Populate(Clients& clients, std::uint16_t port, int rooms, int perRoom) {
    // All connections are started before any is waited for, so the handshakes overlap. Each later
    // stage waits for the whole set, because it relies on the stage before it.
    for (int i = 0; i < rooms * perRoom; ++i) {
        net::ClientConfig config;
        config.host.log = Quiet;
        clients.all.push_back(std::make_unique<net::RoomClient>(config));
        clients.all.back()->Connect({"127.0.0.1", port}, "bench", Named("c", i));
    }
    if (!clients.PumpUntil([&] {
            for (auto& c : clients.all)
                if (!c->InLobby()) return false;
            return true;
        }))
        return false;
    // The first client of each block creates the room: with ten per room, clients 0, 10, 20 and so
    // on.
    for (int r = 0; r < rooms; ++r) {
        net::CreateRoomOptions options;
        options.name = Named("r", r);
        clients.all[r * perRoom]->CreateRoom(options);
    }
    // Every room must exist before the others ask to join it by name.
    if (!clients.PumpUntil([&] {
            for (int r = 0; r < rooms; ++r)
                if (!clients.all[r * perRoom]->InRoom()) return false;
            return true;
        }))
        return false;
    for (int i = 0; i < rooms * perRoom; ++i) {
        // A remainder of zero marks a room's creator, which is already inside. Client 37, for
        // example, joins "r3".
        if (i % perRoom) clients.all[i]->JoinRoom(Named("r", i / perRoom));
    }
    // Being in the room is not enough: each client must also see the full player list, so that a
    // call to the others has all its receivers from the start.
    if (!clients.PumpUntil([&] {
            for (auto& c : clients.all)
                if (!c->InRoom() || c->Players().size() != static_cast<std::size_t>(perRoom)) return false;
            return true;
        }))
        return false;
    for (auto& c : clients.all)
        clients.views.push_back(
            c->Instantiate("Avatar", false, net::msg::OwnershipPolicy::Fixed, {}, {}, net::Value()));
    clients.Pump();
    return true;
}

// What both relay benchmarks time: every client sends kBurst calls, then the clients' transports
// are serviced until every other member of each group of kPerRoom received them.
template <class Send>
void RelayBursts(benchmark::State& state, const std::vector<net::ITransport*>& hosts, Send send) {
    std::uint64_t received = 0;
    auto pump = [&] {
        net::TransportEvent event;
        for (net::ITransport* host : hosts) {
            while (host->Service(0, event))
                received += event.type == net::EventType::Receive;
        }
    };
    pump();
    received = 0;
    const std::uint64_t perBurst = std::uint64_t(hosts.size()) * kBurst * (kPerRoom - 1);
    std::uint64_t deliveries = 0;
    for (auto _ : state) {
        const std::uint64_t goal = received + perBurst;
        for (int b = 0; b < kBurst; ++b) {
            for (std::size_t i = 0; i < hosts.size(); ++i)
                send(i);
        }
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (received < goal && Clock::now() < deadline)
            pump();
        if (received < goal) {
            state.SkipWithError("relayed calls went missing");
            return;
        }
        deliveries += perBurst;
    }
    state.counters["deliveries_per_s"] =
        benchmark::Counter(static_cast<double>(deliveries), benchmark::Counter::kIsRate);
}

void RemoteCalls(benchmark::State& state) {
    ServerThread server(0);
    Clients clients;
    if (!Populate(clients, server.Port(), kRooms, kPerRoom)) {
        state.SkipWithError("the clients did not get into their rooms");
        return;
    }
    // The relay's clients send pre-encoded calls and count what arrives (RelayBursts), as the
    // raw relay's do.
    std::vector<std::vector<std::uint8_t>> calls;
    for (std::int32_t view : clients.views) {
        calls.emplace_back();
        net::msg::EncodeMessage(net::msg::Rpc{view, net::msg::RpcTarget::Others, "TakeDamage",
                                              net::Value(net::Array{12.5f, "shooter"})},
                                calls.back());
    }
    std::vector<net::ITransport*> hosts;
    for (auto& c : clients.all)
        hosts.push_back(c->Host());
    RelayBursts(state, hosts, [&](std::size_t i) { clients.all[i]->SendBytes(calls[i]); });
}

// A bare ENet relay: every packet goes to the other members of its sender's group of 10.
void RawEnet(benchmark::State& state) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* relay = enet_host_create(&address, 2048, 3, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(relay->socket, &bound);
    std::atomic<bool> stop{false};
    std::vector<ENetPeer*> members;  // in connection order; group = index / kPerRoom
    std::thread relayThread([&] {
        ENetEvent e;
        while (!stop) {
            if (enet_host_service(relay, &e, 1) <= 0) continue;
            do {
                if (e.type == ENET_EVENT_TYPE_CONNECT) {
                    e.peer->data = reinterpret_cast<void*>(members.size());
                    members.push_back(e.peer);
                } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    const auto index = reinterpret_cast<std::size_t>(e.peer->data);
                    const std::size_t group = index / kPerRoom;
                    ENetPacket* out =
                        enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                    for (std::size_t m = group * kPerRoom; m < (group + 1) * kPerRoom && m < members.size();
                         ++m) {
                        if (m != index) enet_peer_send(members[m], 0, out);
                    }
                    if (out->referenceCount == 0) enet_packet_destroy(out);
                    enet_packet_destroy(e.packet);
                }
            } while (enet_host_service(relay, &e, 0) > 0);
        }
    });
    // The same bytes the room clients send, an encoded remote call, through the same transport.
    std::vector<std::uint8_t> payload;
    net::msg::EncodeMessage(net::msg::Rpc{1000, net::msg::RpcTarget::Others, "TakeDamage",
                                          net::Value(net::Array{12.5f, "shooter"})},
                            payload);
    std::vector<std::unique_ptr<net::ITransport>> clients;
    std::vector<net::ITransport*> hosts;
    std::vector<net::PeerId> peers;
    net::TransportEvent event;
    for (int i = 0; i < kRooms * kPerRoom; ++i) {
        net::HostConfig config;
        config.log = Quiet;
        clients.push_back(net::CreateTransport(config));
        hosts.push_back(clients.back().get());
        peers.push_back(clients.back()->Connect({"127.0.0.1", bound.port}));
        // Connect one at a time, so that the relay numbers them in this order.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!clients.back()->IsConnected(peers.back()) && Clock::now() < deadline) {
            for (net::ITransport* host : hosts) {
                while (host->Service(0, event)) {
                }
            }
        }
    }
    RelayBursts(state, hosts, [&](std::size_t i) { hosts[i]->Send(peers[i], net::Channel::Reliable, payload); });
    clients.clear();
    stop = true;
    relayThread.join();
    enet_host_destroy(relay);
    enet_deinitialize();
}

// 10 players in one room, each streaming a quantized transform (13 bytes) at 10 Hz for 5 s.
void StreamDownstream(benchmark::State& state) {
    // Keeps the default stream flush interval, as the way streams are sent out is part of what is
    // measured here.
    ServerThread server;
    Clients clients;
    if (!Populate(clients, server.Port(), 1, kPerRoom)) {
        state.SkipWithError("the clients did not get into their room");
        return;
    }
    double bytesPerClient = 0, appBytesPerClient = 0;
    for (auto _ : state) {
        std::uint64_t before = 0, appBefore = 0;
        // Two baselines, the host's received bytes and the client's message bytes, so that joining
        // traffic is subtracted from both results.
        for (auto& c : clients.all) {
            before += c->Host()->Stats().bytesReceived;
            appBefore += c->Stats().bytesIn;
        }
        const auto start = Clock::now();
        auto next = start;
        while (Clock::now() - start < std::chrono::seconds(5)) {
            if (Clock::now() >= next) {
                // Advances from the planned time, not from now, so a late round does not shift the
                // later ones and the average stays at 10 Hz, about 50 rounds in 5 s.
                next += std::chrono::milliseconds(100);
                for (std::size_t i = 0; i < clients.all.size(); ++i)
                    clients.all[i]->SendStreams({{clients.views[i], std::vector<std::uint8_t>(13, 0x5a)}});
            }
            clients.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop can overrun slightly, so the rates use the time that really passed.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::uint64_t after = 0, appAfter = 0;
        for (auto& c : clients.all) {
            after += c->Host()->Stats().bytesReceived;
            appAfter += c->Stats().bytesIn;
        }
        bytesPerClient = static_cast<double>(after - before) / seconds / kPerRoom;
        appBytesPerClient = static_cast<double>(appAfter - appBefore) / seconds / kPerRoom;
    }
    state.counters["enet_bytes_per_client_s"] = bytesPerClient;
    state.counters["message_bytes_per_client_s"] = appBytesPerClient;
    // What the wire adds below ENet: IPv4 and UDP headers, 28 bytes per datagram.
    state.counters["udp_ip_bytes_per_client_s_est"] = bytesPerClient + 28.0 * (1000.0 / 50.0);
}

// Resident kilobytes of a process, from /proc; 0 when it cannot be read.
long RssKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// The room-server daemon next to this benchmark in the build tree (or $ROOM_SERVER).
std::string DaemonPath() {
    if (const char* path = std::getenv("ROOM_SERVER")) return path;
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string dir(self, static_cast<std::size_t>(n));
    dir = dir.substr(0, dir.rfind('/'));  // .../bench
    dir = dir.substr(0, dir.rfind('/'));  // the build folder
    return dir + "/apps/room-server/room-server";
}

// A room-server daemon in a fresh process on `port`, its output thrown away.
pid_t StartDaemon(const std::string& path, std::uint16_t port, int maxPeers) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        const std::string portText = std::to_string(port), peersText = std::to_string(maxPeers);
        execl(path.c_str(), path.c_str(), "--port", portText.c_str(), "--max-peers", peersText.c_str(),
              "--unlimited-address", "127.0.0.1", "--log-level", "none", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void StopDaemon(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A free UDP port of 127.0.0.1 (bound, read back, closed).
std::uint16_t FreePort() {
    net::HostConfig config;
    config.bind = {"127.0.0.1", 0};
    config.log = Quiet;
    return net::CreateTransport(config)->Port();
}

// The daemon as it runs (its 4000 preallocated peer slots), 1000 idle clients (connected, in the
// lobby) held by this process. The baseline is the same daemon with one peer slot, so the
// figure per client includes its share of the slots.
void IdleClientMemory(benchmark::State& state) {
    constexpr int kClients = 1000;
    const std::string daemon = DaemonPath();
    if (access(daemon.c_str(), X_OK) != 0) {
        state.SkipWithError("no room-server daemon next to the benchmark (set ROOM_SERVER)");
        return;
    }
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(700)); };
    for (auto _ : state) {
        const std::uint16_t port1 = FreePort();
        const pid_t bare = StartDaemon(daemon, port1, 1);
        settle();
        const long bareKiB = RssKiB(bare);
        StopDaemon(bare);

        const std::uint16_t port = FreePort();
        const pid_t server = StartDaemon(daemon, port, static_cast<int>(net::tunables::kMaxServerPeers));
        settle();
        const long emptyKiB = RssKiB(server);
        Clients clients;
        for (int i = 0; i < kClients; ++i) {
            net::ClientConfig cc;
            cc.host.log = Quiet;
            clients.all.push_back(std::make_unique<net::RoomClient>(cc));
            clients.all.back()->Connect({"127.0.0.1", port}, "bench", Named("idle", i));
        }
        std::size_t inLobby = 0;
        clients.PumpUntil(
            [&] {
                inLobby = 0;
                for (auto& c : clients.all)
                    inLobby += c->InLobby() ? 1 : 0;
                return inLobby == kClients;
            },
            30);
        const auto end = Clock::now() + std::chrono::seconds(2);  // every Hello handled, lists sent
        while (Clock::now() < end) {
            clients.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const long fullKiB = RssKiB(server);
        StopDaemon(server);
        state.counters["clients"] = static_cast<double>(inLobby);
        state.counters["daemon_kib_one_slot"] = static_cast<double>(bareKiB);
        state.counters["peer_slots_kib"] = static_cast<double>(emptyKiB - bareKiB);
        state.counters["bytes_per_idle_client"] =
            1024.0 * static_cast<double>(fullKiB - bareKiB) / static_cast<double>(std::max<std::size_t>(1, inLobby));
        state.counters["bytes_per_idle_client_without_slots"] =
            1024.0 * static_cast<double>(fullKiB - emptyKiB) / static_cast<double>(std::max<std::size_t>(1, inLobby));
    }
}

}  // namespace

// The relays work in a second thread, so wall time is used; the main thread's CPU time would leave
// that work out.
BENCHMARK(RemoteCalls)->Name("Relay/RemoteCalls")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(RawEnet)->Name("Relay/RawEnet")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
// One iteration is enough, as its length is fixed at 5 s and the results are the counters, not the
// time.
BENCHMARK(StreamDownstream)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IdleClientMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
