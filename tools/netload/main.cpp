// netload: a load generator for the room server. It holds --clients protocol clients in --rooms
// rooms on 127.0.0.1, each streaming one transform at --rate Hz and sending a remote call to the
// others once a second, and reports the relay latency (p50/p99) of calls and streams, the server's
// CPU use and its message rates. By default the server runs in this process (its own thread, so
// that its CPU time is measured alone); --server 127.0.0.1:PORT targets a running one instead.
// With --server-pid it also reads that process's CPU time and resident memory from /proc.
// --processes spreads the clients over several processes (each with --threads threads), so that
// the load generator is not what limits the figures; the latencies are merged before the
// percentiles are taken. Bounded in count and time: it stops by itself.
//
//   netload --clients 1000 --rooms 100 --seconds 10 --rate 10
//   netload --clients 3000 --rooms 300 --processes 4 --server 127.0.0.1:7350 --server-pid 1234
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/client/RoomClient.h"
#include "platform/net/server/RoomServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Send times are stamped and read back with this one clock. Sender and receiver live in the same
// process, so the difference is a true latency and needs no clock synchronization, even when the
// server is a separate process.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Returns 0 when the clock can't be read. The thread must still be running, so main takes both
// readings before it joins the server thread.
double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

struct Settings {
    int clients = 1000;
    int rooms = 100;
    double seconds = 10;
    int rate = 10;
    int threads = 4;
    int processes = 1;
    std::string server;
    int serverPid = 0;
    // Extra clients in a room of their own that set player properties as fast as --flood-rate:
    // what the other rooms' latency looks like while one room is flooded.
    int flooders = 0;
    int floodRate = 0;  // 0: just under what each flooder's relay budget allows in its room
};

// CPU seconds (user and system) and resident kilobytes of a process, from /proc; false when it
// cannot be read.
bool ProcessUsage(int pid, double& cpuSeconds, long& rssKb) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    std::FILE* stat = std::fopen(path, "r");
    if (!stat) return false;
    char buffer[1024] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[n] = 0;
    // The command name is in parentheses and may hold spaces: fields count from its end.
    const char* after = std::strrchr(buffer, ')');
    if (!after) return false;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return false;
    cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::snprintf(path, sizeof path, "/proc/%d/status", pid);
    std::FILE* status = std::fopen(path, "r");
    if (!status) return false;
    char line[256];
    rssKb = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &rssKb) == 1) break;
    }
    std::fclose(status);
    return true;
}

struct LoadClient {
    explicit LoadClient(net::ClientConfig config) : client(std::move(config)) {}
    net::RoomClient client;
    int index = 0;
    std::string room;
    bool creator = false;
    bool joinSent = false;
    std::int32_t view = 0;
    Clock::time_point nextJoinTry{};
    Clock::time_point nextStream{};
    Clock::time_point nextProbe{};
    bool flooder = false;
    Clock::time_point nextFlood{};
    std::int32_t floodCount = 0;
    bool counted = false;  // in flags.inRoom (once, whatever the reconnections)
};

// What every client process sees: in memory shared between the processes (lock-free atomics
// only), made before the fork.
struct Flags {
    std::atomic<bool> stop{false};
    // 0: not measuring; 1: measuring; 2: measuring while the flooders flood.
    std::atomic<int> phase{0};
    std::atomic<int> inRoom{0};
};

// What one process's threads gathered.
struct Shared {
    Flags* flags = nullptr;
    std::mutex mutex;
    // Indexed by phase (1 quiet, 2 flooded).
    std::vector<double> rpcLatencyMs[3];
    std::vector<double> streamLatencyMs[3];
    std::uint64_t bytesDown = 0;
};

// The receiver recognizes a stamped stream by its exact size, 13 + 8 = 21 bytes, and reads the
// time back from offset 13. Both places must change together.
void PutTime(std::vector<std::uint8_t>& bytes, std::int64_t us) {
    bytes.resize(21);  // a quantized transform's 13 bytes, then the send time
    std::memcpy(bytes.data() + 13, &us, 8);
}

// Runs the clients i in [first, end) with (i - first) % stride == slot: the measuring clients
// spread over every thread of every client process, the flooders in a process of their own (so
// that what they receive does not slow the clients that measure).
void RunClients(const Settings& settings, const net::Address& server, int first, int end, int slot, int stride,
                Shared& shared) {
    Flags& flags = *shared.flags;
    const int perRoom = std::max(1, settings.clients / settings.rooms);
    std::vector<std::unique_ptr<LoadClient>> clients;
    for (int i = first + slot; i < end; i += stride) {
        net::ClientConfig config;
        config.host.log = [](engine::LogLevel, const std::string&) {};
        auto c = std::make_unique<LoadClient>(config);
        c->index = i;
        c->flooder = i >= settings.clients;
        c->room = c->flooder ? "flood" : "load-" + std::to_string(i / perRoom);
        c->creator = c->flooder ? i == settings.clients : i % perRoom == 0;
        c->client.Connect(server, "netload", "bot" + std::to_string(i));
        clients.push_back(std::move(c));
    }
    std::vector<double> rpc[3], stream[3];
    std::uint64_t bytesAtStart = 0;
    bool counted = false;
    const auto interval = std::chrono::microseconds(1000000 / std::max(1, settings.rate));
    while (!flags.stop) {
        const auto now = Clock::now();
        bool busy = false;
        const int phase = flags.phase;
        const bool measuring = phase != 0;
        if (measuring && !counted) {
            counted = true;
            for (auto& c : clients)
                bytesAtStart += c->client.Host() ? c->client.Host()->Stats().bytesReceived : 0;
        }
        for (auto& c : clients) {
            net::RoomClient& client = c->client;
            client.Service();
            net::ClientEvent event;
            while (client.Poll(event)) {
                busy = true;
                if (auto* call = std::get_if<net::event::RpcReceived>(&event)) {
                    if (measuring && call->args.size() == 1) {
                        if (const auto* sent = call->args[0].TryGet<std::int64_t>())
                            rpc[phase].push_back((NowUs() - *sent) / 1000.0);
                    }
                } else if (auto* data = std::get_if<net::event::StreamReceived>(&event)) {
                    if (measuring && data->data.size() == 21) {
                        std::int64_t sent;
                        std::memcpy(&sent, data->data.data() + 13, 8);
                        stream[phase].push_back((NowUs() - sent) / 1000.0);
                    }
                } else if (std::holds_alternative<net::event::JoinedRoom>(event) && c->flooder) {
                    if (!std::exchange(c->counted, true)) ++flags.inRoom;
                    c->nextFlood = now;
                } else if (std::holds_alternative<net::event::JoinedRoom>(event)) {
                    if (!std::exchange(c->counted, true)) ++flags.inRoom;
                    c->view = client.Instantiate("Avatar", false, net::msg::OwnershipPolicy::Fixed, {}, {},
                                                 net::Value());
                    c->nextStream = now + std::chrono::microseconds(std::rand() % interval.count());
                    c->nextProbe = now + std::chrono::milliseconds(std::rand() % 1000);
                } else if (std::holds_alternative<net::event::JoinFailed>(event)) {
                    c->joinSent = false;
                    c->nextJoinTry = now + std::chrono::milliseconds(100);
                }
            }
            // A connection that failed (a time-out while the machine was busy) is tried again.
            if (client.State() == net::ClientState::Disconnected && now >= c->nextJoinTry) {
                c->joinSent = false;
                c->nextJoinTry = now + std::chrono::seconds(1);
                client.Connect(server, "netload", "bot" + std::to_string(c->index));
            }
            if (client.InLobby() && !c->joinSent && now >= c->nextJoinTry) {
                if (c->creator) {
                    net::CreateRoomOptions options;
                    options.name = c->room;
                    options.maxPlayers = static_cast<std::uint16_t>(c->flooder ? 64 : perRoom);
                    c->joinSent = client.CreateRoom(options);
                } else {
                    c->joinSent = client.JoinRoom(c->room);
                }
            }
            if (client.InRoom() && c->flooder && phase == 2) {
                const auto step = std::chrono::microseconds(1000000 / std::max(1, settings.floodRate));
                if (now - c->nextFlood > std::chrono::milliseconds(100)) c->nextFlood = now;
                for (int burst = 0; now >= c->nextFlood && burst < 64; ++burst) {
                    c->nextFlood += step;
                    client.SetPlayerProperties(client.LocalActor(),
                                               net::Table{{"flood", net::Value(++c->floodCount)}});
                    busy = true;
                }
            }
            if (client.InRoom() && c->view != 0) {
                if (now >= c->nextStream) {
                    c->nextStream += interval;
                    std::vector<std::uint8_t> payload;
                    PutTime(payload, NowUs());
                    client.SendStreams({{c->view, std::move(payload)}});
                }
                if (now >= c->nextProbe) {
                    c->nextProbe += std::chrono::seconds(1);
                    client.SendRpc(c->view, net::msg::RpcTarget::Others, "Probe",
                                   net::Value(net::Array{NowUs()}));
                    busy = true;
                }
            }
            // What was sent leaves now, not at the next service: the latency is the server's.
            if (client.Host()) client.Host()->Flush();
        }
        // A short nap only when nothing happened: a fixed 1 ms one put a floor under every
        // latency this tool reads.
        if (!busy) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::uint64_t bytesAtEnd = 0;
    for (auto& c : clients)
        bytesAtEnd += c->client.Host() ? c->client.Host()->Stats().bytesReceived : 0;
    std::lock_guard lock(shared.mutex);
    for (int p = 1; p <= 2; ++p) {
        shared.rpcLatencyMs[p].insert(shared.rpcLatencyMs[p].end(), rpc[p].begin(), rpc[p].end());
        shared.streamLatencyMs[p].insert(shared.streamLatencyMs[p].end(), stream[p].begin(), stream[p].end());
    }
    shared.bytesDown += bytesAtEnd - bytesAtStart;
}

// Picks the sample at the rounded-down rank: for 1000 values and p = 0.99 that is index 989 after
// ordering. It reorders the vector, which doesn't disturb later calls, and gives 0 for no samples.
double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load generator for the room server (127.0.0.1 only)"};
    Settings settings;
    app.add_option("--clients", settings.clients, "clients to hold")->check(CLI::Range(1, 20000));
    app.add_option("--rooms", settings.rooms, "rooms to spread them over")->check(CLI::Range(1, 1000));
    app.add_option("--seconds", settings.seconds, "seconds to measure once everybody is in")
        ->check(CLI::Range(1.0, 86400.0));
    app.add_option("--rate", settings.rate, "state-stream sends per second per client")
        ->check(CLI::Range(1, 60));
    app.add_option("--threads", settings.threads, "client threads per process")->check(CLI::Range(1, 32));
    app.add_option("--processes", settings.processes,
                   "client processes (the clients are spread over them; their figures are merged)")
        ->check(CLI::Range(1, 64));
    app.add_option("--server", settings.server,
                   "a running server at 127.0.0.1:PORT (default: one in this process)");
    app.add_option("--flooders", settings.flooders,
                   "extra clients flooding a room of their own with property changes")
        ->check(CLI::Range(0, 64));
    app.add_option("--flood-rate", settings.floodRate,
                   "property changes per second per flooder (default: 95 % of what the server's relay "
                   "budget lets each flooder send to the others of its room)")
        ->check(CLI::Range(0, 10000));
    app.add_option("--server-pid", settings.serverPid,
                   "the process id of that server, to report its CPU and memory");
    CLI11_PARSE(app, argc, argv);
    if (settings.floodRate == 0 && settings.flooders > 0)
        settings.floodRate = std::max(1, static_cast<int>(0.95 * net::tunables::kFanOutMessagesPerSecond /
                                                         static_cast<double>(settings.flooders)));

    net::Address address{"127.0.0.1", 0};
    std::unique_ptr<net::RoomServer> server;
    std::thread serverThread;
    std::atomic<bool> serverStop{false};
    if (!settings.server.empty()) {
        const auto colon = settings.server.rfind(':');
        if (colon == std::string::npos || settings.server.substr(0, colon).rfind("127.", 0) != 0) {
            std::fprintf(stderr, "netload only loads servers on the loopback interface (127.x.x.x:PORT)\n");
            return 2;
        }
        address = {settings.server.substr(0, colon),
                   static_cast<std::uint16_t>(std::stoi(settings.server.substr(colon + 1)))};
    } else {
        net::ServerConfig config;
        config.host.bind = {"127.0.0.1", 0};
        config.maxPeers = static_cast<std::uint32_t>(std::min(4095, settings.clients + 16));
        config.maxRooms = static_cast<std::uint32_t>(settings.rooms + 16);
        // Every client of the load comes from this machine.
        config.unlimitedAddresses = {"127.0.0.1"};
        config.log = [](engine::LogLevel level, const std::string& text) {
            if (level >= engine::LogLevel::Warning) std::fprintf(stderr, "%s\n", text.c_str());
        };
        config.host.log = config.log;
        server = net::RoomServer::Create(config);
        if (!server) return 1;
        address.port = server->Port();
    }

    // The flags live in memory every client process shares; each process sends what it gathered
    // back through a pipe once told to stop.
    void* mapped = mmap(nullptr, sizeof(Flags), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return 1;
    Flags& flags = *new (mapped) Flags;
    // Processes 0 .. processes-1 run the measuring clients; one more runs the flooders.
    const int stride = settings.processes * settings.threads;
    const int flood = settings.flooders > 0 ? 1 : 0;
    auto runProcess = [&](int process, Shared& shared) {
        shared.flags = &flags;
        std::vector<std::thread> threads;
        for (int t = 0; t < settings.threads; ++t) {
            if (process == settings.processes)
                threads.emplace_back(RunClients, std::cref(settings), address, settings.clients,
                                     settings.clients + settings.flooders, t, settings.threads, std::ref(shared));
            else
                threads.emplace_back(RunClients, std::cref(settings), address, 0, settings.clients,
                                     process * settings.threads + t, stride, std::ref(shared));
        }
        for (std::thread& t : threads)
            t.join();
    };
    struct Child {
        pid_t pid = 0;
        int pipe = -1;
    };
    std::vector<Child> children;
    for (int p = 1; p < settings.processes + flood; ++p) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            Shared shared;
            runProcess(p, shared);
            auto put = [&](const void* data, std::size_t size) {
                const char* at = static_cast<const char*>(data);
                while (size > 0) {
                    const ssize_t n = write(fds[1], at, size);
                    if (n <= 0) _exit(1);
                    at += n;
                    size -= static_cast<std::size_t>(n);
                }
            };
            for (int phase = 1; phase <= 2; ++phase) {
                for (const std::vector<double>* v : {&shared.rpcLatencyMs[phase], &shared.streamLatencyMs[phase]}) {
                    const std::uint64_t n = v->size();
                    put(&n, sizeof n);
                    put(v->data(), n * sizeof(double));
                }
            }
            put(&shared.bytesDown, sizeof shared.bytesDown);
            _exit(0);
        }
        close(fds[1]);
        children.push_back({pid, fds[0]});
    }
    if (server) {
        // Serviced on a steady 1 ms tick, as the daemon is (started after the fork).
        serverThread = std::thread([&] {
            auto next = Clock::now();
            while (!serverStop) {
                next += std::chrono::microseconds(1000);
                server->Poll(0);
                const auto now = Clock::now();
                if (next > now)
                    std::this_thread::sleep_until(next);
                else
                    next = now;
            }
        });
    }
    Shared shared;
    std::thread local([&] { runProcess(0, shared); });

    const auto start = Clock::now();
    const int everybody = settings.clients + settings.flooders;
    while (flags.inRoom < everybody && Clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("in rooms: %d of %d clients after %.1f s (%d processes of %d threads)\n", flags.inRoom.load(),
                everybody, setupSeconds, settings.processes, settings.threads);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // let the first streams settle

    double cpuStart = server ? ThreadCpuSeconds(serverThread.native_handle()) : 0;
    long rssStart = 0;
    if (settings.serverPid && !ProcessUsage(settings.serverPid, cpuStart, rssStart)) {
        std::fprintf(stderr, "cannot read process %d\n", settings.serverPid);
        settings.serverPid = 0;
    }
    const net::ServerCounters countersStart = server ? server->Counters() : net::ServerCounters{};
    const auto measureStart = Clock::now();
    // Quiet first; then, with flooders, as long again while they flood.
    flags.phase = 1;
    std::this_thread::sleep_for(std::chrono::duration<double>(settings.seconds));
    if (settings.flooders > 0) {
        flags.phase = 2;
        std::this_thread::sleep_for(std::chrono::duration<double>(settings.seconds));
    }
    flags.phase = 0;
    const double elapsed = std::chrono::duration<double>(Clock::now() - measureStart).count();
    double cpu = server ? ThreadCpuSeconds(serverThread.native_handle()) - cpuStart : 0;
    long rssEnd = 0;
    if (settings.serverPid) {
        double cpuEnd = 0;
        if (ProcessUsage(settings.serverPid, cpuEnd, rssEnd)) cpu = cpuEnd - cpuStart;
    }
    const net::ServerCounters countersEnd = server ? server->Counters() : net::ServerCounters{};
    const int inRoom = flags.inRoom.load();
    flags.stop = true;
    local.join();
    for (Child& child : children) {
        auto get = [&](void* data, std::size_t size) {
            char* at = static_cast<char*>(data);
            while (size > 0) {
                const ssize_t n = read(child.pipe, at, size);
                if (n <= 0) return false;
                at += n;
                size -= static_cast<std::size_t>(n);
            }
            return true;
        };
        bool ok = true;
        for (int phase = 1; ok && phase <= 2; ++phase) {
            for (std::vector<double>* v : {&shared.rpcLatencyMs[phase], &shared.streamLatencyMs[phase]}) {
                std::uint64_t n = 0;
                if (!(ok = get(&n, sizeof n))) break;
                const std::size_t at = v->size();
                v->resize(at + n);
                if (!(ok = get(v->data() + at, n * sizeof(double)))) break;
            }
        }
        std::uint64_t bytes = 0;
        if (ok && get(&bytes, sizeof bytes)) shared.bytesDown += bytes;
        else std::fprintf(stderr, "client process %d sent no figures\n", static_cast<int>(child.pid));
        close(child.pipe);
        waitpid(child.pid, nullptr, 0);
    }
    serverStop = true;
    if (serverThread.joinable()) serverThread.join();

    std::printf("measured %.1f s with %d clients in %d rooms at %d Hz\n", elapsed, inRoom, settings.rooms,
                settings.rate);
    for (int phase = 1; phase <= (settings.flooders > 0 ? 2 : 1); ++phase) {
        const char* when = settings.flooders == 0 ? "" : phase == 1 ? " (quiet)" : " (one room flooded)";
        std::vector<double>& rpc = shared.rpcLatencyMs[phase];
        std::vector<double>& stream = shared.streamLatencyMs[phase];
        std::printf("remote call relay latency%s: p50 %.2f ms, p99 %.2f ms (%zu samples)\n", when,
                    Percentile(rpc, 0.5), Percentile(rpc, 0.99), rpc.size());
        std::printf("state stream relay latency%s: p50 %.2f ms, p99 %.2f ms (%zu samples)\n", when,
                    Percentile(stream, 0.5), Percentile(stream, 0.99), stream.size());
    }
    std::printf("downstream per client: %.0f bytes/s (ENet payload and headers)\n",
                static_cast<double>(shared.bytesDown) / elapsed / std::max(1, inRoom));
    if (settings.serverPid) {
        std::printf("server CPU: %.1f %% of one core\n", 100.0 * cpu / elapsed);
        std::printf("server memory: %ld KB resident (%ld KB when measuring began)\n", rssEnd, rssStart);
    }
    if (server) {
        std::printf("server CPU: %.1f %% of one core\n", 100.0 * cpu / elapsed);
        std::printf("server messages: %.0f in/s, %.0f out/s; refused %llu\n",
                    static_cast<double>(countersEnd.messagesIn - countersStart.messagesIn) / elapsed,
                    static_cast<double>(countersEnd.messagesOut - countersStart.messagesOut) / elapsed,
                    static_cast<unsigned long long>(countersEnd.TotalRefused()));
    }
    return inRoom == everybody ? 0 : 1;
}
