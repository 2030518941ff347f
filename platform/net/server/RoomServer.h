#pragma once
// The room server: lobbies per application version, rooms, players, the master client, custom
// properties, views and their owners, buffered remote calls, state-stream relay, and the rights
// it enforces. A library: apps/room-server runs it as a daemon, and the engine's network client
// starts one in-process when it is given no server address.
//
// Single-threaded: Poll services the transport, handles every message that arrived, runs the
// timers (time-outs, room-list pushes, stream flushes) and returns. Everything the server knows
// is in memory; nothing outlives it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/server/ServerConfig.h"
#include "platform/net/server/ServerCounters.h"

namespace net {

// What tests and tools may read about one room (never its password).
struct RoomSummary {
    std::string name;
    std::string appVersion;
    std::uint32_t players = 0;
    std::uint32_t maxPlayers = 0;
    std::int32_t master = 0;
    bool hasPassword = false;
    std::size_t views = 0;          // created views alive, and scene views with a changed owner
    std::size_t bufferedCalls = 0;  // remote calls kept for late joiners
    std::size_t destroyedSceneViews = 0;
};

class RoomServer {
public:
    // Binds the listening host. Null, with an error in the log, when it cannot bind.
    static std::unique_ptr<RoomServer> Create(ServerConfig config);
    // Drops every connection at once (clients see the transport's disconnect).
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // The port the server listens on (the one the system picked for port 0).
    std::uint16_t Port() const;

    // Waits up to `timeoutMs` milliseconds for the first event, then handles all that are there
    // without waiting, and runs the timers.
    void Poll(std::uint32_t timeoutMs = 0);

    // Tells every client (Error, then a graceful disconnect) and services the host until they are
    // gone or `graceMs` milliseconds have passed by the host's clock. Poll does nothing after it.
    void Shutdown(std::uint32_t graceMs = tunables::kDisconnectGraceMs);

    // Counters; the per-second rates cover the last whole second that Poll saw.
    ServerCounters Counters() const;

    // Rooms of every lobby, in creation order.
    std::vector<RoomSummary> Rooms() const;
    std::optional<RoomSummary> FindRoom(std::string_view appVersion, std::string_view name) const;

    // Refusals held against the connection of an actor in a room (0 when unknown), for tests.
    std::uint64_t RefusalsOf(std::string_view appVersion, std::string_view room, std::int32_t actor) const;

    struct Impl;

private:
    explicit RoomServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
