#pragma once
// Sending the bots' remote calls. In a room a call to all (buffered or not) goes through the view
// and runs on the local copy at once; outside a room (local play, tests) only the local copy
// exists, and it runs the handlers at once as the room would.

#include <cstdint>
#include <vector>

#include "game/common/LocalCalls.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/RemoteCalls.h"

namespace game::bots {

template <class... A>
void SendToAll(net::NetworkView& view, const char* name, net::msg::RpcTarget target, const A&... args) {
    net::NetworkClient& client = net::NetworkClient::Current();
    if (client.InRoom() && view.ViewId() != 0) {
        view.Rpc(name, target, args...);
        return;
    }
    InvokeLocally(view, name, args...);
}

// Whether the local peer runs `view`'s bot: its controller in a room, always outside one.
inline bool RunsHere(const net::NetworkView* view) {
    return !view || view->IsMine();
}

// The master client's actor number; 0 outside a room.
inline std::int32_t MasterActor() {
    net::NetworkClient& client = net::NetworkClient::Current();
    return client.InRoom() ? client.Client().MasterActor() : 0;
}

// Whether a call's sender is trusted as the local peer itself (local delivery outside a room).
inline bool FromSelf(const net::RpcInfo& info) {
    net::NetworkClient& client = net::NetworkClient::Current();
    return !client.InRoom() || info.sender == client.LocalActor();
}

}  // namespace game::bots
