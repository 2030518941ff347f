#pragma once
// ConstructionGun: on the construction weapon's object. Drawn by its owner, it shows the HUD's
// build-menu button and starts the preview of floorBuildPrefab at once; put away, it hides the
// button and the build menu and cancels building. Copies of other players' characters do nothing.

#include <string>

#include "platform/engine/core/Component.h"

namespace game {

class ConstructionGun : public engine::Component {
public:
    std::string floorBuildPrefab = "Foundation_Wood";  // template

    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsOwner() const;
    bool started_ = false;
};

}  // namespace game
