// The room server's relay: remote calls (and the buffering of those late joiners must receive),
// state streams batched per receiver, voice, player properties. Part of RoomServer::Impl (see
// RoomServerImpl.h).
#include <algorithm>
#include <cstdint>
#include <string>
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

void RoomServer::Impl::QueueStream(Session& to, const msg::StreamEntry& entry) {
    // A receiver that cannot keep up loses its oldest writes, never the server's memory.
    if (to.pendingStreams.size() >= tunables::kMaxStreamEntries * 4u) {
        to.pendingStreamBytes -= to.pendingStreams.front().data.size();
        to.pendingStreams.erase(to.pendingStreams.begin());
    }
    to.pendingStreams.push_back(entry);
    to.pendingStreamBytes += entry.data.size();
}

void RoomServer::Impl::FlushStreams() {
    constexpr std::size_t kPacketBudget = 1200;
    for (auto& [peer, session] : sessions) {
        if (session->pendingStreams.empty()) continue;
        Session& receiver = *session;
        msg::StreamRelay relay;
        std::size_t bytes = 3;
        auto send = [&] {
            if (relay.entries.empty()) return;
            Send(receiver, relay, Channel::Sequenced);
            relay.entries.clear();
            bytes = 3;
        };
        for (msg::StreamEntry& entry : session->pendingStreams) {
            const std::size_t size = 6 + entry.data.size();
            if (bytes + size > kPacketBudget || relay.entries.size() >= tunables::kMaxStreamEntries) send();
            relay.entries.push_back(std::move(entry));
            bytes += size;
        }
        send();
        session->pendingStreams.clear();
        session->pendingStreamBytes = 0;
    }
}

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
    if (!ChargeFanOut(session, op.room->actors.size(), handlingBytes)) return;
    target->properties = std::move(updated);
    Broadcast(*op.room, msg::PlayerPropertiesChanged{m.actor, op.actor->number, m.properties});
}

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
    if (!ChargeFanOut(session, op.room->actors.size(), handlingBytes)) return;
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
    if (!Check(session, m.kKind, op, m.viewId)) return;
    std::vector<std::uint8_t>& relay = relayBytes;
    if (!Encode(msg::RpcRelay{m.viewId, op.actor->number, m.handler, m.args}, relay)) return;
    const std::size_t receivers = m.target == msg::RpcTarget::MasterClient ? 1 : op.room->actors.size() - 1;
    if (m.target == msg::RpcTarget::AllBuffered &&
        op.actor->bufferedCalls >= config.maxBufferedCallsPerActor) {
        Refuse(session, Refusal::BufferFull, ErrorCode::BufferFull,
               "a buffered call " + Quote(m.handler) + " over the player's cap");
        return;
    }
    if (!ChargeFanOut(session, receivers, relay.size())) return;
    switch (m.target) {
        case msg::RpcTarget::All:
        case msg::RpcTarget::Others:
            BroadcastBytes(*op.room, relay, op.actor->number);
            break;
        case msg::RpcTarget::MasterClient:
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

void RoomServer::Impl::Handle(Session& session, msg::StreamData& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    if (!ChargeFanOut(session, (op.room->actors.size() - 1) * m.entries.size(),
                      handlingBytes / std::max<std::size_t>(1, m.entries.size())))
        return;
    bool refused = false;
    for (const msg::StreamEntry& entry : m.entries) {
        if (!Check(session, m.kKind, op, entry.viewId)) continue;
        if (!op.controls) {
            // Written before the sender heard of a hand-over: dropped, not held against it.
            if (op.actor->lostControlAt != 0 && Now() - op.actor->lostControlAt < kHandOverGraceMs)
                ++counters.stale;
            else
                refused = true;
            continue;
        }
        for (Actor& other : op.room->actors) {
            if (other.number != op.actor->number && other.session) QueueStream(*other.session, entry);
        }
    }
    // One refusal per message: an owner change in flight costs an honest sender a few at most.
    if (refused)
        Refuse(session, Refusal::NotOwner, ErrorCode::NotAllowed,
               "a stream write for a view it does not control");
    if (config.streamFlushIntervalMs == 0) FlushStreams();
}

void RoomServer::Impl::Handle(Session& session, msg::VoiceData& m) {
    RoomOp op;
    if (!Check(session, m.kKind, op)) return;
    std::vector<std::uint8_t>& relay = relayBytes;
    if (!Encode(msg::VoiceRelay{op.actor->number, m.frame}, relay)) return;
    if (!ChargeFanOut(session, op.room->actors.size() - 1, relay.size())) return;
    BroadcastBytes(*op.room, relay, op.actor->number, Channel::Voice);
}

}  // namespace net
