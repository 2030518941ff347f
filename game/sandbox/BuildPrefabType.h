#pragma once
// BuildPrefabType: the kind of a building piece ("Foundation", "Wall", ...), on the root of every
// placed piece and every preview. On a placed piece it also answers "RemoveBuildPrefab": the
// piece's owner destroys it over the network.

#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace net {
struct RpcInfo;
}

namespace game {

class BuildPrefabType : public engine::Component {
public:
    std::string Type;  // template

    // The owner (the master client for room-owned pieces) destroys the piece over the network;
    // elsewhere nothing. Outside a room the piece is destroyed at once.
    void RemoveBuildPrefab();
    // "RemoveBuildPrefab" from any player: a player may take down any piece, but only the copy that
    // controls the piece acts on it.
    void RpcRemoveBuildPrefab(const net::RpcInfo& info);

    // The enabled pieces of the current world tagged "Build_Prefab" (previews are not), in the
    // order they were enabled; entries read null once their piece is destroyed.
    static const std::vector<engine::Ref<BuildPrefabType>>& Placed();
    // How many of them are alive.
    static std::size_t PlacedCount();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool listed_ = false;
};

}  // namespace game
