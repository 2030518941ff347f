// The room server: lobbies and their room lists, creating, joining and leaving rooms, room
// passwords, the master client. Part of RoomServer::Impl (see RoomServerImpl.h).
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/net/protocol/Nickname.h"
#include "platform/net/server/RoomServerImpl.h"

namespace net {

using namespace net::server;

namespace {

// Disconnect code of a connection that gave too many wrong passwords.
constexpr std::uint32_t kCodeAbuseJoins = 3;

// Constant-time comparison, so that the time a refusal takes tells nothing about the password.
bool SameSecret(std::string_view a, std::string_view b) {
    // The length test has to seed the result, because the loop reads a missing byte as 0: without
    // it, "ab" and "ab" followed by a zero byte would compare as equal.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        // Differences are gathered with OR and the loop runs to the end of the longer string, so a
        // mismatch in the first byte takes as many rounds as one in the last.
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

}  // namespace

// Creates the lobby on first use, one per app version. Sessions and rooms keep plain pointers to
// it, so it lives behind a unique_ptr: its address stays the same when the container of lobbies
// changes.
Lobby& RoomServer::Impl::LobbyFor(const std::string& appVersion) {
    auto it = lobbies.find(appVersion);
    if (it == lobbies.end()) {
        auto lobby = std::make_unique<Lobby>();
        lobby->appVersion = appVersion;
        it = lobbies.emplace(appVersion, std::move(lobby)).first;
    }
    return *it->second;
}

// Null is accepted and ignored. After the call the pointer may dangle, so the caller must have
// finished with the lobby.
void RoomServer::Impl::DropLobbyIfUnused(Lobby* lobby) {
    if (!lobby || !lobby->rooms.empty() || !lobby->members.empty()) return;
    // Having no rooms and no members is not enough: a session that is in neither set may still
    // point here, and erasing the lobby would leave it a dangling pointer.
    for (const auto& [id, session] : sessions) {
        if (session->lobby == lobby) return;
    }
    lobbies.erase(lobby->appVersion);
}

// Rooms are listed in the order of lobby.rooms, to which CreateRoom appends. When more rooms are
// visible than the cap allows, those at the end are left out.
msg::RoomList RoomServer::Impl::ListOf(Lobby& lobby) const {
    msg::RoomList list;
    for (const auto& room : lobby.rooms) {
        // Hidden rooms are skipped before the cap is tested, so they use up no place in the list.
        // The JoinRoom handler does not look at this flag: a hidden room can still be entered by
        // name.
        if (!room->visible) continue;
        if (list.rooms.size() >= tunables::kMaxListedRooms) break;
        msg::RoomListing listing;
        listing.name = room->name;
        listing.playerCount = static_cast<std::uint16_t>(room->actors.size());
        listing.maxPlayers = room->maxPlayers;
        listing.open = room->open;
        Table listed;
        // A key without a matching property is left out rather than listed empty. The password key
        // gives the placeholder, and just when a password is set.
        for (const std::string& key : room->lobbyKeys) {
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

// Returns a pointer into the lobby's own buffer, or null when encoding fails; listFresh then stays
// false, so the next call tries again. Use the bytes before the lobby is encoded again or dropped.
const std::vector<std::uint8_t>* RoomServer::Impl::EncodedList(Lobby& lobby) {
    // Encoded once per change, whatever the number of connections that enter the lobby meanwhile.
    if (!lobby.listFresh) {
        if (!Encode(ListOf(lobby), lobby.listBytes)) return nullptr;
        lobby.listFresh = true;
    }
    return &lobby.listBytes;
}

void RoomServer::Impl::SendRoomList(Session& session) {
    if (!session.lobby) return;
    if (const std::vector<std::uint8_t>* bytes = EncodedList(*session.lobby))
        SendBytes(session, Channel::Reliable, *bytes);
}

void RoomServer::Impl::PushRoomLists(std::uint64_t now) {
    for (auto& [version, lobby] : lobbies) {
        // Changes within one interval are gathered into one push. With an interval of 1000 and a
        // push at 5000, changes at 5200 and 5700 go out together at the first call from 6000 on.
        if (!lobby->dirty || now - lobby->lastPushMs < config.roomListIntervalMs) continue;
        lobby->dirty = false;
        lobby->lastPushMs = now;
        // Clearing the flag with nobody listening loses nothing: a session that comes back from a
        // room gets the current list through SendRoomList.
        if (lobby->members.empty()) continue;
        const std::vector<std::uint8_t>* bytes = EncodedList(*lobby);
        if (!bytes) continue;
        for (Session* member : lobby->members)
            SendBytes(*member, Channel::Reliable, *bytes);
    }
}

// Needs session.lobby to be set. It does not take the session out of a room: LeaveCurrent has to
// run first, or the room would keep an actor whose session no longer knows it.
void RoomServer::Impl::EnterLobby(Session& session) {
    session.state = Session::State::Lobby;
    session.room = nullptr;
    session.actor = 0;
    session.lobby->members.insert(&session);
}

msg::PlayerInfo RoomServer::Impl::InfoOf(const Actor& actor) const {
    return msg::PlayerInfo{actor.number, actor.nickname, Value(actor.properties)};
}

// Works on a copy, so the placeholder does not enter the stored properties. Players learn that
// there is a password, not what it is.
Table RoomServer::Impl::VisibleProperties(const Room& room) const {
    Table properties = room.properties;
    if (room.HasPassword()) properties.Set(tunables::kPasswordKey, Value(tunables::kPasswordPlaceholder));
    return properties;
}

// Moves a session from its lobby into a room. Whether the room is open, has a free place and
// accepts the password is for the caller to check. The supply of view ids is tested here, before
// anything changes, so a refused session stays in the lobby as it was.
void RoomServer::Impl::JoinRoomAs(Session& session, Room& room, std::string nickname) {
    if (!CanGrantBlock(room)) {
        Send(session, msg::JoinFailed{ErrorCode::RoomFull, "the room has used all its view ids"});
        return;
    }
    session.lobby->members.erase(&session);
    Actor actor;
    // The counter just goes up, so the number of an actor that left is not given to a newcomer. In
    // room.master and session.actor, 0 stands for nobody.
    actor.number = room.nextActor++;
    // Every peer shows this name: it is cleaned here whatever the sender did.
    actor.nickname = CleanNickname(nickname);
    actor.session = &session;
    room.actors.push_back(std::move(actor));
    Actor& added = room.actors.back();
    const IdBlock& block = GrantBlock(room, added);
    session.state = Session::State::Room;
    session.room = &room;
    session.actor = added.number;
    // The first actor of a new room takes the role, early enough for the Joined message below to
    // name it as master.
    if (room.master == 0) {
        room.master = added.number;
        WatchMaster(room);
    }
    room.lobby->Changed();

    msg::Joined joined;
    joined.roomName = room.name;
    joined.actor = added.number;
    joined.master = room.master;
    joined.maxPlayers = room.maxPlayers;
    joined.open = room.open;
    joined.visible = room.visible;
    joined.properties = Value(VisibleProperties(room));
    joined.lobbyKeys = room.lobbyKeys;
    // The newcomer is already in the list, so it finds itself among the players.
    for (const Actor& actor : room.actors)
        joined.players.push_back(InfoOf(actor));
    joined.viewIdStart = block.start;
    joined.viewIdCount = tunables::kViewIdBlockSize;
    // The order matters: Joined goes out before Replay turns pacing on, so the client knows its
    // room and number before the room's contents arrive. The others are told last, and the
    // newcomer is left out because Joined has told it already.
    Send(session, joined);
    Replay(session, room);
    Broadcast(room, msg::PlayerJoined{InfoOf(added)}, added.number);
    Log(engine::LogLevel::Info,
        "join: " + Quote(added.nickname) + " is actor " + std::to_string(added.number) + " in " +
            Quote(room.name) + " (" + std::to_string(room.actors.size()) + "/" +
            std::to_string(room.maxPlayers) + ", session " + std::to_string(session.id) + ")");
}

// From the lobby this just ends the membership; from a room it takes the actor out and settles its
// views, requests and role. It does not set session.state, so the caller must choose the next one,
// as the LeaveRoom handler does with EnterLobby.
void RoomServer::Impl::LeaveCurrent(Session& session, LeaveReason reason) {
    if (session.state == Session::State::Lobby && session.lobby) session.lobby->members.erase(&session);
    if (session.state != Session::State::Room || !session.room) return;
    Room& room = *session.room;
    const std::int32_t leaver = session.actor;
    session.room = nullptr;
    session.actor = 0;
    // What its replay still had to send, and what waited behind it, was about this room.
    EndReplay(session);

    auto it = std::find_if(room.actors.begin(), room.actors.end(),
                           [&](const Actor& a) { return a.number == leaver; });
    if (it == room.actors.end()) return;
    // Copied because the erase destroys the actor while the log line still needs its name.
    const std::string nickname = it->nickname;
    room.actors.erase(it);
    room.lobby->Changed();
    Log(engine::LogLevel::Info, "leave: actor " + std::to_string(leaver) + " " + Quote(nickname) + " left " +
                                    Quote(room.name) + " (" +
                                    (reason == LeaveReason::Left           ? "left"
                                     : reason == LeaveReason::Disconnected ? "connection lost"
                                                                           : "removed") +
                                    ")");
    // RemoveRoom frees the room, so the reference dangles afterwards, and there is nobody left to
    // tell.
    if (room.actors.empty()) {
        RemoveRoom(room);
        return;
    }

    // The leaver's own creations go with it; views it held go back to their creator, or to
    // the master client for room views.
    std::vector<std::int32_t> gone;
    // The ids are gathered first because RemoveView erases from the map this loop walks. Scene
    // views and room-owned views outlive the actor.
    for (auto& [id, view] : room.views) {
        if (!view.scene && !view.roomOwned && view.creator == leaver) gone.push_back(id);
    }
    for (std::int32_t id : gone) {
        RemoveView(room, id);
        Broadcast(room, msg::Destroyed{id, 0});
    }
    for (auto& [id, view] : room.views) {
        if (view.owner != leaver) continue;
        // The creator is still here, since its own views would have gone with it. If 5 leaves
        // while owning a view made by 2, the owner becomes 2; for a room view it becomes 0, which
        // leaves control to the master.
        const std::int32_t back = (view.scene || view.roomOwned) ? 0 : view.creator;
        view.owner = back;
        Broadcast(room, msg::OwnershipChanged{id, back, leaver, 0});
    }
    std::vector<OwnershipRequest> orphaned;
    // This has to run before SetMaster. The leaver owns no view by now, so Controller can still
    // name it only through room.master: the requests a leaving master had to answer are taken out
    // here and refused below. The leaver's own requests are dropped without an answer.
    std::erase_if(room.ownershipRequests, [&](const OwnershipRequest& r) {
        if (r.requester == leaver) return true;
        if (Controller(room, r.viewId) == leaver) {
            orphaned.push_back(r);
            return true;
        }
        return false;
    });
    // Actors are appended when they join, so the front one has been in the room longest.
    if (room.master == leaver)
        SetMaster(room, room.actors.front().number, "actor " + std::to_string(leaver) + " left");
    for (const OwnershipRequest& r : orphaned)
        RefuseOwnership(room, r.viewId, r.requester);
    // Sent last: what happened to the leaver's views and role is announced before its departure.
    Broadcast(room, msg::PlayerLeft{leaver, reason});
}

// Destroys the room, so the caller's reference is dangling on return. The lobby stays, even if
// this was its last room; dropping it is left to DropLobbyIfUnused.
void RoomServer::Impl::RemoveRoom(Room& room) {
    Lobby& lobby = *room.lobby;
    // Refusals counted since the last log line would be lost with the room, so they are written
    // out now.
    if (room.failedJoinsUnlogged)
        Log(engine::LogLevel::Warning, "room " + Quote(room.name) + ": " +
                                           std::to_string(room.failedJoinsUnlogged) +
                                           " more joins refused for a wrong password");
    Log(engine::LogLevel::Info, "room " + Quote(room.name) + " closed (empty)");
    // The address is empty when CreateRoom did not count the room against one, and then nothing is
    // subtracted. The count goes down before DropAddressIfUnused looks at the record.
    if (!room.creatorAddress.empty()) {
        if (auto record = addresses.find(room.creatorAddress); record != addresses.end())
            --record->second.rooms;
        DropAddressIfUnused(room.creatorAddress);
    }
    lobby.Changed();
    // streamRooms holds raw pointers, so this one has to go before the next statement frees the
    // room.
    if (room.streamsQueued) std::erase(streamRooms, &room);
    std::erase_if(lobby.rooms, [&](const std::unique_ptr<Room>& r) { return r.get() == &room; });
    --roomCount;
}

void RoomServer::Impl::Handle(Session& session, msg::RoomListRequest& m) {
    if (InLobby(session, m.kKind)) SendRoomList(session);
}

// The refusals all come before the room is made, so a refused request leaves no room and no count
// behind. The creator then enters through JoinRoomAs and is not asked for the password it has just
// set.
void RoomServer::Impl::Handle(Session& session, msg::CreateRoom& m) {
    if (!InLobby(session, m.kKind)) return;
    Lobby& lobby = *session.lobby;
    if (!m.properties.IsNull() && !m.properties.TryGet<Table>()) {
        Send(session, msg::JoinFailed{ErrorCode::Malformed, "room properties must be a table"});
        return;
    }
    if (roomCount >= config.maxRooms) {
        Send(session, msg::JoinFailed{ErrorCode::ServerFull, "the server holds its maximum of rooms"});
        Log(engine::LogLevel::Warning, "refused a room from " + Who(session) + ": the server is full");
        return;
    }
    // Null means that the per-address limit does not apply to this session; the new room is then
    // not counted either.
    AddressRecord* address = session.unlimited ? nullptr : &AddressOf(session.address);
    if (address && address->rooms >= config.maxRoomsPerAddress) {
        Send(session,
             msg::JoinFailed{ErrorCode::ServerFull, "your address has created its maximum of rooms"});
        Log(engine::LogLevel::Warning, "refused a room from " + Who(session) + ": its address " +
                                           Quote(session.address) + " holds its maximum of rooms");
        return;
    }
    std::string name = m.name;
    // Every peer shows room names, and the log writes them: plain text only.
    if (CleanText(name, tunables::kMaxRoomNameBytes) != name) {
        // Refused rather than corrected, so the creator does not end up in a room with another
        // name than the one it asked for.
        Send(session, msg::JoinFailed{ErrorCode::Malformed,
                                      "a room name must be plain text: no control or formatting characters, "
                                      "markup or surrounding spaces"});
        return;
    }
    if (name.empty()) {
        // Steps over names that are already taken: if the counter is at 7 and a player has made
        // "Room-7", the new room becomes "Room-8".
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
    // The burst is two seconds' worth of the rate: with 5 failures per second allowed, 10 can come
    // at once.
    room->failedJoins =
        TokenBucket(config.failedJoinsPerSecondPerRoom, 2 * config.failedJoinsPerSecondPerRoom, Now());
    room->fanOutMessages =
        TokenBucket(config.roomFanOutMessagesPerSecond, config.roomFanOutMessageBurst, Now());
    room->fanOutBytes = TokenBucket(config.roomFanOutBytesPerSecond, config.roomFanOutByteBurst, Now());
    if (address) {
        room->creatorAddress = session.address;
        ++address->rooms;
    }
    // Zero asks for the server's limit and a larger wish is cut down to it: with a limit of 20,
    // both 0 and 50 give 20, while 8 stays 8.
    const std::uint32_t maxPlayers = m.maxPlayers == 0
                                         ? config.maxPlayersPerRoom
                                         : std::min<std::uint32_t>(m.maxPlayers, config.maxPlayersPerRoom);
    room->maxPlayers = static_cast<std::uint16_t>(maxPlayers);
    room->open = m.open;
    room->visible = m.visible;
    room->password = m.password;
    if (const Table* properties = m.properties.TryGet<Table>()) room->properties = *properties;
    // The password is its own field: a "pass" property would list it for everybody.
    room->properties.Remove(tunables::kPasswordKey);
    // A repeated key keeps its first place and is stored once, so ListOf handles it once.
    for (const std::string& key : m.lobbyKeys) {
        if (std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), key) == room->lobbyKeys.end())
            room->lobbyKeys.push_back(key);
    }
    // Taken before the move. The room itself stays where it is on the heap, so the reference holds
    // after the pointer has gone into the list.
    Room& created = *room;
    lobby.rooms.push_back(std::move(room));
    ++roomCount;
    lobby.Changed();
    Log(engine::LogLevel::Info, "room " + Quote(created.name) + " created by " + Who(session) + " for " +
                                    std::to_string(created.maxPlayers) + " players" +
                                    (created.HasPassword() ? ", with a password" : ""));
    JoinRoomAs(session, created, m.nickname);
}

// The password comes last, so a try at a closed or full room is refused without using up a guess.
void RoomServer::Impl::Handle(Session& session, msg::JoinRoom& m) {
    if (!InLobby(session, m.kKind)) return;
    Room* room = session.lobby->FindRoom(m.name);
    auto fail = [&](ErrorCode code, const std::string& text) {
        Send(session, msg::JoinFailed{code, text});
        // Debug only: a client may try names as fast as its rate allows.
        Log(engine::LogLevel::Debug,
            "join of " + Quote(m.name) + " by " + Who(session) + " refused: " + text);
    };
    if (!room) return fail(ErrorCode::RoomNotFound, "no room named " + Quote(m.name));
    if (!room->open) return fail(ErrorCode::RoomClosed, "the room is closed");
    if (room->actors.size() >= room->maxPlayers) return fail(ErrorCode::RoomFull, "the room is full");
    if (room->HasPassword() && !CheckPassword(session, *room, m.password)) return;
    JoinRoomAs(session, *room, m.nickname);
}

// True lets the join go on. On false the client has had its answer and the session may already be
// closing, so the caller must stop there.
bool RoomServer::Impl::CheckPassword(Session& session, Room& room, const std::string& password) {
    const std::uint64_t now = Now();
    AddressRecord* address = session.unlimited ? nullptr : &AddressOf(session.address);
    // Guessing is slowed down per connection, per address and per room: a try over any of them is
    // answered without comparing. Only the wrong guesses use the buckets up.
    if (address) address->lastUsedMs = now;
    const bool sessionOk = now >= session.nextJoinTryMs;
    // Both buckets are tried whatever the other tests gave, and what was taken is given back on
    // refusal. If the address has a token and the room has none, the address gets its token back.
    const bool addressOk = !address || address->failedJoins.Take(1, now);
    const bool roomOk = room.failedJoins.Take(1, now);
    // A right password gets this answer too, so the reply does not reveal whether the guess was
    // good.
    if (!sessionOk || !addressOk || !roomOk) {
        if (address && addressOk) address->failedJoins.Give(1);
        if (roomOk) room.failedJoins.Give(1);
        ++counters.throttledJoins;
        Send(session, msg::JoinFailed{ErrorCode::RateLimited, "too many wrong passwords; wait a moment"});
        // Trying again and again before the wait is over counts as abuse.
        if (!sessionOk)
            Refuse(session, Refusal::RateLimited, ErrorCode::RateLimited, "a join within the password wait");
        return false;
    }
    if (SameSecret(room.password, password)) {
        // The guess was right: give back what it took.
        if (address) address->failedJoins.Give(1);
        room.failedJoins.Give(1);
        return true;
    }
    ++counters.wrongPasswords;
    // Counted over all the rooms this session tries, and not lowered by a right guess. With
    // freeFailedJoins at 3, the first two wrong guesses bring no wait; the third and each later
    // one start a new one.
    ++session.failedJoins;
    if (session.failedJoins >= config.freeFailedJoins)
        session.nextJoinTryMs = now + config.failedJoinIntervalMs;
    Send(session, msg::JoinFailed{ErrorCode::WrongPassword, "wrong password"});
    // One line per room per abuse window; the rest are counted into the next line.
    if (now - room.failedJoinWindowMs >= config.abuseWindowMs) {
        // With a window of 10000, a guess logged at 50000 and two more by 55000, a wrong guess at
        // 61000 writes a line that mentions the 2 and starts the next window.
        Log(engine::LogLevel::Info,
            "join of " + Quote(room.name) + " by " + Who(session) + " refused: wrong password" +
                (room.failedJoinsUnlogged
                     ? " (and " + std::to_string(room.failedJoinsUnlogged) + " more since the last line)"
                     : std::string()));
        room.failedJoinWindowMs = now;
        room.failedJoinsUnlogged = 0;
    } else {
        ++room.failedJoinsUnlogged;
    }
    // The state test keeps a session that is already closing from being counted and closed again.
    if (session.failedJoins >= config.maxFailedJoinsPerSession && session.state != Session::State::Closing) {
        ++counters.kicked;
        Log(engine::LogLevel::Warning, "disconnecting " + Who(session) + " from " + Quote(session.address) +
                                           ": " + std::to_string(session.failedJoins) + " wrong passwords");
        SendError(session, ErrorCode::NotAllowed, "too many wrong passwords");
        Close(session, LeaveReason::Removed, kCodeAbuseJoins);
    }
    return false;
}

// Takes the first room that fits in list order, so earlier rooms fill up first. Rooms with a
// password are passed over, as none is checked here.
void RoomServer::Impl::Handle(Session& session, msg::JoinRandomRoom& m) {
    if (!InLobby(session, m.kKind)) return;
    for (auto& room : session.lobby->rooms) {
        if (room->open && room->visible && !room->HasPassword() && room->actors.size() < room->maxPlayers) {
            JoinRoomAs(session, *room, m.nickname);
            return;
        }
    }
    Send(session, msg::JoinFailed{ErrorCode::NoRoomAvailable, "no open room has space"});
}

void RoomServer::Impl::Handle(Session& session, msg::LeaveRoom& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    LeaveCurrent(session, LeaveReason::Left);
    // LeaveCurrent must come first: it needs the session's room and actor, which EnterLobby
    // clears.
    EnterLobby(session);
    Send(session, msg::Left{});
    SendRoomList(session);
    DropLobbyIfUnused(session.lobby);
}

void RoomServer::Impl::Handle(Session& session, msg::SetMasterClient& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    if (!op.room->FindActor(m.actor)) {
        Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
               "master client for actor " + std::to_string(m.actor) + ", who is not in the room");
        return;
    }
    // Naming the present master again is no offence and uses up no claim.
    if (op.room->master == m.actor) return;
    const bool isMaster = op.room->master == op.actor->number;
    const bool forItself = m.actor == op.actor->number;
    // The master hands the role to anyone; another player may only take it for itself, and not
    // again within the claim interval.
    if (!isMaster && !forItself) {
        Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
               "master client for actor " + std::to_string(m.actor) + " from a player that is not master");
        return;
    }
    const std::uint64_t now = Now();
    if (!isMaster) {
        // masterClaimsPaidMs is the time up to which claims are paid; each one moves it an
        // interval further, and it may run ahead of now by the burst less one. With a burst of 3
        // and an interval of 1000, three claims at 10000 pass and bring it to 13000; a fourth has
        // to wait until 11000.
        const std::uint64_t paid = std::max(op.actor->masterClaimsPaidMs, now);
        // A burst of 0 counts as 1, since the unsigned subtraction would otherwise wrap to a huge
        // allowance. The cast makes the product 64 bits wide.
        const std::uint64_t allowance =
            static_cast<std::uint64_t>(std::max(config.masterClaimBurst, 1u) - 1) *
            config.masterClaimIntervalMs;
        if (paid - now > allowance) {
            Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
                   "master client taken too often (once per " + std::to_string(config.masterClaimIntervalMs) +
                       " ms)");
            return;
        }
        op.actor->masterClaimsPaidMs = paid + config.masterClaimIntervalMs;
    }
    SetMaster(*op.room, m.actor, "asked by actor " + std::to_string(op.actor->number));
}

void RoomServer::Impl::SetMaster(Room& room, std::int32_t number, const std::string& why) {
    const std::int32_t previous = room.master;
    room.master = number;
    // A master that has left is no longer found, so the mark is set just for one that stays in the
    // room and hands over the role.
    if (room.FindActor(previous)) MarkLostControl(room, previous);
    Broadcast(room, msg::MasterChanged{number, previous});
    WatchMaster(room);
    Log(engine::LogLevel::Info, "master: actor " + std::to_string(number) + " is master client of " +
                                    Quote(room.name) + " (" + why + ")");
}

}  // namespace net
