#pragma once
// ButtonManager: generic button actions of the HUD and menus.

#include "platform/engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class ButtonManager : public engine::Component {
public:
    // Loads the scene of build index n at once, without a transition. An index that names no
    // scene of the build list is refused with a warning; returns whether the load was requested.
    bool LoadLevel(int n);
    // (De)activates o; nothing for null.
    void ShowPanel(engine::GameObject* o);
    void HidePanel(engine::GameObject* o);
};

}  // namespace game
