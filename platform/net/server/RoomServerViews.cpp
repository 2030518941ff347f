// The room server: view id blocks, creations and destructions, scene views, owners and ownership
// requests, the late-join replay and the purge of a view's buffered calls. Part of
// RoomServer::Impl (see RoomServerImpl.h).
#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/net/server/RoomServerImpl.h"

namespace net {

using namespace net::server;
using msg::OwnershipPolicy;

namespace {

// Scene views have the ids from 1 up to the limit; 0 and negative numbers are not among them.
bool IsSceneViewId(std::int32_t id) {
    return id >= 1 && id <= tunables::kMaxSceneViewId;
}

// The policy comes from a client's message and may hold a number that no enumerator has. Request
// is taken as the highest: a policy numbered after it would be refused until this test is changed.
bool ValidPolicy(OwnershipPolicy policy) {
    return static_cast<std::uint8_t>(policy) <= static_cast<std::uint8_t>(OwnershipPolicy::Request);
}

}  // namespace

// Call CanGrantBlock first, or the sum may overflow. Blocks lie end to end and are not handed out
// twice: with a size of 100, a block at 1000 moves the next start to 1100. Use the returned
// reference before the actor is granted another block.
IdBlock& RoomServer::Impl::GrantBlock(Room& room, Actor& actor) {
    IdBlock block;
    block.start = room.nextBlockStart;
    room.nextBlockStart += tunables::kViewIdBlockSize;
    actor.blocks.push_back(block);
    return actor.blocks.back();
}

// The size is subtracted from the maximum instead of added to the start, so the test itself cannot
// overflow. It also guarantees that start plus size fits for each granted block, which the range
// test in Instantiate relies on.
bool RoomServer::Impl::CanGrantBlock(const Room& room) const {
    return room.nextBlockStart <= std::numeric_limits<std::int32_t>::max() - tunables::kViewIdBlockSize;
}

// Lists what a newcomer must be told about the room and starts sending it. The items hold keys,
// not messages or pointers: views and calls may vanish while the list waits, and ReplayStep looks
// each one up when its turn comes.
void RoomServer::Impl::Replay(Session& session, Room& room) {
    using Kind = ReplayItem::Kind;
    EndReplay(session);
    std::vector<ReplayItem>& items = session.replay;
    std::vector<const View*> created;
    for (const auto& [id, view] : room.views) {
        if (!view.scene) created.push_back(&view);
    }
    // The map is not keyed by creation order, so the views are sorted by the number Instantiate
    // gave them.
    std::sort(created.begin(), created.end(),
              [](const View* a, const View* b) { return a->order < b->order; });
    items.reserve(created.size() + room.destroyedSceneViews.size() + room.buffered.size());
    for (const View* view : created)
        items.push_back({Kind::Created, static_cast<std::uint64_t>(view->id)});
    for (std::int32_t id : room.destroyedSceneViews)
        items.push_back({Kind::DestroyedScene, static_cast<std::uint64_t>(id)});
    // The newcomer is told of a scene view only where it differs from the start: when it was
    // destroyed, or when it has an owner.
    for (const auto& [id, view] : room.views) {
        if (view.scene && view.owner != 0) items.push_back({Kind::OwnedScene, static_cast<std::uint64_t>(id)});
    }
    // Calls come after the views, so the view a call is meant for has been announced before it.
    for (const auto& [seq, call] : room.buffered)
        items.push_back({Kind::BufferedCall, seq});
    // With nothing to send, pacing stays off and no replay has to be ended later.
    if (items.empty()) return;
    session.replayNext = 0;
    session.pacing = true;
    // Registered before the first round, because PaceReplay may finish the replay at once and
    // EndReplay then takes the session off this list.
    replaying.push_back(&session);
    PaceReplay(session);
}

// Fills bytes with the message for one item. False means there is nothing to send, because the
// thing has gone since the join or could not be encoded; PaceReplay then moves on to the next
// item.
bool RoomServer::Impl::ReplayStep(Room& room, const ReplayItem& item, std::vector<std::uint8_t>& bytes) {
    using Kind = ReplayItem::Kind;
    const auto id = static_cast<std::int32_t>(item.key);
    switch (item.kind) {
        case Kind::Created: {
            // As the view is now: an owner change since the join also waits behind the replay.
            auto it = room.views.find(id);
            if (it == room.views.end() || it->second.scene) return false;
            const View& view = it->second;
            return Encode(msg::Instantiated{view.id, view.creator, view.owner, view.templateName, view.roomOwned,
                                            view.policy, view.position, view.rotation, view.data},
                          bytes);
        }
        case Kind::DestroyedScene:
            return room.destroyedSceneViews.count(id) != 0 && Encode(msg::Destroyed{id, 0}, bytes);
        case Kind::OwnedScene: {
            auto it = room.views.find(id);
            // If the owner has gone back to 0 in the meantime, the newcomer's starting picture is
            // right again and needs no message.
            if (it == room.views.end() || !it->second.scene || it->second.owner == 0) return false;
            return Encode(msg::OwnershipChanged{id, it->second.owner, 0, 0}, bytes);
        }
        case Kind::BufferedCall: {
            auto it = room.buffered.find(item.key);
            if (it == room.buffered.end()) return false;
            bytes = it->second.relay;
            return true;
        }
    }
    return false;
}

// Sends as much as the window allows and returns; later calls carry on from replayNext. Replay
// items go first, then the messages held back meanwhile, so the client sees the room's past before
// what followed it.
void RoomServer::Impl::PaceReplay(Session& session) {
    if (!session.pacing || session.state == Session::State::Closing || !session.room) return;
    Room& room = *session.room;
    if (session.held.Empty() && session.replayNext == session.replay.size()) return EndReplay(session);
    // What the joiner has not acknowledged yet, and what was queued for it since.
    std::size_t queued = host->QueuedBytes(session.peer);
    std::vector<std::uint8_t>& bytes = sendBytes;
    auto put = [&](std::span<const std::uint8_t> message) {
        if (!host->Send(session.peer, Channel::Reliable, message)) return;
        ++counters.messagesOut;
        counters.bytesOut += message.size();
        counters.sent.Add(message);
        queued += message.size();
    };
    // The window is tested before each message, so the last one may go past it: with a window of
    // 64000 and 63900 queued, a message of 500 is still sent and brings the total to 64400.
    while (queued < config.sendWindowBytes && session.replayNext < session.replay.size()) {
        const ReplayItem& item = session.replay[session.replayNext++];
        if (ReplayStep(room, item, bytes)) put(bytes);
    }
    // Held messages wait until the whole replay is out: one of them may concern a view whose
    // creation is still in the list.
    while (queued < config.sendWindowBytes && !session.held.Empty() &&
           session.replayNext == session.replay.size()) {
        put(session.held.Front());
        // The size must be read before Pop removes the message.
        session.heldBytes -= session.held.Front().size();
        session.held.Pop();
    }
    // Ended in the same round, so pacing does not stay on until the next call.
    if (session.replayNext == session.replay.size() && session.held.Empty()) EndReplay(session);
}

// A session whose replay ended earlier in the walk is passed over by the pacing test in
// PaceReplay.
void RoomServer::Impl::PaceReplays() {
    // PaceReplay may end replays (and so shorten the list): walk a copy.
    std::vector<Session*> under = replaying;
    for (Session* session : under)
        PaceReplay(*session);
}

// Keeps a message for a client whose replay is still under way. One that would exceed the limit is
// not kept: with a limit of 1000 and 900 held, a message of 200 is dropped and the disconnection
// is scheduled. heldOver makes sure that this timer is set once.
void RoomServer::Impl::Hold(Session& session, std::span<const std::uint8_t> bytes) {
    if (session.heldBytes + bytes.size() > config.maxHeldBytesPerClient) {
        // It does not take its replay while the room goes on: disconnected at the next timers
        // (not here, in the middle of a broadcast to its room).
        if (!session.heldOver) {
            session.heldOver = true;
            timers.push(Timer{Now(), session.peer, TimerKind::Held});
        }
        return;
    }
    session.held.Push(bytes);
    session.heldBytes += bytes.size();
}

// Throws away what is still unsent, so it suits a finished replay, a departure or a fresh start.
// PaceReplay calls it when both queues are empty. Without a running replay it does nothing, so
// callers need not test for one.
void RoomServer::Impl::EndReplay(Session& session) {
    if (!session.pacing) return;
    session.pacing = false;
    session.replay = {};
    session.replayNext = 0;
    session.held.Clear();
    session.heldBytes = 0;
    std::erase(replaying, &session);
}

void RoomServer::Impl::PurgeBuffered(Room& room, std::int32_t viewId) {
    for (auto it = room.buffered.begin(); it != room.buffered.end();) {
        if (it->second.viewId != viewId) {
            ++it;
            continue;
        }
        // The sender may have left while its calls stayed buffered for others; then there is no
        // counter to lower.
        if (Actor* sender = room.FindActor(it->second.sender); sender && sender->bufferedCalls > 0)
            --sender->bufferedCalls;
        it = room.buffered.erase(it);
    }
}

// Removes the view with its buffered calls and pending requests. It tells nobody: the broadcast is
// left to the callers.
void RoomServer::Impl::RemoveView(Room& room, std::int32_t viewId) {
    PurgeBuffered(room, viewId);
    // Takes back what Instantiate charged, so it must run before the record is erased. Scene views
    // were not charged. The creator may be gone, as when LeaveCurrent removes a leaver's views;
    // then just the room's total goes down.
    if (auto it = room.views.find(viewId); it != room.views.end() && !it->second.scene) {
        room.creationBytes -= it->second.creationBytes;
        if (Actor* creator = room.FindActor(it->second.creator)) {
            --creator->views;
            creator->creationBytes -= it->second.creationBytes;
        }
    }
    room.views.erase(viewId);
    std::erase_if(room.ownershipRequests, [&](const OwnershipRequest& r) { return r.viewId == viewId; });
}

// True does not mean that there is a record: a scene view exists from the start and has one only
// after SceneRecord made it. Callers must be ready for a null record with a scene id.
bool RoomServer::Impl::ViewExists(Room& room, std::int32_t id, View** record) {
    auto it = room.views.find(id);
    *record = it == room.views.end() ? nullptr : &it->second;
    if (IsSceneViewId(id)) return room.destroyedSceneViews.count(id) == 0;
    return *record != nullptr;
}

// The player who decides about a view: its owner if that one is in the room, otherwise the master.
// With owner 0 and master 3, the answer is 3.
std::int32_t RoomServer::Impl::Controller(Room& room, std::int32_t id) {
    auto it = room.views.find(id);
    if (it != room.views.end() && it->second.owner != 0 && room.FindActor(it->second.owner))
        return it->second.owner;
    return room.master;
}

// The record's own policy comes first, then the one the master declared for the scene view. An
// undeclared scene view counts as Fixed, so its ownership cannot be moved.
OwnershipPolicy RoomServer::Impl::PolicyOf(const Room& room, const View* view, std::int32_t id) const {
    if (view) return view->policy;
    auto it = room.scenePolicies.find(id);
    return it == room.scenePolicies.end() ? OwnershipPolicy::Fixed : it->second;
}

// Makes the record of a scene view when it is first needed. Only for scene ids: an entry made here
// is marked as scene, and RemoveView takes no charges back for it.
View& RoomServer::Impl::SceneRecord(Room& room, std::int32_t id) {
    auto [it, inserted] = room.views.try_emplace(id);
    if (inserted) {
        it->second.id = id;
        it->second.scene = true;
        // Null is passed on purpose: the new record has no policy yet, so the declared one must be
        // looked up.
        it->second.policy = PolicyOf(room, nullptr, id);
    }
    return it->second;
}

void RoomServer::Impl::MarkLostControl(Room& room, std::int32_t number) {
    // At least 1, so that a clock reading of 0 cannot leave the field at zero.
    if (Actor* former = room.FindActor(number)) former->lostControlAt = std::max<std::uint64_t>(Now(), 1);
}

// Changes the owner and announces it to the room. Permission is the caller's matter. view may be
// null for a scene view without a record, which is then created.
void RoomServer::Impl::SetOwner(Room& room, std::int32_t id, View* view, std::int32_t owner,
                                std::int32_t by) {
    // A player who is not in the room cannot own anything; the view then goes to owner 0 and so to
    // the master.
    if (owner != 0 && !room.FindActor(owner)) owner = 0;
    View& record = view ? *view : SceneRecord(room, id);
    const std::int32_t previous = record.owner;
    if (previous == owner) {
        // Nothing changes, but a sender that set its owner locally must hear the real one.
        if (Actor* sender = room.FindActor(by); sender && sender->session)
            Send(*sender->session, msg::OwnershipChanged{id, owner, previous, by});
        return;
    }
    // Control is compared, not ownership. If master 3 becomes the owner of a view that had owner
    // 0, it controlled the view before and after, so nobody is marked as having lost it.
    const std::int32_t before = Controller(room, id);
    record.owner = owner;
    if (Controller(room, id) != before) MarkLostControl(room, before);
    // The new owner's own request is fulfilled. Requests from others stay pending, and the new
    // controller may answer them.
    std::erase_if(room.ownershipRequests,
                  [&](const OwnershipRequest& r) { return r.viewId == id && r.requester == owner; });
    Broadcast(room, msg::OwnershipChanged{id, owner, previous, by});
}

// The message carries the present owner, so a client that had already changed it locally can
// correct itself. A scene view without a record has owner 0. A requester who has left gets
// nothing.
void RoomServer::Impl::RefuseOwnership(Room& room, std::int32_t id, std::int32_t requester) {
    Actor* actor = room.FindActor(requester);
    if (actor && actor->session) {
        auto it = room.views.find(id);
        Send(*actor->session, msg::OwnershipRefused{id, it == room.views.end() ? 0 : it->second.owner});
    }
}

void RoomServer::Impl::ExpireOwnershipRequests(std::uint64_t now) {
    for (auto& [version, lobby] : lobbies) {
        for (auto& room : lobby->rooms) {
            // Expired requests are collected first and refused once the list is in order again. A
            // request made at 1000 with a timeout of 5000 is kept at 5999 and expires at 6000.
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

void RoomServer::Impl::Handle(Session& session, msg::ViewIdBlockRequest& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    // A new block only once half of the newest one is used, so that asking cannot drain the
    // room's ids.
    if (!op.actor->blocks.empty() && op.actor->blocks.back().usedCount < tunables::kViewIdBlockSize / 2) {
        Refuse(session, Refusal::BadViewId, ErrorCode::NotAllowed,
               "a view id block while the last is unused");
        return;
    }
    if (!CanGrantBlock(*op.room)) {
        Refuse(session, Refusal::TooManyViews, ErrorCode::NotAllowed,
               "a view id block (the room has none left)");
        return;
    }
    const IdBlock& block = GrantBlock(*op.room, *op.actor);
    Send(session, msg::ViewIdBlock{block.start, tunables::kViewIdBlockSize});
}

// The checks all come before the first change, so a refused creation leaves its id unused and the
// counts as they were.
void RoomServer::Impl::Handle(Session& session, msg::Instantiate& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    const std::string what =
        "a creation of " + Quote(m.templateName) + " as view " + std::to_string(m.viewId);
    // An empty set of templates in the configuration means that any non-empty name is accepted.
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
    // Only the sender's own blocks are searched, so an id granted to another player is refused. In
    // a block that starts at 1000, id 1042 is slot 42.
    for (IdBlock& b : op.actor->blocks) {
        if (m.viewId >= b.start && m.viewId < b.start + tunables::kViewIdBlockSize) block = &b;
    }
    const std::size_t slot = block ? static_cast<std::size_t>(m.viewId - block->start) : 0;
    if (!block || block->used.test(slot)) {
        Refuse(session, Refusal::BadViewId, ErrorCode::NotAllowed, what);
        return;
    }
    // The room's count includes the records made for scene views, as they are kept in the same
    // map.
    if (op.room->views.size() >= config.maxViewsPerRoom || op.actor->views >= config.maxViewsPerActor) {
        Refuse(session, Refusal::TooManyViews, ErrorCode::NotAllowed, what);
        return;
    }
    // What the room keeps for late joiners is bounded per player, so one player cannot fill it.
    const std::size_t bytes = handlingBytes;
    if (op.actor->creationBytes + bytes > config.maxCreationBytesPerActor ||
        op.room->creationBytes + bytes > config.maxCreationBytesPerRoom) {
        Refuse(session, Refusal::TooLarge, ErrorCode::TooLarge, what + " over the creation data limit");
        return;
    }
    // Tried last, so a creation refused by the tests above is not charged for its sending. The
    // sender is in the room, so the subtraction cannot wrap.
    if (!ChargeFanOut(session, op.room, op.room->actors.size() - 1, bytes)) return;
    // RemoveView does not clear this bit, so an id is good for one creation even after its view is
    // destroyed.
    block->used.set(slot);
    ++block->usedCount;
    View view;
    view.id = m.viewId;
    view.creator = op.actor->number;
    // Owner 0 makes Controller answer with the master, whoever holds that role at the time.
    view.owner = m.roomOwned ? 0 : op.actor->number;
    view.roomOwned = m.roomOwned;
    view.policy = m.policy;
    view.order = op.room->nextViewOrder++;
    view.templateName = m.templateName;
    view.position = m.position;
    view.rotation = m.rotation;
    view.data = m.data;
    // The same number is added to the actor and the room, so that RemoveView can subtract exactly
    // what was charged.
    view.creationBytes = static_cast<std::uint32_t>(bytes);
    ++op.actor->views;
    op.actor->creationBytes += bytes;
    op.room->creationBytes += bytes;
    op.room->views.emplace(view.id, std::move(view));
    // Read back from the map because the local view has been moved from.
    const View& kept = op.room->views.at(m.viewId);
    Broadcast(*op.room,
              msg::Instantiated{kept.id, kept.creator, kept.owner, kept.templateName, kept.roomOwned,
                                kept.policy, kept.position, kept.rotation, kept.data},
              op.actor->number);
}

void RoomServer::Impl::Handle(Session& session, msg::Destroy& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op, m.viewId)) return;
    const bool scene = IsSceneViewId(m.viewId);
    // The scene test must stand first: op.view may be null for a scene view without a record.
    const bool roomView = scene || op.view->roomOwned;
    const bool allowed = op.controls || (roomView && op.room->master == op.actor->number);
    if (!allowed) {
        Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
               "a destruction of view " + std::to_string(m.viewId));
        return;
    }
    RemoveView(*op.room, m.viewId);
    // Remembered for good, because a scene view exists unless it is in this set: ViewExists reads
    // it, and Replay tells later joiners.
    if (scene) op.room->destroyedSceneViews.insert(m.viewId);
    Broadcast(*op.room, msg::Destroyed{m.viewId, op.actor->number}, op.actor->number);
}

void RoomServer::Impl::Handle(Session& session, msg::RegisterSceneViews& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    // Every peer declares its map's views when it loads it; the master's declaration counts.
    if (op.room->master != op.actor->number) return;
    // The whole list is checked before any of it is stored, so one bad entry leaves the room's
    // policies unchanged.
    for (const msg::SceneViewDecl& decl : m.views) {
        if (!IsSceneViewId(decl.viewId) || !ValidPolicy(decl.policy)) {
            Refuse(session, Refusal::Malformed, ErrorCode::Malformed,
                   "a scene view declaration of id " + std::to_string(decl.viewId));
            return;
        }
    }
    for (const msg::SceneViewDecl& decl : m.views) {
        // The first declaration of an id stands. When a later master loads the map and declares it
        // again, nothing changes.
        if (op.room->scenePolicies.emplace(decl.viewId, decl.policy).second) {
            auto it = op.room->views.find(decl.viewId);
            // A record made before the declaration took Fixed as its policy and is brought up to
            // date here.
            if (it != op.room->views.end()) it->second.policy = decl.policy;
        }
    }
}

// With Takeover any player may move the view, with Request just the one who controls it, and with
// Fixed nobody.
void RoomServer::Impl::Handle(Session& session, msg::TransferOwnership& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op, m.viewId)) return;
    const OwnershipPolicy policy = PolicyOf(*op.room, op.view, m.viewId);
    const bool allowed =
        policy == OwnershipPolicy::Takeover || (policy == OwnershipPolicy::Request && op.controls);
    if (!allowed) {
        // The sender may have set the owner locally: tell it the real one before counting (a
        // refusal may end its session, and with it the room).
        RefuseOwnership(*op.room, m.viewId, op.actor->number);
        Refuse(session, Refusal::PolicyForbids, ErrorCode::NotAllowed,
               "an ownership transfer of view " + std::to_string(m.viewId));
        return;
    }
    SetOwner(*op.room, m.viewId, op.view, m.actor, op.actor->number);
}

// Depending on the policy, the request is refused, granted at once, or left pending for the
// controller to answer.
void RoomServer::Impl::Handle(Session& session, msg::RequestOwnership& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op, m.viewId)) {
        // Even when Check turns a stale request down, the requester is told the real owner.
        if (op.stale) RefuseOwnership(*op.room, m.viewId, op.actor->number);
        return;
    }
    switch (PolicyOf(*op.room, op.view, m.viewId)) {
        case OwnershipPolicy::Fixed:
            RefuseOwnership(*op.room, m.viewId, op.actor->number);
            Refuse(session, Refusal::PolicyForbids, ErrorCode::NotAllowed,
                   "an ownership request for the fixed view " + std::to_string(m.viewId));
            return;
        case OwnershipPolicy::Takeover:
            SetOwner(*op.room, m.viewId, op.view, op.actor->number, op.actor->number);
            return;
        case OwnershipPolicy::Request:
            break;
    }
    // Whoever controls the view need not ask itself: a master that requests a view with owner 0
    // becomes its owner directly.
    if (op.controls) {
        SetOwner(*op.room, m.viewId, op.view, op.actor->number, op.actor->number);
        return;
    }
    const std::int32_t controller = Controller(*op.room, m.viewId);
    const std::uint64_t deadline = Now() + config.ownershipRequestTimeoutMs;
    auto pending = std::find_if(
        op.room->ownershipRequests.begin(), op.room->ownershipRequests.end(),
        [&](const OwnershipRequest& r) { return r.viewId == m.viewId && r.requester == op.actor->number; });
    if (pending != op.room->ownershipRequests.end()) {
        // Asking again renews the deadline instead of adding an entry, so a player has one pending
        // request per view. The controller is notified again all the same.
        pending->deadlineMs = deadline;
    } else {
        op.room->ownershipRequests.push_back({m.viewId, op.actor->number, deadline});
    }
    // If the controller does not answer, ExpireOwnershipRequests refuses the request at its
    // deadline.
    Actor* owner = op.room->FindActor(controller);
    if (owner && owner->session) Send(*owner->session, msg::OwnershipRequested{m.viewId, op.actor->number});
}

void RoomServer::Impl::Handle(Session& session, msg::AnswerOwnership& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    auto pending = std::find_if(
        op.room->ownershipRequests.begin(), op.room->ownershipRequests.end(),
        [&](const OwnershipRequest& r) { return r.viewId == m.viewId && r.requester == m.requester; });
    if (pending == op.room->ownershipRequests.end()) {
        // Nothing to answer: the request expired, the requester left, or there never was one.
        Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
               "an ownership answer for view " + std::to_string(m.viewId) + " without a pending request");
        return;
    }
    // Control may have moved since the request was made; the player who has it now must answer,
    // not the one who was asked.
    if (Controller(*op.room, m.viewId) != op.actor->number) {
        Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
               "an ownership answer for view " + std::to_string(m.viewId) + ", which it does not control");
        return;
    }
    // Erased before SetOwner, which removes entries from the same list and would invalidate the
    // iterator.
    op.room->ownershipRequests.erase(pending);
    View* view;
    // ViewExists sets view, and it runs only when the answer is a grant; the other branch must not
    // use the pointer. It may still be null for a scene view, for which SetOwner makes the record.
    if (m.grant && ViewExists(*op.room, m.viewId, &view) && op.room->FindActor(m.requester)) {
        SetOwner(*op.room, m.viewId, view, m.requester, op.actor->number);
    } else {
        // Also reached by a grant when the view or the requester has gone in the meantime.
        RefuseOwnership(*op.room, m.viewId, m.requester);
    }
}

}  // namespace net
