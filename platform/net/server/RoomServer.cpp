/*
 * Runs the server side of a multiplayer room service: it turns transport events into sessions,
 * gathers sessions into one lobby per application version, and relays traffic among the players of
 * a room. Poll drives the work: it drains the transport, OnReceive checks each message and hands
 * it to the Handle overload for its type, and the timed duties follow. Sessions, lobbies, rooms
 * and actors refer to each other by raw pointer, so teardown runs through LeaveCurrent, Close and
 * OnDisconnect in a fixed order. Refuse can end the sender's session and free its room, so a
 * handler must not touch room, actor or view afterwards. Shutdown is final: later calls to Poll
 * return at once.
 */
#include "platform/net/server/RoomServer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/server/ServerState.h"
#include "platform/net/transport/CreateTransport.h"

namespace net {

using namespace net::server;
using msg::ErrorCode;
using msg::OwnershipPolicy;

// The text goes both into the log and into the error the client receives. Count is the number of
// reasons, not a reason, so it falls out of the switch to "?"; a new enumerator needs its own case
// here or it prints the same way.
const char* RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::TooLarge:
            return "too-large";
        case Refusal::RateLimited:
            return "rate-limited";
        case Refusal::Malformed:
            return "malformed";
        case Refusal::WrongChannel:
            return "wrong-channel";
        case Refusal::Unexpected:
            return "unexpected";
        case Refusal::NotOwner:
            return "not-owner";
        case Refusal::NotAllowed:
            return "not-allowed";
        case Refusal::PolicyForbids:
            return "policy-forbids";
        case Refusal::UnknownTemplate:
            return "unknown-template";
        case Refusal::BadViewId:
            return "bad-view-id";
        case Refusal::BufferFull:
            return "buffer-full";
        case Refusal::TooManyViews:
            return "too-many-views";
        case Refusal::Count:
            break;
    }
    return "?";
}

// The order matters: the peer limit and the accept flag are forced onto the transport settings
// before those get their own defaults, and the server borrows the transport's log only after that
// step has had the chance to fill it in.
ServerConfig WithDefaults(ServerConfig config) {
    config.host.maxPeers = config.maxPeers;
    config.host.acceptIncoming = true;
    config.host = WithDefaults(config.host);
    if (!config.log) config.log = config.host.log;
    return config;
}

namespace {

// Disconnect codes the server gives the transport, for the client's logs.
constexpr std::uint32_t kCodeShutdown = 1;
// Used when a Hello names a protocol or application version that is not served.
constexpr std::uint32_t kCodeRefused = 2;
constexpr std::uint32_t kCodeAbuse = 3;
constexpr std::uint32_t kCodeTimeout = 4;

// Log lines about one client's refusals per abuse window; the rest are only counted.
constexpr std::uint32_t kRefusalLogLinesPerWindow = 5;
// How long after a hand-over the former controller's stream writes count as in flight.
constexpr std::uint64_t kHandOverGraceMs = 1000;

// Scene views take the ids from 1 to kMaxSceneViewId; 0 and negative ids are outside the range.
// The range alone decides the kind, so an id here counts as a scene view even when nobody has
// declared it.
bool IsSceneViewId(std::int32_t id) {
    return id >= 1 && id <= tunables::kMaxSceneViewId;
}

// The enum arrives from the network and may hold any byte, so it is compared as a number. This
// works only while Request is the highest enumerator: a policy added after it would be rejected
// here.
bool ValidPolicy(OwnershipPolicy policy) {
    return static_cast<std::uint8_t>(policy) <= static_cast<std::uint8_t>(OwnershipPolicy::Request);
}

// Constant-time comparison, so that the time a refusal takes tells nothing about the password.
bool SameSecret(std::string_view a, std::string_view b) {
    // A difference in length is recorded up front because the shorter text is padded with zeros
    // below: without it, "ab" would equal "ab" followed by a zero byte. The loop has no early
    // exit, so the position of the first wrong character does not show in its length.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

std::string Quote(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

// All mutable state of the server and the logic that works on it. Sessions and lobbies are owned
// by the maps below and rooms by their lobby; other references between them are plain pointers
// that must be cleared before the owner erases its object.
struct RoomServer::Impl {
    ServerConfig config;
    std::unique_ptr<ITransport> host;
    std::uint64_t startMs = 0;
    bool stopped = false;

    // Held by pointer because actors and lobby member sets keep Session addresses. A record
    // outlives Close and is erased only in OnDisconnect.
    std::map<PeerId, std::unique_ptr<Session>> sessions;
    std::uint32_t nextSessionId = 1;
    // Keyed by application version, so clients of different versions never meet in a room. The
    // transparent comparator lets FindRoom and RefusalsOf look up by string_view without building
    // a string.
    std::map<std::string, std::unique_ptr<Lobby>, std::less<>> lobbies;
    // Counts across all lobbies, which lets Rooms list them in one order of creation.
    std::uint64_t nextRoomOrder = 1;
    std::uint64_t nextGeneratedName = 1;
    // The number of rooms over all lobbies, compared with maxRooms. CreateRoom raises it and
    // RemoveRoom lowers it; a new path that adds or drops rooms must do the same.
    std::size_t roomCount = 0;

    ServerCounters counters;
    std::vector<PeerId> broadcastPeers;  // reused by BroadcastBytes
    // The start of the current rate window and the totals at that moment; UpdateRates divides the
    // growth since then by the elapsed time.
    std::uint64_t rateWindowStartMs = 0;
    ServerCounters rateWindowBase;
    std::uint64_t lastStreamFlushMs = 0;

    std::uint64_t Now() const { return config.host.clockMs(); }
    // Milliseconds since Create, cut to 32 bits. It wraps to 0 after 4294967296 ms, about 49.7
    // days, so readers should compare two stamps by unsigned difference and not by which is
    // larger.
    std::uint32_t ServerTimeMs() const { return static_cast<std::uint32_t>(Now() - startMs); }

    void Log(engine::LogLevel level, const std::string& text) const {
        config.log(level, "room server: " + text);
    }

    // ----- sending -----

    bool Encode(const msg::Message& message, std::vector<std::uint8_t>& bytes) const {
        // A failure is logged and returned, not thrown, and callers then skip the send. One
        // message that cannot be encoded is therefore lost without ending the session it was meant
        // for.
        const CodecError error = msg::EncodeMessage(message, bytes);
        if (error != CodecError::None) {
            Log(engine::LogLevel::Error, std::string("cannot encode ") +
                                             msg::MessageKindName(msg::KindOf(message)) + ": " +
                                             CodecErrorName(error));
            return false;
        }
        return true;
    }

    // Counts the message only when the transport accepted it, so the outgoing totals leave out
    // sends to peers it turned down.
    void SendBytes(Session& session, Channel channel, const std::vector<std::uint8_t>& bytes) {
        if (!host->Send(session.peer, channel, bytes)) return;
        ++counters.messagesOut;
        counters.bytesOut += bytes.size();
    }

    void Send(Session& session, const msg::Message& message, Channel channel = Channel::Reliable) {
        std::vector<std::uint8_t> bytes;
        if (Encode(message, bytes)) SendBytes(session, channel, bytes);
    }

    // To every player of the room but `except` (0: nobody excepted).
    void BroadcastBytes(Room& room, const std::vector<std::uint8_t>& bytes, std::int32_t except = 0,
                        Channel channel = Channel::Reliable) {
        // The message is encoded once and handed to the transport with the list of receivers. The
        // list is a shared member to avoid an allocation per broadcast, so a broadcast must not be
        // started while another is still using it.
        std::vector<PeerId>& peers = broadcastPeers;
        peers.clear();
        for (Actor& actor : room.actors) {
            if (actor.number != except && actor.session) peers.push_back(actor.session->peer);
        }
        // SendMany's result is taken as the number of peers reached, and bytes are counted per
        // receiver: 100 bytes to 3 peers add 300.
        const std::size_t sent = host->SendMany(peers, channel, bytes);
        counters.messagesOut += sent;
        counters.bytesOut += sent * bytes.size();
    }

    void Broadcast(Room& room, const msg::Message& message, std::int32_t except = 0) {
        std::vector<std::uint8_t> bytes;
        if (Encode(message, bytes)) BroadcastBytes(room, bytes, except);
    }

    // The text is cut to kMaxErrorTextBytes, since it can contain names supplied by the client and
    // so has no fixed length.
    void SendError(Session& session, ErrorCode code, const std::string& text) {
        Send(session, msg::Error{code, text.substr(0, tunables::kMaxErrorTextBytes)});
    }

    // ----- naming for the log -----

    std::string Who(const Session& session) const {
        // The room part appears only while the session is in a room. LeaveCurrent clears that
        // link, so a caller that wants the actor and room in its log line must call this first.
        std::string who = "session " + std::to_string(session.id);
        if (session.room)
            who += " (actor " + std::to_string(session.actor) + " in " + Quote(session.room->name) + ")";
        return who;
    }

    // ----- refusals and abuse -----

    void RollWindow(Session& session, std::uint64_t now) {
        // Windows are fixed, not sliding: the counts restart at the first refusal after the window
        // has run out. Only Refuse calls this, so a quiet session keeps old counts until then,
        // which does no harm because nothing else reads them.
        if (now - session.windowStartMs < config.abuseWindowMs) return;
        session.windowStartMs = now;
        session.windowRefusals = 0;
        session.windowErrorReplies = 0;
        session.windowLogLines = 0;
    }

    // Counts a refusal against the session, tells the client (within its reply budget) and
    // disconnects it once it has been refused too often.
    void Refuse(Session& session, Refusal refusal, ErrorCode code, const std::string& what) {
        // Three tallies move together: the server's total per reason, the session's lifetime total
        // that RefusalsOf reports, and the window count that decides on disconnection. RollWindow
        // must run before the last, or a refusal from an expired window would count towards the
        // new limit.
        ++counters.refusals[static_cast<std::size_t>(refusal)];
        ++session.refusals;
        const std::uint64_t now = Now();
        RollWindow(session, now);
        ++session.windowRefusals;
        if (session.windowLogLines < kRefusalLogLinesPerWindow) {
            ++session.windowLogLines;
            Log(engine::LogLevel::Warning,
                "refused " + what + " from " + Who(session) + ": " + RefusalName(refusal));
        }
        // Replies have a budget so that a client sending a flood of bad messages does not draw an
        // equal flood of errors. Refusals beyond it are still counted.
        if (session.windowErrorReplies < config.errorRepliesPerWindow) {
            ++session.windowErrorReplies;
            SendError(session, code, what + ": " + RefusalName(refusal));
        }
        // The limit itself is tolerated: with abuseRefusalLimit at 50, the 51st refusal inside one
        // window disconnects. Close runs LeaveCurrent, which frees the room when this was its last
        // player; callers holding a Room, Actor or View reference must return without using it.
        if (session.windowRefusals > config.abuseRefusalLimit && session.state != Session::State::Closing) {
            ++counters.kicked;
            Log(engine::LogLevel::Warning, "disconnecting " + Who(session) + ": " +
                                               std::to_string(session.windowRefusals) + " refusals within " +
                                               std::to_string(config.abuseWindowMs) + " ms");
            // Sent outside the reply budget, which is probably spent by now, so that the client
            // still learns why it is being dropped. It has to precede Close.
            SendError(session, ErrorCode::NotAllowed, "too many refused messages");
            Close(session, LeaveReason::Removed, kCodeAbuse);
        }
    }

    // Ends a session: out of its room or lobby, then a graceful transport disconnect. The record
    // stays until the transport reports the disconnect.
    void Close(Session& session, msg::LeaveReason reason, std::uint32_t code) {
        // Makes a second Close harmless, for instance when a session already being refused is also
        // met by Shutdown.
        if (session.state == Session::State::Closing) return;
        // LeaveCurrent decides by the session's state what to undo, so it must run before the
        // state becomes Closing; the other way round, the player would stay in its room as a
        // ghost.
        LeaveCurrent(session, reason);
        session.state = Session::State::Closing;
        host->Disconnect(session.peer, code);
    }

    using LeaveReason = msg::LeaveReason;

    // ----- lobbies -----

    Lobby& LobbyFor(const std::string& appVersion) {
        // Finds the lobby of a version or creates it on first use. The lobby sits behind a
        // pointer, so the reference stays valid while others are added, until DropLobbyIfUnused
        // erases it.
        auto it = lobbies.find(appVersion);
        if (it == lobbies.end()) {
            auto lobby = std::make_unique<Lobby>();
            lobby->appVersion = appVersion;
            it = lobbies.emplace(appVersion, std::move(lobby)).first;
        }
        return *it->second;
    }

    // Erases a lobby once it has no rooms, no members and no session pointing at it. The last
    // check matters for sessions that are Closing: they have left the member set but still hold
    // the pointer until their disconnect arrives. Null is accepted, for sessions that never got
    // past the handshake.
    void DropLobbyIfUnused(Lobby* lobby) {
        if (!lobby || !lobby->rooms.empty() || !lobby->members.empty()) return;
        for (const auto& [id, session] : sessions) {
            if (session->lobby == lobby) return;
        }
        lobbies.erase(lobby->appVersion);
    }

    // Builds the public view of a lobby. Hidden rooms are skipped before the cap is tested, so
    // they do not use up places; closed and full rooms are listed, with their open flag and player
    // count for the client to judge.
    msg::RoomList ListOf(Lobby& lobby) const {
        msg::RoomList list;
        for (const auto& room : lobby.rooms) {
            if (!room->visible) continue;
            if (list.rooms.size() >= tunables::kMaxListedRooms) break;
            msg::RoomListing listing;
            listing.name = room->name;
            listing.playerCount = static_cast<std::uint16_t>(room->actors.size());
            listing.maxPlayers = room->maxPlayers;
            listing.open = room->open;
            Table listed;
            for (const std::string& key : room->lobbyKeys) {
                // The password key is answered from the room's password and never from its
                // properties: a protected room shows the placeholder, an open one shows nothing.
                // Other lobby keys without a property are left out.
                if (key == tunables::kPasswordKey) {
                    if (room->HasPassword()) listed.Set(key, Value(tunables::kPasswordPlaceholder));
                } else if (const Value* value = room->properties.Find(key)) {
                    listed.Set(key, *value);
                }
            }
            listing.listed = Value(std::move(listed));
            list.rooms.push_back(std::move(listing));
        }
        return list;
    }

    void SendRoomList(Session& session) {
        if (session.lobby) Send(session, ListOf(*session.lobby));
    }

    // Sends changed lists at most once per interval and lobby. With an interval of 1000 ms, a
    // change 300 ms after the last push stays marked dirty and goes out 700 ms later, together
    // with whatever else changed meanwhile.
    void PushRoomLists(std::uint64_t now) {
        for (auto& [version, lobby] : lobbies) {
            if (!lobby->dirty || now - lobby->lastPushMs < config.roomListIntervalMs) continue;
            lobby->dirty = false;
            lobby->lastPushMs = now;
            // The dirty mark may be dropped with nobody listening, because a session gets a fresh
            // list of its own when it enters the lobby.
            if (lobby->members.empty()) continue;
            std::vector<std::uint8_t> bytes;
            // One encoding serves all members, since the list does not depend on who reads it.
            if (!Encode(ListOf(*lobby), bytes)) continue;
            for (Session* member : lobby->members)
                SendBytes(*member, Channel::Reliable, bytes);
        }
    }

    // The caller must have set session.lobby. A session coming from a room must go through
    // LeaveCurrent first, because this only overwrites the room link and would leave the actor
    // behind.
    void EnterLobby(Session& session) {
        session.state = Session::State::Lobby;
        session.room = nullptr;
        session.actor = 0;
        session.lobby->members.insert(&session);
    }

    // ----- rooms and players -----

    msg::PlayerInfo InfoOf(const Actor& actor) const {
        return msg::PlayerInfo{actor.number, actor.nickname, Value(actor.properties)};
    }

    // Works on a copy so that the placeholder is seen by the joining client but never stored in
    // the room.
    Table VisibleProperties(const Room& room) const {
        Table properties = room.properties;
        if (room.HasPassword()) properties.Set(tunables::kPasswordKey, Value(tunables::kPasswordPlaceholder));
        return properties;
    }

    // Hands the actor the next run of view ids. Blocks are never given back, so ids are unique
    // over the life of the room. Call CanGrantBlock first; the returned reference lasts until the
    // actor's next block is added.
    IdBlock& GrantBlock(Room& room, Actor& actor) {
        IdBlock block;
        block.start = room.nextBlockStart;
        room.nextBlockStart += tunables::kViewIdBlockSize;
        actor.blocks.push_back(block);
        return actor.blocks.back();
    }

    // The room's view ids run out after about 8 million blocks; a room that got there is full.
    bool CanGrantBlock(const Room& room) const {
        // Written as a subtraction so that the test itself cannot overflow; when it holds, the
        // addition in GrantBlock stays within int32.
        return room.nextBlockStart <= std::numeric_limits<std::int32_t>::max() - tunables::kViewIdBlockSize;
    }

    // Moves a lobby session into a room. Callers have already checked that it is open, has space
    // and that the password fits; only the view ids are checked here, before anything changes, so
    // a failure leaves the session in the lobby.
    void JoinRoomAs(Session& session, Room& room, std::string nickname) {
        if (!CanGrantBlock(room)) {
            Send(session, msg::JoinFailed{ErrorCode::RoomFull, "the room has used all its view ids"});
            return;
        }
        session.lobby->members.erase(&session);
        Actor actor;
        // Numbers count up and are not reused, so a late message about a departed actor cannot hit
        // a newcomer.
        actor.number = room.nextActor++;
        actor.nickname = std::move(nickname);
        actor.session = &session;
        room.actors.push_back(std::move(actor));
        Actor& added = room.actors.back();
        // 0 means no master yet, which is the case for the first player to enter.
        if (room.master == 0) room.master = added.number;
        const IdBlock& block = GrantBlock(room, added);
        session.state = Session::State::Room;
        session.room = &room;
        session.actor = added.number;
        room.lobby->dirty = true;

        msg::Joined joined;
        joined.roomName = room.name;
        joined.actor = added.number;
        joined.master = room.master;
        joined.maxPlayers = room.maxPlayers;
        joined.open = room.open;
        joined.visible = room.visible;
        joined.properties = Value(VisibleProperties(room));
        joined.lobbyKeys = room.lobbyKeys;
        // The new actor is already in the list, so the client finds itself among the players.
        for (const Actor& actor : room.actors)
            joined.players.push_back(InfoOf(actor));
        joined.viewIdStart = block.start;
        joined.viewIdCount = tunables::kViewIdBlockSize;
        // The order is what the joiner relies on: the room's state first, then the replay of its
        // views and calls. The others hear of the newcomer last, and it is left out of that
        // broadcast because Joined has told it already.
        Send(session, joined);
        Replay(session, room);
        Broadcast(room, msg::PlayerJoined{InfoOf(added)}, added.number);
        Log(engine::LogLevel::Info,
            "join: " + Quote(added.nickname) + " is actor " + std::to_string(added.number) + " in " +
                Quote(room.name) + " (" + std::to_string(room.actors.size()) + "/" +
                std::to_string(room.maxPlayers) + ", session " + std::to_string(session.id) + ")");
    }

    // What a late joiner must learn before live traffic, in this order: creations with their
    // current owners, destroyed scene views, scene views with another owner, buffered calls.
    void Replay(Session& session, Room& room) {
        // The view map is ordered by id, and ids come from blocks per actor, so its order is not
        // that of creation. If actor 2 creates a view before actor 1 does, sorting by order
        // restores that sequence.
        std::vector<const View*> created;
        for (const auto& [id, view] : room.views) {
            if (!view.scene) created.push_back(&view);
        }
        std::sort(created.begin(), created.end(),
                  [](const View* a, const View* b) { return a->order < b->order; });
        for (const View* view : created) {
            Send(session,
                 msg::Instantiated{view->id, view->creator, view->owner, view->templateName, view->roomOwned,
                                   view->policy, view->position, view->rotation, view->data});
        }
        for (std::int32_t id : room.destroyedSceneViews)
            Send(session, msg::Destroyed{id, 0});
        // Scene views with owner 0 are not mentioned: they belong to the master client, which the
        // joiner knows from Joined.
        for (const auto& [id, view] : room.views) {
            if (view.scene && view.owner != 0) Send(session, msg::OwnershipChanged{id, view.owner, 0, 0});
        }
        // The stored relay bytes are sent as they were first broadcast, in order of sequence
        // number. They come after the creations so that the view a call addresses already exists
        // for the joiner.
        for (const auto& [seq, call] : room.buffered)
            SendBytes(session, Channel::Reliable, call.relay);
    }

    void PurgeBuffered(Room& room, std::int32_t viewId) {
        // Erasing returns the next position, so the iterator stays valid while entries disappear
        // under it.
        for (auto it = room.buffered.begin(); it != room.buffered.end();) {
            it = it->second.viewId == viewId ? room.buffered.erase(it) : std::next(it);
        }
    }

    // Removes a view and what hangs on it: buffered calls, which would otherwise be replayed to
    // joiners for a view that is gone, and open ownership requests. It tells nobody; callers
    // broadcast Destroyed. For a scene view the caller must also record the id as destroyed, or it
    // would count as untouched again.
    void RemoveView(Room& room, std::int32_t viewId) {
        PurgeBuffered(room, viewId);
        room.views.erase(viewId);
        std::erase_if(room.ownershipRequests, [&](const OwnershipRequest& r) { return r.viewId == viewId; });
    }

    // Takes the session's player out of its room (with the consequences for everybody else), or
    // the session out of its lobby.
    void LeaveCurrent(Session& session, LeaveReason reason) {
        // The state is left as it was; callers set it next, to Lobby through EnterLobby or to
        // Closing in Close. In OnDisconnect the whole record is erased.
        if (session.state == Session::State::Lobby && session.lobby) session.lobby->members.erase(&session);
        if (session.state != Session::State::Room || !session.room) return;
        Room& room = *session.room;
        const std::int32_t leaver = session.actor;
        session.room = nullptr;
        session.actor = 0;
        // Stream writes still queued belong to the room being left and must not reach the client
        // in the lobby or in its next room.
        session.pendingStreams.clear();
        session.pendingStreamBytes = 0;

        auto it = std::find_if(room.actors.begin(), room.actors.end(),
                               [&](const Actor& a) { return a.number == leaver; });
        if (it == room.actors.end()) return;
        const std::string nickname = it->nickname;
        // The actor goes before any broadcast below, so the leaver receives none of them and
        // FindActor no longer finds it.
        room.actors.erase(it);
        room.lobby->dirty = true;
        Log(engine::LogLevel::Info, "leave: actor " + std::to_string(leaver) + " " + Quote(nickname) +
                                        " left " + Quote(room.name) + " (" +
                                        (reason == LeaveReason::Left           ? "left"
                                         : reason == LeaveReason::Disconnected ? "connection lost"
                                                                               : "removed") +
                                        ")");
        // RemoveRoom frees the room, so nothing may use the reference after it; with no one left
        // there is also nobody to tell.
        if (room.actors.empty()) {
            RemoveRoom(room);
            return;
        }

        // The leaver's own creations go with it; views it held go back to their creator, or to
        // the master client for room views.
        std::vector<std::int32_t> gone;
        // Ids are collected first because RemoveView erases from the map being walked. Room-owned
        // creations stay. So do calls the leaver buffered on views that survive, since those are
        // purged by view and not by sender.
        for (auto& [id, view] : room.views) {
            if (!view.scene && !view.roomOwned && view.creator == leaver) gone.push_back(id);
        }
        for (std::int32_t id : gone) {
            RemoveView(room, id);
            Broadcast(room, msg::Destroyed{id, 0});
        }
        for (auto& [id, view] : room.views) {
            if (view.owner != leaver) continue;
            // 0 hands the view to whoever is master. For other views the creator is still present,
            // because its creations would have gone with it. Example: actor 2 creates a view and
            // passes it to 3; when 3 leaves, the owner is 2 again.
            const std::int32_t back = (view.scene || view.roomOwned) ? 0 : view.creator;
            view.owner = back;
            Broadcast(room, msg::OwnershipChanged{id, back, leaver, 0});
        }
        std::vector<OwnershipRequest> orphaned;
        // The leaver's own requests vanish without a reply. The master has not been changed yet,
        // so Controller still names a departing master for views without an owner; requests
        // waiting for its answer are set aside and refused once the new master is known.
        std::erase_if(room.ownershipRequests, [&](const OwnershipRequest& r) {
            if (r.requester == leaver) return true;
            if (Controller(room, r.viewId) == leaver) {
                orphaned.push_back(r);
                return true;
            }
            return false;
        });
        if (room.master == leaver) {
            // Actors are appended as they join, so the front is the one that has been in the room
            // longest.
            room.master = room.actors.front().number;
            Broadcast(room, msg::MasterChanged{room.master, leaver});
            Log(engine::LogLevel::Info, "master: actor " + std::to_string(room.master) +
                                            " is master client of " + Quote(room.name) + " (actor " +
                                            std::to_string(leaver) + " left)");
        }
        for (const OwnershipRequest& r : orphaned)
            RefuseOwnership(room, r.viewId, r.requester);
        // Sent last, so the others have already seen the leaver's views destroyed or handed on
        // when they drop the player.
        Broadcast(room, msg::PlayerLeft{leaver, reason});
    }

    // Frees the room; the reference is dead when this returns. The lobby is fetched and the name
    // logged beforehand for that reason. The lobby itself stays, even if this was its last room,
    // until DropLobbyIfUnused is asked.
    void RemoveRoom(Room& room) {
        Lobby& lobby = *room.lobby;
        Log(engine::LogLevel::Info, "room " + Quote(room.name) + " closed (empty)");
        lobby.dirty = true;
        std::erase_if(lobby.rooms, [&](const std::unique_ptr<Room>& r) { return r.get() == &room; });
        --roomCount;
    }

    // ----- views -----

    // Whether a view exists in the room: a created view that is alive, or a scene view that was
    // not destroyed. Null `record` for an untouched scene view.
    bool ViewExists(Room& room, std::int32_t id, View** record) {
        auto it = room.views.find(id);
        *record = it == room.views.end() ? nullptr : &it->second;
        // A scene view needs no record: an id in the range exists until it is listed as destroyed.
        // Callers must therefore expect success with a null record, while for a created view
        // success means the record is there.
        if (IsSceneViewId(id)) return room.destroyedSceneViews.count(id) == 0;
        return *record != nullptr;
    }

    // The actor whose writes and answers count for a view: its owner if one is set and present,
    // otherwise the master client. An untouched scene view has no record and so falls to the
    // master too.
    std::int32_t Controller(Room& room, std::int32_t id) {
        auto it = room.views.find(id);
        if (it != room.views.end() && it->second.owner != 0 && room.FindActor(it->second.owner))
            return it->second.owner;
        return room.master;
    }

    // The record decides when there is one. A scene view without a record uses its declaration,
    // and one that was never declared is Fixed, so its ownership cannot move.
    OwnershipPolicy PolicyOf(const Room& room, const View* view, std::int32_t id) const {
        if (view) return view->policy;
        auto it = room.scenePolicies.find(id);
        return it == room.scenePolicies.end() ? OwnershipPolicy::Fixed : it->second;
    }

    // Scene views get a record only when something must be remembered about them, such as an owner
    // or buffered calls. The declared policy is copied in at that moment, which is why
    // RegisterSceneViews updates existing records as well. These records count towards
    // maxViewsPerRoom.
    View& SceneRecord(Room& room, std::int32_t id) {
        auto [it, inserted] = room.views.try_emplace(id);
        if (inserted) {
            it->second.id = id;
            it->second.scene = true;
            it->second.policy = PolicyOf(room, nullptr, id);
        }
        return it->second;
    }

    // Starts the grace period that StreamData gives a former controller. The time is at least 1
    // because 0 stands for never having lost control.
    void MarkLostControl(Room& room, std::int32_t number) {
        if (Actor* former = room.FindActor(number)) former->lostControlAt = std::max<std::uint64_t>(Now(), 1);
    }

    // The one place where a live view changes owner on request; LeaveCurrent resets owners by
    // itself. The caller has checked policy and existence, and passes a null view for a scene view
    // without a record. An owner who is not in the room becomes 0, the master client.
    void SetOwner(Room& room, std::int32_t id, View* view, std::int32_t owner, std::int32_t by) {
        if (owner != 0 && !room.FindActor(owner)) owner = 0;
        View& record = view ? *view : SceneRecord(room, id);
        const std::int32_t previous = record.owner;
        if (previous == owner) {
            // Nothing changes, but a sender that set its owner locally must hear the real one.
            if (Actor* sender = room.FindActor(by); sender && sender->session)
                Send(*sender->session, msg::OwnershipChanged{id, owner, previous, by});
            return;
        }
        // Control is compared before and after, not ownership. With actor 1 as master, moving
        // owner 0 to 2 takes control from 1 and marks it; moving owner 0 to 1 changes the record
        // but not who controls, so nobody is marked.
        const std::int32_t before = Controller(room, id);
        record.owner = owner;
        if (Controller(room, id) != before) MarkLostControl(room, before);
        // The new owner's own request is now fulfilled. Requests by others stay open and are for
        // the new controller to answer.
        std::erase_if(room.ownershipRequests,
                      [&](const OwnershipRequest& r) { return r.viewId == id && r.requester == owner; });
        Broadcast(room, msg::OwnershipChanged{id, owner, previous, by});
    }

    // Tells the requester the owner on record, so that it can undo a change it made locally. Owner
    // 0 is sent when the view has no record; a requester who has left is skipped.
    void RefuseOwnership(Room& room, std::int32_t id, std::int32_t requester) {
        Actor* actor = room.FindActor(requester);
        if (actor && actor->session) {
            auto it = room.views.find(id);
            Send(*actor->session, msg::OwnershipRefused{id, it == room.views.end() ? 0 : it->second.owner});
        }
    }

    // A request expires at its deadline exactly, not one tick later. The requester then gets the
    // same refusal as from an owner who says no, so its client needs no timer of its own.
    void ExpireOwnershipRequests(std::uint64_t now) {
        for (auto& [version, lobby] : lobbies) {
            for (auto& room : lobby->rooms) {
                std::vector<OwnershipRequest> expired;
                std::erase_if(room->ownershipRequests, [&](const OwnershipRequest& r) {
                    if (now < r.deadlineMs) return false;
                    expired.push_back(r);
                    return true;
                });
                for (const OwnershipRequest& r : expired)
                    RefuseOwnership(*room, r.viewId, r.requester);
            }
        }
    }

    // ----- streams -----

    void QueueStream(Session& to, const msg::StreamEntry& entry) {
        // A receiver that cannot keep up loses its oldest writes, never the server's memory.
        if (to.pendingStreams.size() >= tunables::kMaxStreamEntries * 4u) {
            // The byte count is lowered before the entry is erased, while its size can still be
            // read. It must follow each change of the queue.
            to.pendingStreamBytes -= to.pendingStreams.front().data.size();
            to.pendingStreams.erase(to.pendingStreams.begin());
        }
        to.pendingStreams.push_back(entry);
        to.pendingStreamBytes += entry.data.size();
    }

    // Sends each receiver's batched writes in packets that stay under a typical MTU.
    void FlushStreams() {
        constexpr std::size_t kPacketBudget = 1200;
        // Packs entries in arrival order. The count starts at 3 and each entry adds 6 plus its
        // data: with 400-byte entries it goes 409, 815, and a third would make 1221, over 1200, so
        // the first two are sent and the third opens a new packet.
        for (auto& [peer, session] : sessions) {
            if (session->pendingStreams.empty()) continue;
            msg::StreamRelay relay;
            std::size_t bytes = 3;
            auto send = [&] {
                // An entry that exceeds the budget by itself finds nothing to send first and then
                // travels alone in its own packet. It is neither split nor dropped.
                if (relay.entries.empty()) return;
                Send(*session, relay, Channel::Sequenced);
                relay.entries.clear();
                bytes = 3;
            };
            for (msg::StreamEntry& entry : session->pendingStreams) {
                const std::size_t size = 6 + entry.data.size();
                if (bytes + size > kPacketBudget || relay.entries.size() >= tunables::kMaxStreamEntries)
                    send();
                relay.entries.push_back(std::move(entry));
                bytes += size;
            }
            send();
            // The entries were moved from, so the queue holds only shells and must be emptied
            // before anything is added.
            session->pendingStreams.clear();
            session->pendingStreamBytes = 0;
        }
    }

    // ----- message handling -----

    void OnReceive(Session& session, Channel channel, const std::vector<std::uint8_t>& bytes) {
        // A closing session may still have messages in transit. They are ignored without being
        // counted, and no second disconnect can start from them.
        if (session.state == Session::State::Closing) return;
        const std::uint64_t now = Now();
        ++counters.messagesIn;
        counters.bytesIn += bytes.size();
        // Set before the checks, so a refused message still proves the client alive; a session
        // that sends nothing but refused messages ends by the abuse limit, not by idling.
        session.lastHeardMs = now;
        if (bytes.size() > config.maxMessageBytes) {
            Refuse(session, Refusal::TooLarge, ErrorCode::TooLarge,
                   "a message of " + std::to_string(bytes.size()) + " bytes");
            return;
        }
        // The checks run from cheap to costly, and decoding comes after them. The message bucket
        // is asked first; if it refuses, the byte bucket is not touched.
        if (!session.messages.Take(1, now) || !session.bytes.Take(bytes.size(), now)) {
            Refuse(session, Refusal::RateLimited, ErrorCode::RateLimited, "a message over the rate");
            return;
        }
        msg::Message message;
        const CodecError error = msg::DecodeMessage(bytes, message, config.limits);
        // The kind is read from the first byte just for the report, which is why an empty message
        // needs its own case.
        if (error != CodecError::None) {
            const std::string kind =
                bytes.empty() ? "?" : msg::MessageKindName(static_cast<msg::MessageKind>(bytes[0]));
            Refuse(session, Refusal::Malformed, ErrorCode::Malformed,
                   "a " + kind + " message (" + CodecErrorName(error) + ")");
            return;
        }
        const msg::MessageKind kind = msg::KindOf(message);
        if (!msg::IsClientKind(kind)) {
            Refuse(session, Refusal::Unexpected, ErrorCode::Unexpected,
                   std::string("a ") + msg::MessageKindName(kind) + " message");
            return;
        }
        // Each kind has one channel. A reliable message on a channel with weaker delivery would
        // lose its guarantees, so a mismatch is refused even though the content decoded well.
        const Channel expected = kind == msg::MessageKind::StreamData  ? Channel::Sequenced
                                 : kind == msg::MessageKind::VoiceData ? Channel::Voice
                                                                       : Channel::Reliable;
        if (channel != expected) {
            Refuse(session, Refusal::WrongChannel, ErrorCode::Malformed,
                   std::string("a ") + msg::MessageKindName(kind) + " message");
            return;
        }
        // A Handle overload written for the exact type wins over the template, so adding a message
        // means adding an overload. A client kind without one ends in the template and is refused
        // as unexpected.
        std::visit([&](auto& m) { Handle(session, m); }, message);
    }

    void Unexpected(Session& session, msg::MessageKind kind) {
        Refuse(session, Refusal::Unexpected, ErrorCode::Unexpected,
               std::string("a ") + msg::MessageKindName(kind) + " message in this state");
    }

    // In a room, or refused. Returns the room and the sender's actor.
    bool InRoom(Session& session, msg::MessageKind kind, Room*& room, Actor*& actor) {
        // Both conditions are needed: LeaveCurrent clears the room before the state changes. The
        // pointers handed back last only while the actor stays in the room, so callers must not
        // keep them past LeaveCurrent or Refuse.
        if (session.state != Session::State::Room || !session.room) {
            Unexpected(session, kind);
            return false;
        }
        room = session.room;
        actor = room->FindActor(session.actor);
        return actor != nullptr;
    }

    bool InLobby(Session& session, msg::MessageKind kind) {
        if (session.state == Session::State::Lobby) return true;
        Unexpected(session, kind);
        return false;
    }

    // Messages only the server sends are refused before they get here.
    template <class M>
    void Handle(Session& session, M&) {
        Unexpected(session, M::kKind);
    }

    void Handle(Session& session, msg::Hello& hello) {
        // A second Hello is refused, so a session cannot switch its version, and with it its
        // lobby, once it has entered.
        if (session.state != Session::State::Handshake) return Unexpected(session, hello.kKind);
        if (hello.protocolVersion != msg::kProtocolVersion) {
            SendError(session, ErrorCode::ProtocolMismatch,
                      "protocol " + std::to_string(hello.protocolVersion) + " is not " +
                          std::to_string(msg::kProtocolVersion));
            Close(session, LeaveReason::Left, kCodeRefused);
            return;
        }
        // An empty set serves every version; otherwise the version must be listed. Both rejections
        // send the reason before closing, and neither has created a lobby yet.
        if (!config.appVersions.empty() && !config.appVersions.count(hello.appVersion)) {
            SendError(session, ErrorCode::VersionMismatch,
                      "application version " + Quote(hello.appVersion) + " is not served here");
            Close(session, LeaveReason::Left, kCodeRefused);
            return;
        }
        session.appVersion = hello.appVersion;
        session.nickname = hello.nickname;
        // The lobby has to be set before EnterLobby, which adds the session to its members.
        // Welcome precedes the room list, so the client knows its session before it sees rooms.
        session.lobby = &LobbyFor(hello.appVersion);
        EnterLobby(session);
        Send(session, msg::Welcome{msg::kProtocolVersion, session.id, ServerTimeMs()});
        SendRoomList(session);
        Log(engine::LogLevel::Info, "session " + std::to_string(session.id) + " " + Quote(session.nickname) +
                                        " entered the lobby of version " + Quote(session.appVersion));
    }

    // Answered in any state but Closing, even before Hello. This does not keep an unfinished
    // handshake alive, since CheckTimeouts measures that from the time of connection.
    void Handle(Session& session, msg::Ping& ping) {
        Send(session, msg::Pong{ping.sequence, ping.senderTimeMs, ServerTimeMs()});
    }

    // Nothing to do: OnReceive has already noted that the client was heard.
    void Handle(Session&, msg::Pong&) {}

    void Handle(Session& session, msg::RoomListRequest& m) {
        if (InLobby(session, m.kKind)) SendRoomList(session);
    }

    void Handle(Session& session, msg::CreateRoom& m) {
        if (!InLobby(session, m.kKind)) return;
        Lobby& lobby = *session.lobby;
        // Null properties mean none. A failed creation is answered with JoinFailed and not counted
        // as a refusal, so honest mistakes do not lead towards the abuse limit.
        if (!m.properties.IsNull() && !m.properties.TryGet<Table>()) {
            Send(session, msg::JoinFailed{ErrorCode::Malformed, "room properties must be a table"});
            return;
        }
        if (roomCount >= config.maxRooms) {
            Send(session, msg::JoinFailed{ErrorCode::ServerFull, "the server holds its maximum of rooms"});
            Log(engine::LogLevel::Warning, "refused a room from " + Who(session) + ": the server is full");
            return;
        }
        std::string name = m.name;
        if (name.empty()) {
            // Skips generated names that a client has already chosen. The counter is shared by all
            // lobbies, while uniqueness is needed only within one, so the numbers in a lobby may
            // have gaps.
            do {
                name = "Room-" + std::to_string(nextGeneratedName++);
            } while (lobby.FindRoom(name));
        } else if (lobby.FindRoom(name)) {
            Send(session, msg::JoinFailed{ErrorCode::NameTaken, "a room named " + Quote(name) + " exists"});
            return;
        }
        auto room = std::make_unique<Room>();
        room->name = name;
        room->lobby = &lobby;
        room->order = nextRoomOrder++;
        // 0 asks for the server's maximum, and larger wishes are cut to it: with a limit of 16, a
        // request for 50 gives 16 and a request for 4 gives 4.
        const std::uint32_t maxPlayers =
            m.maxPlayers == 0 ? config.maxPlayersPerRoom
                              : std::min<std::uint32_t>(m.maxPlayers, config.maxPlayersPerRoom);
        room->maxPlayers = static_cast<std::uint16_t>(maxPlayers);
        room->open = m.open;
        room->visible = m.visible;
        room->password = m.password;
        if (const Table* properties = m.properties.TryGet<Table>()) room->properties = *properties;
        // The password is its own field: a "pass" property would list it for everybody.
        room->properties.Remove(tunables::kPasswordKey);
        for (const std::string& key : m.lobbyKeys) {
            // A repeated key keeps its first place, since the order of the keys is the order of
            // the listing.
            if (std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), key) == room->lobbyKeys.end())
                room->lobbyKeys.push_back(key);
        }
        // Taken before the move, after which the local pointer is empty; the room itself does not
        // change address when its owner does.
        Room& created = *room;
        lobby.rooms.push_back(std::move(room));
        ++roomCount;
        lobby.dirty = true;
        Log(engine::LogLevel::Info, "room " + Quote(created.name) + " created by " + Who(session) + " for " +
                                        std::to_string(created.maxPlayers) + " players" +
                                        (created.HasPassword() ? ", with a password" : ""));
        JoinRoomAs(session, created, m.nickname);
    }

    void Handle(Session& session, msg::JoinRoom& m) {
        if (!InLobby(session, m.kKind)) return;
        Room* room = session.lobby->FindRoom(m.name);
        auto fail = [&](ErrorCode code, const std::string& text) {
            Send(session, msg::JoinFailed{code, text});
            Log(engine::LogLevel::Info,
                "join of " + Quote(m.name) + " by " + Who(session) + " refused: " + text);
        };
        // The first failing check decides the answer, so a full room is reported as full whatever
        // the password was. The session stays in the lobby and can try again.
        if (!room) return fail(ErrorCode::RoomNotFound, "no room named " + Quote(m.name));
        if (!room->open) return fail(ErrorCode::RoomClosed, "the room is closed");
        if (room->actors.size() >= room->maxPlayers) return fail(ErrorCode::RoomFull, "the room is full");
        if (room->HasPassword() && !SameSecret(room->password, m.password))
            return fail(ErrorCode::WrongPassword, "wrong password");
        JoinRoomAs(session, *room, m.nickname);
    }

    void Handle(Session& session, msg::JoinRandomRoom& m) {
        if (!InLobby(session, m.kKind)) return;
        // Picks the first match in order of creation, so older rooms fill up before newer ones.
        // Hidden and protected rooms are passed over; they can be entered by name.
        for (auto& room : session.lobby->rooms) {
            if (room->open && room->visible && !room->HasPassword() &&
                room->actors.size() < room->maxPlayers) {
                JoinRoomAs(session, *room, m.nickname);
                return;
            }
        }
        Send(session, msg::JoinFailed{ErrorCode::NoRoomAvailable, "no open room has space"});
    }

    void Handle(Session& session, msg::LeaveRoom& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        // The state must still be Room here, or LeaveCurrent would do nothing. The room may be
        // freed by this call, so neither room nor actor is used below.
        LeaveCurrent(session, LeaveReason::Left);
        EnterLobby(session);
        Send(session, msg::Left{});
        SendRoomList(session);
        DropLobbyIfUnused(session.lobby);
    }

    void Handle(Session& session, msg::SetMasterClient& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        // The new master must be present; the sender itself need not be the current one. Naming
        // the current master changes nothing and is not announced.
        if (!room->FindActor(m.actor)) {
            Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
                   "master client for actor " + std::to_string(m.actor) + ", who is not in the room");
            return;
        }
        if (room->master == m.actor) return;
        const std::int32_t previous = room->master;
        room->master = m.actor;
        // The former master loses control of the views without an owner, and its stream writes for
        // them may still be on the way; the mark keeps those from being refused.
        MarkLostControl(*room, previous);
        Broadcast(*room, msg::MasterChanged{m.actor, previous});
        Log(engine::LogLevel::Info, "master: actor " + std::to_string(m.actor) + " is master client of " +
                                        Quote(room->name) + " (asked by actor " +
                                        std::to_string(actor->number) + ")");
    }

    bool PropertiesFit(const Table& properties) const {
        // Measures the table by encoding it. Two limits apply: the codec's own, such that the
        // result can be sent at all, and the byte limit for one player's properties.
        std::vector<std::uint8_t> bytes;
        return EncodeValueMessage(Value(properties), bytes, config.limits) == CodecError::None &&
               bytes.size() <= config.maxPlayerPropertyBytes;
    }

    void Handle(Session& session, msg::SetPlayerProperties& m) {
        Room* room;
        Actor* sender;
        if (!InRoom(session, m.kKind, room, sender)) return;
        Actor* target = room->FindActor(m.actor);
        const Table* changes = m.properties.TryGet<Table>();
        if (!target || !changes) {
            Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
                   "properties of actor " + std::to_string(m.actor));
            return;
        }
        // Changes go into a copy, so a refusal for size leaves the old table whole. A null value
        // removes its key: {"a": 1, "b": 2} changed by {"a": null, "c": 3} becomes {"b": 2, "c":
        // 3}.
        Table updated = target->properties;
        for (const Table::Entry& entry : *changes) {
            if (entry.value.IsNull()) {
                updated.Remove(entry.key);
            } else {
                updated.Set(entry.key, entry.value);
            }
        }
        if (!PropertiesFit(updated)) {
            Refuse(session, Refusal::TooLarge, ErrorCode::TooLarge,
                   "properties of actor " + std::to_string(m.actor) + " over the size limit");
            return;
        }
        target->properties = std::move(updated);
        // Carries just the changes, nulls included, and goes to the sender as well, so that all
        // clients apply updates in the server's order.
        Broadcast(*room, msg::PlayerPropertiesChanged{m.actor, sender->number, m.properties});
    }

    // The addition happens on the server so that two clients raising the same counter at once both
    // count; with SetPlayerProperties each would write its own sum and one would be lost.
    void Handle(Session& session, msg::AddPlayerProperty& m) {
        Room* room;
        Actor* sender;
        if (!InRoom(session, m.kKind, room, sender)) return;
        Actor* target = room->FindActor(m.actor);
        if (!target || m.key.empty()) {
            Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
                   "an increment of actor " + std::to_string(m.actor) + "'s properties");
            return;
        }
        Value result;
        const Value* current = target->properties.Find(m.key);
        if (!current) {
            // A missing key starts from zero as an int32, keeping the low 32 bits of the delta: 5
            // gives 5, while 5000000000 gives 705032704.
            result = Value(static_cast<std::int32_t>(static_cast<std::uint32_t>(m.delta)));
        } else if (const std::int32_t* i = current->TryGet<std::int32_t>()) {
            // Adding as unsigned makes overflow wrap instead of being undefined: 2147483647 plus 1
            // becomes -2147483648. The property keeps its type; an int32 does not grow into an
            // int64.
            result = Value(static_cast<std::int32_t>(static_cast<std::uint32_t>(*i) +
                                                     static_cast<std::uint32_t>(m.delta)));
        } else if (const std::int64_t* l = current->TryGet<std::int64_t>()) {
            result = Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(*l) +
                                                     static_cast<std::uint64_t>(m.delta)));
        } else {
            Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
                   "an increment of the non-integer property " + Quote(m.key));
            return;
        }
        Table updated = target->properties;
        updated.Set(m.key, result);
        if (!PropertiesFit(updated)) {
            Refuse(session, Refusal::TooLarge, ErrorCode::TooLarge, "properties over the size limit");
            return;
        }
        target->properties = std::move(updated);
        // Sends the sum and not the delta, so a client ends up with the right value even if its
        // own copy differed.
        Broadcast(*room,
                  msg::PlayerPropertiesChanged{m.actor, sender->number, Value(Table{{m.key, result}})});
    }

    void Handle(Session& session, msg::ViewIdBlockRequest& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        // A new block only once half of the newest one is used, so that asking cannot drain the
        // room's ids.
        if (!actor->blocks.empty() && actor->blocks.back().usedCount < tunables::kViewIdBlockSize / 2) {
            Refuse(session, Refusal::BadViewId, ErrorCode::NotAllowed,
                   "a view id block while the last is unused");
            return;
        }
        if (!CanGrantBlock(*room)) {
            Refuse(session, Refusal::TooManyViews, ErrorCode::NotAllowed,
                   "a view id block (the room has none left)");
            return;
        }
        // The newest block is the one measured above, so a client that skips ids in older blocks
        // is not held back by them.
        const IdBlock& block = GrantBlock(*room, *actor);
        Send(session, msg::ViewIdBlock{block.start, tunables::kViewIdBlockSize});
    }

    void Handle(Session& session, msg::Instantiate& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        const std::string what =
            "a creation of " + Quote(m.templateName) + " as view " + std::to_string(m.viewId);
        // An empty template set allows every non-empty name; otherwise the name must be in it.
        if (m.templateName.empty() ||
            (!config.networkedTemplates.empty() && !config.networkedTemplates.count(m.templateName))) {
            Refuse(session, Refusal::UnknownTemplate, ErrorCode::NotAllowed, what);
            return;
        }
        if (!ValidPolicy(m.policy)) {
            Refuse(session, Refusal::Malformed, ErrorCode::Malformed, what + " with an unknown policy");
            return;
        }
        IdBlock* block = nullptr;
        for (IdBlock& b : actor->blocks) {
            // The id must lie in a block granted to this very actor, which keeps players from
            // creating views under each other's ids. The sum cannot overflow, as CanGrantBlock was
            // checked for each grant.
            if (m.viewId >= b.start && m.viewId < b.start + tunables::kViewIdBlockSize) block = &b;
        }
        // The offset in the block selects the id's bit: with a block starting at 2000, view 2003
        // is slot 3.
        const std::size_t slot = block ? static_cast<std::size_t>(m.viewId - block->start) : 0;
        if (!block || block->used.test(slot)) {
            Refuse(session, Refusal::BadViewId, ErrorCode::NotAllowed, what);
            return;
        }
        if (room->views.size() >= config.maxViewsPerRoom) {
            Refuse(session, Refusal::TooManyViews, ErrorCode::NotAllowed, what);
            return;
        }
        // The bit is set only after all checks, so a refused creation leaves the id usable.
        // Destroy does not reset it: an id serves once, and late messages about a destroyed view
        // cannot reach a new one.
        block->used.set(slot);
        ++block->usedCount;
        View view;
        view.id = m.viewId;
        view.creator = actor->number;
        // Owner 0 leaves a room-owned view with the current master client, also when the master
        // changes. The creator is still recorded.
        view.owner = m.roomOwned ? 0 : actor->number;
        view.roomOwned = m.roomOwned;
        view.policy = m.policy;
        view.order = room->nextViewOrder++;
        view.templateName = m.templateName;
        view.position = m.position;
        view.rotation = m.rotation;
        view.data = m.data;
        room->views.emplace(view.id, view);
        // The creator is left out; it chose the id itself and gets no confirmation. Others receive
        // what a late joiner would get from Replay.
        Broadcast(*room,
                  msg::Instantiated{view.id, view.creator, view.owner, view.templateName, view.roomOwned,
                                    view.policy, view.position, view.rotation, view.data},
                  actor->number);
    }

    void Handle(Session& session, msg::Destroy& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        View* view;
        if (!ViewExists(*room, m.viewId, &view)) {
            // Not a refusal: two players may destroy the same view at nearly the same time, and
            // the slower one has done nothing wrong.
            ++counters.stale;
            return;
        }
        const bool scene = IsSceneViewId(m.viewId);
        // The order of the operands matters. The record can be null for a scene view and must not
        // be read then; for a created view ViewExists has guaranteed it.
        const bool roomView = scene || view->roomOwned;
        // The master may destroy scene and room-owned views even while another player owns them; a
        // player's own creation can be destroyed only by its controller.
        const bool allowed =
            Controller(*room, m.viewId) == actor->number || (roomView && room->master == actor->number);
        if (!allowed) {
            Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
                   "a destruction of view " + std::to_string(m.viewId));
            return;
        }
        // The record is gone after this and the local pointer is dead, so the lines below use the
        // id from the message.
        RemoveView(*room, m.viewId);
        if (scene) room->destroyedSceneViews.insert(m.viewId);
        Broadcast(*room, msg::Destroyed{m.viewId, actor->number}, actor->number);
    }

    void Handle(Session& session, msg::RegisterSceneViews& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        // Every peer declares its map's views when it loads it; the master's declaration counts.
        if (room->master != actor->number) return;
        // The whole list is checked before any of it is applied, so a bad entry leaves no
        // half-registered map behind.
        for (const msg::SceneViewDecl& decl : m.views) {
            if (!IsSceneViewId(decl.viewId) || !ValidPolicy(decl.policy)) {
                Refuse(session, Refusal::Malformed, ErrorCode::Malformed,
                       "a scene view declaration of id " + std::to_string(decl.viewId));
                return;
            }
        }
        for (const msg::SceneViewDecl& decl : m.views) {
            // The first declaration of an id wins and later ones are ignored, so a policy does not
            // change when a new master loads the map. A record made before the declaration got
            // Fixed and is corrected here.
            if (room->scenePolicies.emplace(decl.viewId, decl.policy).second) {
                auto it = room->views.find(decl.viewId);
                if (it != room->views.end()) it->second.policy = decl.policy;
            }
        }
    }

    void Handle(Session& session, msg::TransferOwnership& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        View* view;
        if (!ViewExists(*room, m.viewId, &view)) {
            ++counters.stale;
            return;
        }
        const OwnershipPolicy policy = PolicyOf(*room, view, m.viewId);
        // Takeover lets any player of the room name an owner, Request only the current controller,
        // and Fixed nobody.
        const bool allowed =
            policy == OwnershipPolicy::Takeover ||
            (policy == OwnershipPolicy::Request && Controller(*room, m.viewId) == actor->number);
        if (!allowed) {
            // The sender may have set the owner locally: tell it the real one before counting (a
            // refusal may end its session, and with it the room).
            RefuseOwnership(*room, m.viewId, actor->number);
            Refuse(session, Refusal::PolicyForbids, ErrorCode::NotAllowed,
                   "an ownership transfer of view " + std::to_string(m.viewId));
            return;
        }
        SetOwner(*room, m.viewId, view, m.actor, actor->number);
    }

    void Handle(Session& session, msg::RequestOwnership& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        View* view;
        if (!ViewExists(*room, m.viewId, &view)) {
            ++counters.stale;
            // The request is stale, but the client is waiting for an answer, so it gets a refusal
            // instead of silence until its own patience ends.
            RefuseOwnership(*room, m.viewId, actor->number);
            return;
        }
        switch (PolicyOf(*room, view, m.viewId)) {
            case OwnershipPolicy::Fixed:
                // Must come before Refuse, which may close the session and free the room that this
                // call reads.
                RefuseOwnership(*room, m.viewId, actor->number);
                Refuse(session, Refusal::PolicyForbids, ErrorCode::NotAllowed,
                       "an ownership request for the fixed view " + std::to_string(m.viewId));
                return;
            case OwnershipPolicy::Takeover:
                SetOwner(*room, m.viewId, view, actor->number, actor->number);
                return;
            case OwnershipPolicy::Request:
                break;
        }
        const std::int32_t controller = Controller(*room, m.viewId);
        if (controller == actor->number) {
            // A controller asking for its own view needs nobody's consent. For a master holding a
            // view with owner 0, this makes it the recorded owner, so the view stays with it when
            // the master changes.
            SetOwner(*room, m.viewId, view, actor->number, actor->number);
            return;
        }
        const std::uint64_t deadline = Now() + config.ownershipRequestTimeoutMs;
        auto pending = std::find_if(
            room->ownershipRequests.begin(), room->ownershipRequests.end(),
            [&](const OwnershipRequest& r) { return r.viewId == m.viewId && r.requester == actor->number; });
        if (pending != room->ownershipRequests.end()) {
            // Asking again extends the deadline instead of adding a second entry, which keeps one
            // request per view and player. The owner is notified again.
            pending->deadlineMs = deadline;
        } else {
            room->ownershipRequests.push_back({m.viewId, actor->number, deadline});
        }
        Actor* owner = room->FindActor(controller);
        if (owner && owner->session) Send(*owner->session, msg::OwnershipRequested{m.viewId, actor->number});
    }

    void Handle(Session& session, msg::AnswerOwnership& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        auto pending = std::find_if(
            room->ownershipRequests.begin(), room->ownershipRequests.end(),
            [&](const OwnershipRequest& r) { return r.viewId == m.viewId && r.requester == m.requester; });
        if (pending == room->ownershipRequests.end()) {
            ++counters.stale;  // answered too late, or the requester left
            return;
        }
        // Control is checked at the time of the answer. If the view changed hands since the
        // request, the new controller may answer it and the old one may not.
        if (Controller(*room, m.viewId) != actor->number) {
            Refuse(
                session, Refusal::NotAllowed, ErrorCode::NotAllowed,
                "an ownership answer for view " + std::to_string(m.viewId) + ", which it does not control");
            return;
        }
        // Must precede SetOwner, which erases from the same list and would leave this iterator
        // invalid.
        room->ownershipRequests.erase(pending);
        View* view;
        if (m.grant && ViewExists(*room, m.viewId, &view) && room->FindActor(m.requester)) {
            SetOwner(*room, m.viewId, view, m.requester, actor->number);
        } else {
            RefuseOwnership(*room, m.viewId, m.requester);
        }
    }

    void Handle(Session& session, msg::Rpc& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        // Arguments are either null or an array. The target is compared as a number because the
        // byte comes from the network; AllBuffered must stay the highest enumerator for this to
        // hold.
        if (m.handler.empty() || (!m.args.IsNull() && !m.args.TryGet<Array>()) ||
            static_cast<std::uint8_t>(m.target) > static_cast<std::uint8_t>(msg::RpcTarget::AllBuffered)) {
            Refuse(session, Refusal::Malformed, ErrorCode::Malformed, "a remote call " + Quote(m.handler));
            return;
        }
        View* view;
        if (!ViewExists(*room, m.viewId, &view)) {
            ++counters.stale;
            return;
        }
        std::vector<std::uint8_t> relay;
        // Encoded before the target is looked at, so that each branch, the buffer included, uses
        // the same bytes with the sender's number as the server knows it.
        if (!Encode(msg::RpcRelay{m.viewId, actor->number, m.handler, m.args}, relay)) return;
        switch (m.target) {
            case msg::RpcTarget::All:
            case msg::RpcTarget::Others:
                // The sender is left out for All as well as for Others, so the server does not
                // return an All call to its caller.
                BroadcastBytes(*room, relay, actor->number);
                break;
            case msg::RpcTarget::MasterClient:
                if (Actor* master = room->FindActor(room->master); master && master->session)
                    SendBytes(*master->session, Channel::Reliable, relay);
                break;
            case msg::RpcTarget::AllBuffered: {
                // Both limits are tested before the call is sent to anyone. A refused call
                // therefore reaches nobody, and present players and later joiners do not drift
                // apart.
                const std::uint32_t perView = view ? view->bufferedCalls : 0;
                if (perView >= config.maxBufferedCallsPerView ||
                    room->buffered.size() >= config.maxBufferedCallsPerRoom) {
                    Refuse(session, Refusal::BufferFull, ErrorCode::BufferFull,
                           "a buffered call " + Quote(m.handler) + " on view " + std::to_string(m.viewId));
                    return;
                }
                View& record = view ? *view : SceneRecord(*room, m.viewId);
                ++record.bufferedCalls;
                // The sequence number is the map key, which makes Replay run the calls in the
                // order in which they were accepted. The bytes stay valid after the sender has
                // left.
                room->buffered.emplace(room->nextCallSeq++, BufferedCall{m.viewId, relay});
                BroadcastBytes(*room, relay, actor->number);
                break;
            }
        }
    }

    void Handle(Session& session, msg::StreamData& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        // The refusal waits until the loop is over, because Refuse can close the session and free
        // the room that the loop is walking.
        bool refused = false;
        for (const msg::StreamEntry& entry : m.entries) {
            View* view;
            if (!ViewExists(*room, entry.viewId, &view)) {
                ++counters.stale;
                continue;
            }
            if (Controller(*room, entry.viewId) != actor->number) {
                // Written before the sender heard of a hand-over: dropped, not held against it.
                if (actor->lostControlAt != 0 && Now() - actor->lostControlAt < kHandOverGraceMs)
                    ++counters.stale;
                else
                    refused = true;
                continue;
            }
            // The entry is queued per receiver, not sent, so writes from several senders share
            // packets at the next flush. Players who receive are not asked whether they know the
            // view.
            for (Actor& other : room->actors) {
                if (other.number != actor->number && other.session) QueueStream(*other.session, entry);
            }
        }
        // One refusal per message: an owner change in flight costs an honest sender a few at most.
        if (refused)
            Refuse(session, Refusal::NotOwner, ErrorCode::NotAllowed,
                   "a stream write for a view it does not control");
        // An interval of 0 means no batching over time. This is valid even after a refusal has
        // ended the session, since FlushStreams works on the session records, and those stay.
        if (config.streamFlushIntervalMs == 0) FlushStreams();
    }

    void Handle(Session& session, msg::VoiceData& m) {
        Room* room;
        Actor* actor;
        if (!InRoom(session, m.kKind, room, actor)) return;
        // Voice bypasses the stream queue and is relayed at once, since waiting for a flush would
        // add delay. The receiver learns the speaker from the number the server puts in.
        std::vector<std::uint8_t> relay;
        if (Encode(msg::VoiceRelay{actor->number, m.frame}, relay))
            BroadcastBytes(*room, relay, actor->number, Channel::Voice);
    }

    // ----- connections -----

    void OnConnect(PeerId peer) {
        const std::uint64_t now = Now();
        auto session = std::make_unique<Session>();
        session->peer = peer;
        session->id = nextSessionId++;
        session->connectedMs = now;
        session->lastHeardMs = now;
        session->windowStartMs = now;
        // Each session has its own buckets, so one client exceeding its rate does not use up the
        // allowance of others.
        session->messages = TokenBucket(config.messagesPerSecond, config.messageBurst, now);
        session->bytes = TokenBucket(config.bytesPerSecond, config.byteBurst, now);
        sessions[peer] = std::move(session);
    }

    void OnDisconnect(const TransportEvent& event) {
        auto it = sessions.find(event.peer);
        if (it == sessions.end()) return;
        Session& session = *it->second;
        const bool graceful =
            event.reason == DisconnectReason::Remote || event.reason == DisconnectReason::Local;
        // For a session that Close has already taken out, this does nothing, as its state is
        // Closing. For one still in a room, the others are told whether it left or lost its
        // connection.
        LeaveCurrent(session, graceful ? LeaveReason::Left : LeaveReason::Disconnected);
        if (session.state != Session::State::Closing && session.state != Session::State::Handshake) {
            Log(engine::LogLevel::Info, "session " + std::to_string(session.id) + " disconnected (" +
                                            DisconnectReasonName(event.reason) + ")");
        }
        // Saved before the record is erased, because DropLobbyIfUnused must no longer find this
        // session pointing at the lobby.
        Lobby* lobby = session.lobby;
        sessions.erase(it);
        DropLobbyIfUnused(lobby);
    }

    void CheckTimeouts(std::uint64_t now) {
        std::vector<Session*> late;
        for (auto& [peer, session] : sessions) {
            if (session->state == Session::State::Closing) continue;
            // Measured from the connection, while idleness is measured from the last message. A
            // client that keeps sending but never completes its Hello is thus still dropped.
            const bool handshake = session->state == Session::State::Handshake &&
                                   now - session->connectedMs >= config.handshakeTimeoutMs;
            const bool idle = now - session->lastHeardMs >= config.idleTimeoutMs;
            if (handshake || idle) late.push_back(session.get());
        }
        for (Session* session : late) {
            ++counters.timedOut;
            Log(engine::LogLevel::Info,
                "dropping " + Who(*session) + ": " +
                    (session->state == Session::State::Handshake ? "no hello" : "silent") + " for too long");
            // The state is still unchanged here, so Who and the choice of text above describe the
            // session as it was. Close comes last and keeps the record, so the other collected
            // pointers stay valid.
            SendError(*session, ErrorCode::Timeout, "time-out");
            Close(*session, LeaveReason::Disconnected, kCodeTimeout);
        }
    }

    // Renews the rates once at least a second has passed and keeps the old figures until then. The
    // true length is used: 300 messages over 1500 ms give 200 per second.
    void UpdateRates(std::uint64_t now) {
        if (now - rateWindowStartMs < 1000) return;
        const double seconds = static_cast<double>(now - rateWindowStartMs) / 1000.0;
        auto rate = [&](std::uint64_t total, std::uint64_t base) {
            return static_cast<std::uint64_t>(static_cast<double>(total - base) / seconds);
        };
        counters.messagesInPerSecond = rate(counters.messagesIn, rateWindowBase.messagesIn);
        counters.messagesOutPerSecond = rate(counters.messagesOut, rateWindowBase.messagesOut);
        counters.bytesInPerSecond = rate(counters.bytesIn, rateWindowBase.bytesIn);
        counters.bytesOutPerSecond = rate(counters.bytesOut, rateWindowBase.bytesOut);
        rateWindowBase = counters;
        rateWindowStartMs = now;
    }

    void Poll(std::uint32_t timeoutMs) {
        if (stopped) return;
        TransportEvent event;
        std::uint32_t wait = timeoutMs;
        while (host->Service(wait, event)) {
            // Only the first call may wait; once an event has arrived, the rest are fetched
            // without waiting, so the timed work below is not delayed by further pauses.
            wait = 0;
            switch (event.type) {
                case EventType::Connect:
                    OnConnect(event.peer);
                    break;
                case EventType::Disconnect:
                    OnDisconnect(event);
                    break;
                case EventType::Receive:
                    // An event for a peer without a session is dropped.
                    if (auto it = sessions.find(event.peer); it != sessions.end())
                        OnReceive(*it->second, event.channel, event.bytes);
                    break;
            }
        }
        // Read after the events, not before: handling them sets times such as lastHeardMs, and an
        // older reading would make the unsigned differences below wrap to huge values and time
        // sessions out.
        const std::uint64_t now = Now();
        CheckTimeouts(now);
        ExpireOwnershipRequests(now);
        PushRoomLists(now);
        if (now - lastStreamFlushMs >= config.streamFlushIntervalMs) {
            lastStreamFlushMs = now;
            FlushStreams();
        }
        UpdateRates(now);
        // Comes after all the timed work, so that its messages leave with this poll and do not
        // wait for the next.
        host->Flush();
    }

    // Copies what a caller may see, so the result stays usable after the room is gone. Of the
    // password it gives only whether there is one.
    RoomSummary Summary(const Room& room) const {
        RoomSummary summary;
        summary.name = room.name;
        summary.appVersion = room.lobby->appVersion;
        summary.players = static_cast<std::uint32_t>(room.actors.size());
        summary.maxPlayers = room.maxPlayers;
        summary.master = room.master;
        summary.hasPassword = room.HasPassword();
        summary.views = room.views.size();
        summary.bufferedCalls = room.buffered.size();
        summary.destroyedSceneViews = room.destroyedSceneViews.size();
        return summary;
    }
};

std::unique_ptr<RoomServer> RoomServer::Create(ServerConfig in) {
    auto impl = std::make_unique<Impl>();
    // Must come first: Log and Now call functions held in the config, and the transport is built
    // from its host part. Returns null, with an error in the log, when the transport cannot be
    // created.
    impl->config = WithDefaults(std::move(in));
    impl->host = CreateTransport(impl->config.host);
    if (!impl->host) {
        impl->Log(engine::LogLevel::Error,
                  "cannot listen on port " + std::to_string(impl->config.host.bind.port));
        return nullptr;
    }
    // All three clocks start here, so server time begins near 0 and the first rate window and
    // flush interval are not measured from zero.
    impl->startMs = impl->Now();
    impl->rateWindowStartMs = impl->startMs;
    impl->lastStreamFlushMs = impl->startMs;
    impl->Log(engine::LogLevel::Info, "listening on port " + std::to_string(impl->host->Port()));
    return std::unique_ptr<RoomServer>(new RoomServer(std::move(impl)));
}

RoomServer::RoomServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is complete, as the owning pointer requires. It does not call Shutdown,
// which is what sends clients the reason and the disconnect.
RoomServer::~RoomServer() = default;

std::uint16_t RoomServer::Port() const {
    return impl_->host->Port();
}

void RoomServer::Poll(std::uint32_t timeoutMs) {
    impl_->Poll(timeoutMs);
}

// Asks all sessions to go, then waits up to graceMs for the transport to confirm. Close leaves the
// records in the map, so looping over it is valid, and OnDisconnect removes them one by one until
// the map is empty.
void RoomServer::Shutdown(std::uint32_t graceMs) {
    if (impl_->stopped) return;
    impl_->Log(engine::LogLevel::Info, "shutting down");
    for (auto& [peer, session] : impl_->sessions) {
        if (session->state == Session::State::Closing) continue;
        impl_->SendError(*session, ErrorCode::Internal, "the server is shutting down");
        impl_->Close(*session, msg::LeaveReason::Left, kCodeShutdown);
    }
    const std::uint64_t deadline = impl_->Now() + graceMs;
    TransportEvent event;
    while (!impl_->sessions.empty() && impl_->Now() < deadline) {
        // Waits in steps of 10 ms so that the deadline is checked often. Only disconnects are
        // handled; messages and new connections that arrive now are discarded.
        if (!impl_->host->Service(10, event)) continue;
        if (event.type == EventType::Disconnect) impl_->OnDisconnect(event);
    }
    impl_->stopped = true;
}

// Rooms and peers are filled in at the time of the call, since the running counters do not track
// them. Peers include sessions still in the handshake or closing.
ServerCounters RoomServer::Counters() const {
    ServerCounters counters = impl_->counters;
    counters.rooms = impl_->roomCount;
    counters.peers = impl_->sessions.size();
    return counters;
}

std::vector<RoomSummary> RoomServer::Rooms() const {
    std::vector<const Room*> rooms;
    for (const auto& [version, lobby] : impl_->lobbies) {
        for (const auto& room : lobby->rooms)
            rooms.push_back(room.get());
    }
    // Lobbies are walked by version name, so the rooms are sorted back into their order of
    // creation across the server.
    std::sort(rooms.begin(), rooms.end(), [](const Room* a, const Room* b) { return a->order < b->order; });
    std::vector<RoomSummary> out;
    for (const Room* room : rooms)
        out.push_back(impl_->Summary(*room));
    return out;
}

// The same room name can exist under several versions, so both are needed to identify a room.
std::optional<RoomSummary> RoomServer::FindRoom(std::string_view appVersion, std::string_view name) const {
    auto lobby = impl_->lobbies.find(appVersion);
    if (lobby == impl_->lobbies.end()) return std::nullopt;
    const Room* room = lobby->second->FindRoom(name);
    if (!room) return std::nullopt;
    return impl_->Summary(*room);
}

// The refusals over the whole life of the actor's session, earlier rooms and the lobby included,
// and not just the current abuse window. Gives 0 when the version, room or actor is unknown, so 0
// does not prove that the player exists.
std::uint64_t RoomServer::RefusalsOf(std::string_view appVersion, std::string_view roomName,
                                     std::int32_t actor) const {
    auto lobby = impl_->lobbies.find(appVersion);
    if (lobby == impl_->lobbies.end()) return 0;
    Room* room = lobby->second->FindRoom(roomName);
    if (!room) return 0;
    Actor* found = room->FindActor(actor);
    return found && found->session ? found->session->refusals : 0;
}

}  // namespace net
