/*
 * Gives an object its network identity: who created it, who owns it and which components stream
 * their state. A scene view has its id from the constructor, a view created over the network takes
 * its id from the client in Awake, and both stay registered until OnDestroy. A view left with id 0
 * is not registered. Control is worked out from the room's players on each query, not stored.
 */
#include "platform/net/view/NetworkView.h"

#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine/core/CallGuard.h"
#include "platform/engine/system/Log.h"
#include "platform/net/view/NetworkClient.h"

namespace net {

namespace {

// The readable name of a component's type, worked out once per type and thread.
const std::string& ComponentName(const engine::Component& component) {
    // One map per thread needs no lock, and the returned reference stays valid because
    // unordered_map does not move its elements when it grows.
    thread_local std::unordered_map<std::type_index, std::string> names;
    const std::type_index type(typeid(component));
    auto it = names.find(type);
    if (it == names.end()) it = names.emplace(type, engine::TypeName(typeid(component))).first;
    return it->second;
}

}  // namespace

NetworkView::NetworkView(std::int32_t sceneViewId, msg::OwnershipPolicy policy) : policy_(policy) {
    if (sceneViewId >= 1 && sceneViewId <= tunables::kMaxSceneViewId) {
        viewId_ = sceneViewId;
        scene_ = true;
    } else if (sceneViewId != 0) {
        engine::Log::Error("network view: scene view ids are 1.." +
                           std::to_string(tunables::kMaxSceneViewId) + ", not " +
                           std::to_string(sceneViewId));
    }
}

void NetworkView::Awake() {
    NetworkClient& client = NetworkClient::Current();
    // A scene view must not ask, or it could take the setup meant for an object being created.
    if (!scene_) client.TakePendingSetup(*this);
    if (viewId_ != 0) {
        client.RegisterView(*this);
        registered_ = true;
    }
}

void NetworkView::OnDestroy() {
    if (registered_) NetworkClient::Current().UnregisterView(*this);
    registered_ = false;
}

void NetworkView::ApplySetup(const Setup& setup) {
    viewId_ = setup.viewId;
    creator_ = setup.creator;
    owner_ = setup.owner;
    roomOwned_ = setup.roomOwned;
    templateName_ = setup.templateName;
    data_ = setup.data;
}

std::int32_t NetworkView::Controller() const {
    const RoomClient& client = NetworkClient::Current().Client();
    // An owner who has left the room no longer counts: control passes to the master client while
    // owner_ keeps its value.
    if (owner_ != 0 && client.FindPlayer(owner_)) return owner_;
    return client.MasterActor();
}

bool NetworkView::IsMine() const {
    const RoomClient& client = NetworkClient::Current().Client();
    // Outside a room there is no other peer, so the local player controls every view.
    if (!client.InRoom()) return true;
    return Controller() == client.LocalActor();
}

void NetworkView::Observe(engine::Component& component) {
    if (!dynamic_cast<INetworkObserved*>(&component)) {
        engine::Log::Error("network view: an observed component must implement INetworkObserved");
        return;
    }
    observed_.emplace_back(&component);
}

bool NetworkView::SendRpc(const std::string& name, msg::RpcTarget target, const Array& args) {
    return NetworkClient::Current().SendRpc(*this, name, target, args);
}

bool NetworkView::TransferOwnership(std::int32_t actor) {
    return NetworkClient::Current().TransferOwnership(*this, actor);
}

bool NetworkView::RequestOwnership() {
    return NetworkClient::Current().RequestOwnership(*this);
}

void NetworkView::WriteStream(StreamWriter& writer) {
    // The order of Observe() calls is the stream's layout: nothing here marks where one
    // component's data ends, so both sides must observe the same components in the same order.
    for (const auto& ref : observed_) {
        if (auto* observed = dynamic_cast<INetworkObserved*>(ref.Get())) observed->OnNetworkWrite(writer);
    }
}

void NetworkView::ReadStream(StreamReader& reader, const StreamInfo& info, SourceTally* tally) {
    for (const auto& ref : observed_) {
        auto* observed = dynamic_cast<INetworkObserved*>(ref.Get());
        if (!observed) continue;
        const std::size_t before = reader.Offset();
        observed->OnNetworkRead(reader, info);
        // Bytes are charged by how far the offset moved. In a 24-byte stream, reads ending at 12
        // and 20 count 12 and 8, and the last 4 go to "unread".
        if (tally) (*tally)[ComponentName(*ref.Get())].Add(reader.Offset() - before);
    }
    if (tally && reader.Remaining() > 0) (*tally)["unread"].Add(reader.Remaining());
}

}  // namespace net
