#pragma once
// The room server's internal records: connections, lobbies, rooms, players, views and buffered
// calls. Internal to server/; RoomServer.h is the public face.

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/net/Tunables.h"
#include "platform/net/protocol/Messages.h"
#include "platform/net/server/TokenBucket.h"
#include "platform/net/transport/Transport.h"

namespace net::server {

struct Lobby;
struct Room;

// What the server keeps about one address (the peer's IP) while it has connections or rooms.
struct AddressRecord {
    std::uint32_t connections = 0;  // sessions counted against the address now
    std::uint32_t rooms = 0;        // live rooms its sessions created
    TokenBucket handshakes;
    TokenBucket failedJoins;
    // Server clock (ms) when its buckets were last drawn on: the record is kept a while after its
    // last connection, so that reconnecting does not refill them.
    std::uint64_t lastUsedMs = 0;
};

// Reliable messages waiting for a paced client, oldest first: a vector read from `front` (taking
// one moves nothing; the taken ones are dropped once they are half of it), and nothing allocated
// while it is empty, which an idle connection always is.
struct HeldQueue {
    std::vector<std::vector<std::uint8_t>> items;
    std::size_t front = 0;

    bool Empty() const { return front == items.size(); }
    const std::vector<std::uint8_t>& Front() const { return items[front]; }
    void Push(std::span<const std::uint8_t> bytes) { items.emplace_back(bytes.begin(), bytes.end()); }
    void Pop() {
        items[front] = {};
        if (++front == items.size()) {
            items.clear();
            front = 0;
        } else if (front * 2 >= items.size()) {
            items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(front));
            front = 0;
        }
    }
    void Clear() {
        items = {};
        front = 0;
    }
};

// One step of a late joiner's replay.
struct ReplayItem {
    enum class Kind : std::uint8_t { Created, DestroyedScene, OwnedScene, BufferedCall };
    Kind kind = Kind::Created;
    std::uint64_t key = 0;  // the view id, or the buffered call's sequence
};

// One connection.
struct Session {
    enum class State : std::uint8_t { Handshake, Lobby, Room, Closing };

    PeerId peer = kNoPeer;
    std::uint32_t id = 0;
    State state = State::Handshake;
    std::string address;     // the peer's IP, for the per-address limits
    bool counted = false;    // counted in its address's connections
    bool unlimited = false;  // an address the operator exempted from the per-address limits
    std::string appVersion;
    std::string nickname;
    Lobby* lobby = nullptr;  // set from the Hello on
    Room* room = nullptr;    // in a room
    std::int32_t actor = 0;  // in a room

    std::uint64_t connectedMs = 0;
    std::uint64_t lastHeardMs = 0;
    TokenBucket messages;
    TokenBucket bytes;
    // What its broadcasts cost, once per receiver.
    TokenBucket fanOutMessages;
    TokenBucket fanOutBytes;

    // Joins refused for a wrong password, and when the next password may be tried.
    std::uint32_t failedJoins = 0;
    std::uint64_t nextJoinTryMs = 0;

    // Bytes sent since the transport's queue for the peer was last measured.
    std::uint64_t sentSinceQueueCheck = 0;
    std::uint64_t queueOverSinceMs = 0;  // when its queue was first seen over the bound; 0: not

    std::uint64_t windowStartMs = 0;
    std::uint32_t windowRefusals = 0;
    std::uint32_t windowErrorReplies = 0;
    std::uint32_t windowLogLines = 0;
    std::uint64_t refusals = 0;

    // Paced sending: a late joiner's replay, and a client whose transport queue was found over
    // the send window. `replay` is what the joiner must still be sent, in order, each step made
    // from the room's state when its turn comes (a view destroyed meanwhile is skipped; its
    // destruction waits in `held`). While paced, reliable messages for the client wait in `held`
    // and go as the client acknowledges what it was sent.
    std::vector<ReplayItem> replay;
    std::size_t replayNext = 0;
    HeldQueue held;
    std::size_t heldBytes = 0;
    bool pacing = false;    // in the server's list of paced sessions
    bool heldOver = false;  // more was held than the bound: to be disconnected
    bool Paced() const { return pacing; }
};

// A block of view ids handed to one player, with the ids it has used.
struct IdBlock {
    std::int32_t start = 0;
    std::bitset<tunables::kViewIdBlockSize> used;
    std::uint32_t usedCount = 0;
};

struct Actor {
    std::int32_t number = 0;
    std::string nickname;
    Table properties;
    Session* session = nullptr;
    std::vector<IdBlock> blocks;  // the newest last
    // Server clock (ms) when a view or the master role last passed from this actor to another;
    // 0: never. Its stream writes still in flight then are dropped without a refusal.
    std::uint64_t lostControlAt = 0;
    // When its claims of the master client role are paid off (server clock, ms): each claim adds
    // one interval; a claim is allowed while this is at most burst - 1 intervals ahead of now.
    std::uint64_t masterClaimsPaidMs = 0;
    // Its live creations, their creation bytes, and its buffered calls still kept.
    std::uint32_t views = 0;
    std::uint64_t creationBytes = 0;
    std::uint32_t bufferedCalls = 0;
};

// A created view, or a scene view whose owner was changed.
struct View {
    std::int32_t id = 0;
    bool scene = false;
    std::int32_t creator = 0;
    std::int32_t owner = 0;  // 0: the master client controls it
    bool roomOwned = false;
    msg::OwnershipPolicy policy = msg::OwnershipPolicy::Fixed;
    std::uint64_t order = 0;  // creation order, for the late-join replay
    std::string templateName;
    engine::Vector3 position;
    engine::Quaternion rotation;
    Value data;
    std::uint32_t bufferedCalls = 0;
    std::uint32_t creationBytes = 0;  // the creation as it came in, for the per-actor caps
};

struct BufferedCall {
    std::int32_t viewId = 0;
    std::int32_t sender = 0;
    std::vector<std::uint8_t> relay;  // the encoded RpcRelay, as it was sent live
};

struct OwnershipRequest {
    std::int32_t viewId = 0;
    std::int32_t requester = 0;
    std::uint64_t deadlineMs = 0;
};

struct Room {
    std::string name;
    Lobby* lobby = nullptr;
    std::uint64_t order = 0;  // creation order in the server
    std::uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    std::string password;             // empty: none. Compared at join, never sent, never logged.
    std::string creatorAddress;       // counted in its address's rooms ("" when not counted)
    std::uint64_t creationBytes = 0;  // of its live creations
    // Wrong passwords given for this room: the rate bucket, and the summary the log gets.
    TokenBucket failedJoins;
    std::uint64_t failedJoinWindowMs = 0;
    std::uint32_t failedJoinsUnlogged = 0;
    Table properties;  // without "pass"
    std::vector<std::string> lobbyKeys;
    std::vector<Actor> actors;  // in join order
    std::int32_t nextActor = 1;
    std::int32_t master = 0;
    std::int32_t nextBlockStart = tunables::kMaxSceneViewId + 1;
    std::uint64_t nextViewOrder = 1;

    std::map<std::int32_t, View> views;
    std::set<std::int32_t> destroyedSceneViews;
    std::map<std::int32_t, msg::OwnershipPolicy> scenePolicies;
    std::uint64_t nextCallSeq = 1;
    std::map<std::uint64_t, BufferedCall> buffered;  // by sequence: the order they were sent
    std::vector<OwnershipRequest> ownershipRequests;

    // What all its players' relayed messages may cost, once per receiver.
    TokenBucket fanOutMessages;
    TokenBucket fanOutBytes;
    // State-stream writes since the last flush: their encoded entries (view id, length, data) in
    // arrival order, each once whatever the number of receivers, and who wrote each.
    struct PendingStream {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::int32_t sender = 0;
        Tally* tally = nullptr;  // the counters' entry for the view's template
    };
    std::vector<std::uint8_t> streamBytes;
    std::vector<PendingStream> pendingStreams;
    bool streamsQueued = false;  // in the server's list of rooms to flush

    Actor* FindActor(std::int32_t number) {
        for (Actor& actor : actors) {
            if (actor.number == number) return &actor;
        }
        return nullptr;
    }
    bool HasPassword() const { return !password.empty(); }
};

struct Lobby {
    std::string appVersion;
    std::vector<std::unique_ptr<Room>> rooms;  // creation order
    std::set<Session*> members;                // connections in the lobby, not in a room
    bool dirty = false;  // changed since the last push
    std::uint64_t lastPushMs = 0;
    // The room list as last encoded, while nothing changed since.
    std::vector<std::uint8_t> listBytes;
    bool listFresh = false;

    void Changed() {
        dirty = true;
        listFresh = false;
    }

    Room* FindRoom(std::string_view name) {
        for (auto& room : rooms) {
            if (room->name == name) return room.get();
        }
        return nullptr;
    }
};

}  // namespace net::server
