#pragma once
// The character this peer plays. The match manager knows it and sits above the player and combat
// folders; it implements LocalPlayerSource and registers itself with LocalPlayerPort, so that the
// parts below can find the local character (the sniper scope, the bonuses).

#include "game/common/Port.h"

namespace engine {
class GameObject;
}

namespace game {

class LocalPlayerSource {
public:
    // The local character, or null before the first spawn and between a death and the respawn.
    virtual engine::GameObject* LocalCharacter() const = 0;

protected:
    ~LocalPlayerSource() = default;
};

using LocalPlayerPort = Port<LocalPlayerSource>;

}  // namespace game
