#pragma once
// Runs a remote call's handlers on the local copy only, as the room would deliver it to this
// peer: for play outside a room (local play, tests), where only the local copy exists.

#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {

template <class... A>
void InvokeLocally(net::NetworkView& view, const char* name, const A&... args) {
    net::NetworkClient& client = net::NetworkClient::Current();
    const net::Array packed = net::RemoteCalls::Pack(args...);
    const net::RpcInfo info{client.LocalActor(), view.ViewId()};
    // Handlers may destroy components: walk handles taken before the first one runs.
    std::vector<engine::Ref<engine::Component>> targets;
    for (const auto& component : view.gameObject().Components())
        targets.emplace_back(component.get());
    for (const engine::Ref<engine::Component>& ref : targets) {
        engine::Component* component = ref.Get();
        if (!component) continue;
        if (const net::RemoteCalls::Invoker* invoker = net::RemoteCalls::Find(*component, name))
            (*invoker)(*component, packed, info);
    }
}

}  // namespace game
