#pragma once
// Named lookups in a hierarchy, inactive objects included.

#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

struct FindObject {
    // The first object, depth first over `parent` and all its descendants (inactive ones too),
    // whose name equals `name`; null when there is none or `parent` is null. Not owned.
    static engine::GameObject* Find(engine::GameObject* parent, std::string_view name);
    // Find under the object tagged "PlayerCanvas" (the in-match HUD); null without a HUD.
    static engine::GameObject* FindHud(std::string_view name);
};

}  // namespace game
