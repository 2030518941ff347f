#pragma once
// What the characters, weapons and scores ask of the in-match HUD. The HUD hub sits above them in
// the layer order, implements Hud and registers itself with HudPort; Current() is null
// outside a match (unit tests), so every caller null-checks it.

#include "game/common/Port.h"
#include "platform/engine/core/Delegate.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class WeaponsBlockController;

class Hud {
public:
    // Texts and panels the lower layers fill in; each may be null.
    virtual engine::Text* HpText() const = 0;
    virtual engine::Text* BulletsText() const = 0;
    virtual engine::GameObject* PlayersList() const = 0;      // the scoreboard panel
    virtual engine::GameObject* PlayersListRoot() const = 0;  // its rows' parent
    virtual WeaponsBlockController* WeaponStrip() const = 0;
    // Raised with the slot the player chose on the HUD.
    virtual engine::Event<int>& WeaponSlotChosen() = 0;

    virtual void ShowBlodWindow() = 0;
    virtual void HideSpawnMenu() = 0;
    virtual void RespawnPanelActive() = 0;

protected:
    ~Hud() = default;
};

using HudPort = Port<Hud>;

}  // namespace game
