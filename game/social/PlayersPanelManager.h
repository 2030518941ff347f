#pragma once
// PlayersPanelManager: keeps the HUD's player list in step with the room, on its own scene object
// with a scene network view next to the match manager. The match start builds the rows of
// everybody in the room (CreatedStartPanels); afterwards each peer follows the room service's own
// notifications: a player who enters gets a row kAddDelaySeconds later if still in the room, a
// player who leaves loses it at once.
//
// "CreatedNewPanel" and "RemovePanel" are still accepted from other peers, but only where they
// agree with the room: a new row for a player who is in it, a removal for one who is not.

#include <cstdint>

#include "platform/engine/core/Component.h"
#include "platform/engine/routine/Routine.h"
#include "platform/net/protocol/Value.h"
#include "platform/net/view/RemoteCalls.h"

namespace net {
struct Player;
}

namespace game {

namespace names {
inline constexpr const char* kCreatedNewPanel = "CreatedNewPanel";
inline constexpr const char* kRemovePanel = "RemovePanel";
}  // namespace names

class PlayerListPanel;

class PlayersPanelManager : public engine::Component {
public:
    // Seconds (real time) between a player's arrival and its row.
    static constexpr double kAddDelaySeconds = 0.1;

    // The current world's manager, or null. Not owned.
    static PlayersPanelManager* Instance();
    static void RegisterRemoteCalls();

    // Rows for everybody in the room who has none yet (the match start, 1 s in).
    void CreatedStartPanels();
    // Remote-call handlers; see the top of this file for what is accepted.
    void CreatedNewPanel(net::PlayerRef player, const net::RpcInfo& info);
    void RemovePanel(net::PlayerRef player, const net::RpcInfo& info);

    void Awake() override;
    void OnDestroy() override;

private:
    static PlayerListPanel* List();
    engine::Routine AddLater(std::int32_t actor);
    void OnPlayerEntered(const net::Player& player);
    void OnPlayerLeft(const net::Player& player);
};

}  // namespace game
