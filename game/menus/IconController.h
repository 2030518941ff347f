#pragma once
// IconController: the avatar chooser. Listens to its icon buttons while enabled; a chosen icon
// is shown on the menu's avatar picture at once and stored (IconDataStore). At start the stored
// choice is shown again when one of the buttons carries that icon; otherwise the picture the
// scene set stays.

#include <memory>
#include <vector>

#include "game/menus/IconSO.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Image;
}

namespace game {

class IconButton;

class IconController : public engine::Component {
public:
    engine::Ref<engine::Image> _iconImage;
    std::vector<engine::Ref<IconButton>> _buttons;

    void SetIcon(const std::shared_ptr<const SO::IconSO>& icon);
    // The icon of the buttons with that index, or null.
    std::shared_ptr<const SO::IconSO> FindIcon(int index) const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void Show(const SO::IconSO& icon);
};

}  // namespace game
