// The room server daemon. Runs the room server library on a UDP port until SIGTERM or SIGINT;
// SIGUSR1 prints the counters. The operations log (joins, leaves, master changes, refusals; never
// a password) goes to standard error, the counters to standard output.
//
//   room-server --port 7350 --max-rooms 1000 --max-peers 4000 --log-level info
//   room-server --unlimited-address 127.0.0.1     (a load test from this machine)
#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/server/RoomServer.h"

namespace {

// Both flags are written by signal handlers and read by the main loop. volatile sig_atomic_t is a
// type a handler may write, and the handlers do nothing more, because printing or shutting down is
// not allowed inside one.
volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_report = 0;

void OnStop(int) {
    g_stop = 1;
}
void OnReport(int) {
    g_report = 1;
}

// Prints one line of totals and rates, then breakdowns of refusals, sent messages and streams. The
// casts make each value match %llu whatever integer type its field has.
void PrintCounters(const net::ServerCounters& c, const char* when) {
    std::printf(
        "counters (%s): rooms=%llu peers=%llu messages_in=%llu/s messages_out=%llu/s bytes_in=%llu/s "
        "bytes_out=%llu/s total_in=%llu total_out=%llu refused=%llu stale=%llu kicked=%llu timed_out=%llu "
        "wrong_passwords=%llu throttled_joins=%llu refused_connections=%llu master_moves=%llu\n",
        when, static_cast<unsigned long long>(c.rooms), static_cast<unsigned long long>(c.peers),
        static_cast<unsigned long long>(c.messagesInPerSecond),
        static_cast<unsigned long long>(c.messagesOutPerSecond),
        static_cast<unsigned long long>(c.bytesInPerSecond),
        static_cast<unsigned long long>(c.bytesOutPerSecond), static_cast<unsigned long long>(c.messagesIn),
        static_cast<unsigned long long>(c.messagesOut), static_cast<unsigned long long>(c.TotalRefused()),
        static_cast<unsigned long long>(c.stale), static_cast<unsigned long long>(c.kicked),
        static_cast<unsigned long long>(c.timedOut), static_cast<unsigned long long>(c.wrongPasswords),
        static_cast<unsigned long long>(c.throttledJoins),
        static_cast<unsigned long long>(c.refusedConnections),
        static_cast<unsigned long long>(c.masterMoves));
    // The index doubles as the Refusal value, so the enum has to number its kinds from 0 without
    // gaps. Kinds that never occurred are skipped to keep the report short.
    for (std::size_t i = 0; i < net::kRefusalKinds; ++i) {
        if (c.refusals[i] == 0) continue;
        std::printf("  refused %s: %llu\n", net::RefusalName(static_cast<net::Refusal>(i)),
                    static_cast<unsigned long long>(c.refusals[i]));
    }
    // Where the bytes sent go: by message kind, and the stream entries by template.
    for (std::size_t kind = 0; kind < c.sent.byKind.size(); ++kind) {
        const net::Tally& t = c.sent.byKind[kind];
        if (t.messages == 0) continue;
        std::printf("  sent %s: %llu messages, %llu bytes\n",
                    net::msg::MessageKindName(static_cast<net::msg::MessageKind>(kind)),
                    static_cast<unsigned long long>(t.messages), static_cast<unsigned long long>(t.bytes));
    }
    for (const auto& [source, t] : c.streamsByTemplate)
        std::printf("  streams of '%s': %llu entries, %llu bytes\n", source.c_str(),
                    static_cast<unsigned long long>(t.messages), static_cast<unsigned long long>(t.bytes));
    // Standard output is fully buffered when it goes to a file or pipe, so without this a
    // requested report could stay unseen for a long time.
    std::fflush(stdout);
}

}  // namespace

// Exits with 2 for an unknown log level, 1 when the server cannot be created and 0 after a stop
// signal; command line errors leave through CLI11_PARSE with its own code.
int main(int argc, char** argv) {
    CLI::App app{"Room server of the sandbox shooter"};
    int port = net::tunables::kDefaultServerPort;
    std::string bind;
    std::uint32_t maxRooms = net::tunables::kMaxRooms;
    std::uint32_t maxPeers = net::tunables::kMaxServerPeers;
    std::string logLevel = "info";
    std::vector<std::string> unlimited;
    // The default of 1000 microseconds gives at most about 1000 polls a second; the allowed range
    // of 100 to 20000 spans about 10000 down to 50.
    int tickUs = 1000;
    std::uint32_t masterSilenceMs = net::tunables::kMasterSilenceMs;
    app.add_option("--port", port, "UDP port to listen on (0: any free port, printed at start)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--bind", bind, "IPv4 address to listen on (default: every interface)");
    app.add_option("--max-rooms", maxRooms, "rooms at once")->check(CLI::PositiveNumber);
    app.add_option("--max-peers", maxPeers, "connections at once (at most 4095)")->check(CLI::Range(1, 4095));
    app.add_option("--log-level", logLevel, "debug, info, warning, error or none");
    app.add_option("--unlimited-address", unlimited,
                   "an IPv4 address the per-address limits (connections, rooms, handshakes, wrong "
                   "passwords) do not apply to; repeatable. Loopback is limited like any other address "
                   "unless given here");
    app.add_option("--tick-us", tickUs,
                   "microseconds between two services of the network: everything that arrived in a tick "
                   "is handled together, so the cost does not grow with the packet rate")
        ->check(CLI::Range(100, 20000));
    app.add_option("--master-silence-ms", masterSilenceMs,
                   "milliseconds without a word from a room's master client before the server hands the "
                   "role to the next player (clients ping every second)")
        ->check(CLI::Range(1000, 60000));
    CLI11_PARSE(app, argc, argv);

    // The option is taken as plain text, so an unknown name is caught here, before any socket is
    // opened.
    engine::LogLevel threshold = engine::LogLevel::Info;
    if (!engine::ParseLogLevel(logLevel, threshold)) {
        std::fprintf(stderr, "unknown log level '%s'\n", logLevel.c_str());
        return 2;
    }

    net::ServerConfig config;
    // The cast loses nothing, because the option's check admits no port above 65535.
    config.host.bind = {bind, static_cast<std::uint16_t>(port)};
    config.maxRooms = maxRooms;
    config.maxPeers = maxPeers;
    config.masterSilenceMs = masterSilenceMs;
    // Stays empty unless the option is given, so by default no address is exempt from the limits.
    config.unlimitedAddresses.insert(unlimited.begin(), unlimited.end());
    // The threshold is captured by value, so the copies of this function kept in the configuration
    // do not depend on the local variable. A message below it is dropped before the clock is read
    // or anything is formatted.
    config.log = [threshold](engine::LogLevel level, const std::string& text) {
        if (level < threshold) return;
        const std::time_t now = std::time(nullptr);
        char stamp[32];
        // gmtime gives UTC, which is what the Z stands for. The stamp takes 20 characters and a
        // terminator, which fits the 32 bytes.
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
        std::fprintf(stderr, "%s [%s] %s\n", stamp, engine::LogLevelName(level), text.c_str());
    };
    // The network host logs through the same function, so its lines get the same threshold and
    // format.
    config.host.log = config.log;

    std::unique_ptr<net::RoomServer> server = net::RoomServer::Create(config);
    // Nothing has been started yet at this point, so there is nothing to shut down.
    if (!server) return 1;
    // Asks the server for its port instead of printing the option, since with --port 0 the system
    // picks one. The flush lets a script reading through a pipe learn it at once.
    std::printf("listening on port %u\n", server->Port());
    std::fflush(stdout);

    // The braces zero the structure, so no extra signals are masked and no flags are set. SIGTERM
    // and SIGINT share the handler, and a repeated signal merely sets the flag again.
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    struct sigaction report {};
    report.sa_handler = OnReport;
    sigaction(SIGUSR1, &report, nullptr);

    // A steady tick: waking for every packet would walk every peer slot once per packet.
    auto nextTick = std::chrono::steady_clock::now();
    // The stop flag is looked at once per turn, so a signal takes effect after the current poll
    // and sleep, with the sleep lasting 20 ms at most.
    while (!g_stop) {
        // The deadline moves on from the last deadline, not from the present, so polling time does
        // not stretch the tick: with a tick of 1000 microseconds and a poll of 300, the sleep is
        // 700.
        nextTick += std::chrono::microseconds(tickUs);
        server->Poll(0);
        const auto now = std::chrono::steady_clock::now();
        // If the deadline was 1000 and the poll ended at 2500, the schedule restarts at 2500 and
        // the next deadline is 3500 instead of 2000.
        if (nextTick > now)
            std::this_thread::sleep_until(nextTick);
        else
            nextTick = now;  // behind: no burst of ticks to catch up
        if (g_report) {
            // Cleared before printing, so a SIGUSR1 that arrives during the report brings another
            // one. Several that arrive before this check bring a single report.
            g_report = 0;
            PrintCounters(server->Counters(), "on request");
        }
    }
    // Comes before the last report, so the final counters include whatever the shutdown itself
    // adds to them.
    server->Shutdown();
    PrintCounters(server->Counters(), "at shutdown");
    std::printf("stopped\n");
    return 0;
}
