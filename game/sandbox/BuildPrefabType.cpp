/*
 * Keeps a per-world list and live count of enabled placed pieces, and takes pieces down locally or
 * over the network. OnEnable and OnDisable change the list and count together, with listed_
 * ensuring that a piece is entered and removed once per enabling.
 */
#include "game/sandbox/BuildPrefabType.h"

#include "game/sandbox/BuildPieces.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

struct PlacedPieces {
    std::vector<engine::Ref<BuildPrefabType>> list;
    std::size_t alive = 0;
};
engine::WorldLocal<PlacedPieces> g_placed;

}  // namespace

// Enabling or disabling a piece modifies this vector, so callers must not do either while
// iterating over it.
const std::vector<engine::Ref<BuildPrefabType>>& BuildPrefabType::Placed() {
    return g_placed.Get().list;
}

std::size_t BuildPrefabType::PlacedCount() {
    return g_placed.Get().alive;
}

void BuildPrefabType::OnEnable() {
    if (listed_ || !gameObject().CompareTag(build::kPieceTag)) return;
    PlacedPieces& placed = g_placed.Get();
    placed.list.emplace_back(this);
    ++placed.alive;
    listed_ = true;
}

void BuildPrefabType::OnDisable() {
    if (!listed_) return;
    listed_ = false;
    PlacedPieces& placed = g_placed.Get();
    --placed.alive;
    // Destroyed pieces read null from the moment they are marked: drop every such entry.
    std::erase_if(placed.list,
                  [this](const engine::Ref<BuildPrefabType>& r) { return !r || r.Get() == this; });
}

void BuildPrefabType::RemoveBuildPrefab() {
    net::NetworkClient& client = net::NetworkClient::Current();
    net::NetworkView* view = GetComponent<net::NetworkView>();
    // Network destruction needs a view, so a piece without one is destroyed locally even inside a
    // room.
    if (!client.InRoom() || !view) {
        engine::Destroy(&gameObject());
        return;
    }
    if (view->IsMine()) client.Destroy(&gameObject());
}

void BuildPrefabType::RpcRemoveBuildPrefab(const net::RpcInfo&) {
    RemoveBuildPrefab();
}

}  // namespace game
