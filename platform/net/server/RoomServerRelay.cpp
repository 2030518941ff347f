// The room server's relay: remote calls (and the buffering of those late joiners must receive),
// state streams batched per receiver, voice, player properties. Part of RoomServer::Impl (see
// RoomServerImpl.h).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/server/RoomServerImpl.h"

namespace net {

using namespace net::server;

namespace {

// How long after a hand-over the former controller's stream writes count as in flight.
constexpr std::uint64_t kHandOverGraceMs = 1000;

}  // namespace

// Encodes the entry once onto the room's shared byte buffer and records where it lies and who sent
// it; FlushStreams later copies that range into each receiver's packet. The stream handler calls
// it after checking that the sender controls the view.
void RoomServer::Impl::QueueStream(Room& room, std::int32_t sender, const msg::StreamEntry& entry,
                                   const View* view) {
    // A room that holds its maximum until the next flush loses the newest writes, never the
    // server's memory; the next writes of the same views replace them.
    if (room.pendingStreams.size() >= config.maxRoomStreamEntries) {
        ++counters.droppedStreams;
        return;
    }
    // Taken before the append, so the entry's size is the buffer's growth: 300 bytes before and
    // 340 after give offset 300, size 40. Offsets stay right when the vector reallocates, where
    // pointers would not.
    const auto offset = static_cast<std::uint32_t>(room.streamBytes.size());
    msg::AppendStreamEntry(entry.viewId, entry.data, room.streamBytes);
    // A scene view nobody has touched has a null record, so it is tallied under "scene" like the
    // scene views that have one.
    const std::string_view source = view && !view->scene ? std::string_view(view->templateName) : "scene";
    auto tally = counters.streamsByTemplate.find(source);
    if (tally == counters.streamsByTemplate.end())
        tally = counters.streamsByTemplate.emplace(std::string(source), Tally{}).first;
    // The pending entry points into streamsByTemplate until the flush, so that map must not drop
    // or move its elements in between.
    room.pendingStreams.push_back(
        {offset, static_cast<std::uint32_t>(room.streamBytes.size() - offset), sender, &tally->second});
    // The flag keeps a room in streamRooms once however many writes it queues. The list holds
    // plain pointers, so a room must not be destroyed while it is listed.
    if (!room.streamsQueued) {
        room.streamsQueued = true;
        streamRooms.push_back(&room);
    }
}

void RoomServer::Impl::FlushStreams() {
    // Packets that stay under a typical MTU. Each entry was encoded once, when it came in; a
    // receiver's packet copies the entries of everybody but itself.
    constexpr std::size_t kPacketBudget = 1200;
    std::vector<std::uint8_t>& packet = streamPacket;
    for (Room* room : streamRooms) {
        for (Actor& actor : room->actors) {
            if (!actor.session) continue;
            Session& receiver = *actor.session;
            std::uint16_t count = 0;
            // Starts a packet with the message kind and two placeholder bytes for the entry count,
            // which is known only when the packet is sent.
            auto begin = [&] {
                packet.clear();
                packet.push_back(static_cast<std::uint8_t>(msg::MessageKind::StreamRelay));
                packet.push_back(0);
                packet.push_back(0);
                count = 0;
            };
            auto send = [&] {
                // Nothing goes out for an empty packet, as when the receiver wrote every pending
                // entry itself.
                if (count == 0) return;
                // The count is written low byte first: 300 (0x012C) becomes 0x2C, 0x01.
                packet[msg::kStreamRelayCountOffset] = static_cast<std::uint8_t>(count);
                packet[msg::kStreamRelayCountOffset + 1] = static_cast<std::uint8_t>(count >> 8);
                SendBytes(receiver, Channel::Sequenced, packet);
                begin();
            };
            begin();
            for (const Room::PendingStream& entry : room->pendingStreams) {
                if (entry.sender == actor.number) continue;
                // Tested before the append: at 1180 bytes, a 40-byte entry would make 1220, so the
                // packet goes first and the entry opens the next one. An entry too big for the
                // budget on its own is still sent, alone in an oversized packet.
                if (packet.size() + entry.size > kPacketBudget || count >= tunables::kMaxStreamEntries) send();
                packet.insert(packet.end(), room->streamBytes.begin() + entry.offset,
                              room->streamBytes.begin() + entry.offset + entry.size);
                // Counted per receiver, not per write: one entry relayed to three players adds its
                // size three times.
                entry.tally->Add(entry.size);
                ++count;
            }
            send();
        }
        room->pendingStreams.clear();
        room->streamBytes.clear();
        // Lets the next QueueStream list the room again; left set, the room's later writes would
        // never be flushed.
        room->streamsQueued = false;
    }
    streamRooms.clear();
}

// Measures the whole table in its encoded form; a table that cannot be encoded within the limits
// counts as not fitting.
bool RoomServer::Impl::PropertiesFit(const Table& properties) const {
    std::vector<std::uint8_t> bytes;
    return EncodeValueMessage(Value(properties), bytes, config.limits) == CodecError::None &&
           bytes.size() <= config.maxPlayerPropertyBytes;
}

void RoomServer::Impl::Handle(Session& session, msg::SetPlayerProperties& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    Actor* target = op.room->FindActor(m.actor);
    const Table* changes = m.properties.TryGet<Table>();
    if (!target || !changes) {
        Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
               "properties of actor " + std::to_string(m.actor));
        return;
    }
    // Changes are merged into a copy, so a refusal further down leaves the player's properties as
    // they were.
    Table updated = target->properties;
    for (const Table::Entry& entry : *changes) {
        // A null value deletes its key: {a: 1, b: 2} changed by {a: null, c: 3} becomes {b: 2, c:
        // 3}.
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
    // Charged for the full room, sender included, because the broadcast below excepts nobody.
    if (!ChargeFanOut(session, op.room, op.room->actors.size(), handlingBytes)) return;
    target->properties = std::move(updated);
    // Only the changes are sent, nulls included. `changes` points into m.properties, so the move
    // has to come last.
    Broadcast(*op.room, msg::PlayerPropertiesChanged{m.actor, op.actor->number, std::move(m.properties)});
}

// The sum is made here, on the current value, so increments from two players both count: 10 with
// two additions of 5 ends at 20. Everybody is told the result, not the delta.
void RoomServer::Impl::Handle(Session& session, msg::AddPlayerProperty& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    Actor* target = op.room->FindActor(m.actor);
    if (!target || m.key.empty()) {
        Refuse(session, Refusal::NotAllowed, ErrorCode::NotAllowed,
               "an increment of actor " + std::to_string(m.actor) + "'s properties");
        return;
    }
    Value result;
    if (!AddToInteger(target->properties.Find(m.key), m.delta, result)) {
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
    if (!ChargeFanOut(session, op.room, op.room->actors.size(), handlingBytes)) return;
    target->properties = std::move(updated);
    Broadcast(*op.room,
              msg::PlayerPropertiesChanged{m.actor, op.actor->number, Value(Table{{m.key, result}})});
}

void RoomServer::Impl::Handle(Session& session, msg::Rpc& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    if (m.handler.empty() || (!m.args.IsNull() && !m.args.TryGet<Array>()) ||
        static_cast<std::uint8_t>(m.target) > static_cast<std::uint8_t>(msg::RpcTarget::AllBuffered)) {
        Refuse(session, Refusal::Malformed, ErrorCode::Malformed, "a remote call " + Quote(m.handler));
        return;
    }
    // The view is looked up only after the call's own fields passed, so a malformed call is
    // refused as such even when its view is gone.
    if (!Check(session, m.kKind, op, m.viewId)) return;
    // The relay is the call's own bytes with the sender in place of the target.
    std::vector<std::uint8_t>& relay = relayBytes;
    if (!msg::RelayOfRpc(handling, op.actor->number, relay)) return;
    // In a room of five, a call costs four receivers, or one when it goes to the master client
    // alone.
    const std::size_t receivers = m.target == msg::RpcTarget::MasterClient ? 1 : op.room->actors.size() - 1;
    if (m.target == msg::RpcTarget::AllBuffered &&
        op.actor->bufferedCalls >= config.maxBufferedCallsPerActor) {
        Refuse(session, Refusal::BufferFull, ErrorCode::BufferFull,
               "a buffered call " + Quote(m.handler) + " over the player's cap");
        return;
    }
    if (!ChargeFanOut(session, op.room, receivers, relay.size())) return;
    switch (m.target) {
        // Both targets relay alike: the sender gets no copy back from the server.
        case msg::RpcTarget::All:
        case msg::RpcTarget::Others:
            BroadcastBytes(*op.room, relay, op.actor->number);
            break;
        case msg::RpcTarget::MasterClient:
            // Without a connected master client the call is dropped silently. A master client that
            // calls this target receives its own call.
            if (Actor* master = op.room->FindActor(op.room->master); master && master->session)
                SendBytes(*master->session, Channel::Reliable, relay);
            break;
        case msg::RpcTarget::AllBuffered: {
            const std::uint32_t perView = op.view ? op.view->bufferedCalls : 0;
            if (perView >= config.maxBufferedCallsPerView ||
                op.room->buffered.size() >= config.maxBufferedCallsPerRoom) {
                Refuse(session, Refusal::BufferFull, ErrorCode::BufferFull,
                       "a buffered call " + Quote(m.handler) + " on view " + std::to_string(m.viewId));
                return;
            }
            // A scene view may get its record here, since the per-view count needs somewhere to
            // live; this waits until the caps have passed.
            View& record = op.view ? *op.view : SceneRecord(*op.room, m.viewId);
            ++record.bufferedCalls;
            ++op.actor->bufferedCalls;
            op.room->buffered.emplace(op.room->nextCallSeq++,
                                      BufferedCall{m.viewId, op.actor->number, relay});
            BroadcastBytes(*op.room, relay, op.actor->number);
            break;
        }
    }
}

// Charges the whole message first, then judges each entry by itself, so one stale or refused entry
// does not stop the others. With five players and ten entries in 400 bytes, the charge is 40
// deliveries of 40 bytes; the max avoids dividing by zero for an empty message.
void RoomServer::Impl::Handle(Session& session, msg::StreamData& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    // Streams are coalesced per receiver and bounded per room: only the sender's budget pays.
    if (!ChargeFanOut(session, nullptr, (op.room->actors.size() - 1) * m.entries.size(),
                      handlingBytes / std::max<std::size_t>(1, m.entries.size())))
        return;
    bool refused = false;
    for (const msg::StreamEntry& entry : m.entries) {
        if (!Check(session, m.kKind, op, entry.viewId)) continue;
        // The grace belongs to the actor, not to one view, and 0 means it never lost control. With
        // control lost at 5000, a write at 5900 is stale and one at 6000 is refused.
        if (!op.controls) {
            // Written before the sender heard of a hand-over: dropped, not held against it.
            if (op.actor->lostControlAt != 0 && Now() - op.actor->lostControlAt < kHandOverGraceMs)
                ++counters.stale;
            else
                refused = true;
            continue;
        }
        // With the sender alone in the room there is nobody to flush to.
        if (op.room->actors.size() > 1) QueueStream(*op.room, op.actor->number, entry, op.view);
    }
    // One refusal per message: an owner change in flight costs an honest sender a few at most.
    if (refused)
        Refuse(session, Refusal::NotOwner, ErrorCode::NotAllowed,
               "a stream write for a view it does not control");
    // An interval of 0 means no batching across messages: what was just queued leaves before the
    // handler returns.
    if (config.streamFlushIntervalMs == 0) FlushStreams();
}

void RoomServer::Impl::Handle(Session& session, msg::VoiceData& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    std::vector<std::uint8_t>& relay = relayBytes;
    // When no relay can be made from the frame, it is dropped without a refusal.
    if (!msg::RelayOfVoice(handling, op.actor->number, relay)) return;
    if (!ChargeFanOut(session, op.room, op.room->actors.size() - 1, relay.size())) return;
    BroadcastBytes(*op.room, relay, op.actor->number, Channel::Voice);
}

}  // namespace net
