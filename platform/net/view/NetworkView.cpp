/*
 * Gives a scene object its network identity and routes its state streams. Awake settles the view
 * id and registers the view with the world's NetworkClient, and remote calls and ownership changes
 * are handed to that same client. The client in turn drives WriteStream and ReadStream, which pass
 * one shared stream through the observed components.
 */
#include "platform/net/view/NetworkView.h"

#include "platform/engine/system/Log.h"
#include "platform/net/view/NetworkClient.h"

namespace net {

NetworkView::NetworkView(std::int32_t sceneViewId, msg::OwnershipPolicy policy) : policy_(policy) {
    // An id outside the range is logged and leaves viewId_ at 0 and scene_ false, so Awake then
    // treats the view like one made by networked creation.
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
    // The pending setup can supply the id, so it has to be taken before the id test below; a view
    // still at 0 stays unregistered.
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
    // An owner who has left keeps owner_ unchanged, but control falls to the master: with owner 3
    // gone and master 1, this returns 1.
    if (owner_ != 0 && client.FindPlayer(owner_)) return owner_;
    return client.MasterActor();
}

bool NetworkView::IsMine() const {
    const RoomClient& client = NetworkClient::Current().Client();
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
    // Nothing marks where one component's data ends, so both sides must observe matching
    // components in the same order.
    for (const auto& ref : observed_) {
        if (auto* observed = dynamic_cast<INetworkObserved*>(ref.Get())) observed->OnNetworkWrite(writer);
    }
}

void NetworkView::ReadStream(StreamReader& reader, const StreamInfo& info) {
    for (const auto& ref : observed_) {
        if (auto* observed = dynamic_cast<INetworkObserved*>(ref.Get()))
            observed->OnNetworkRead(reader, info);
    }
}

}  // namespace net
