#pragma once
// IconButton: one avatar icon in the chooser. Shows its icon's picture at start and, while
// enabled, raises OnClickIcon with its icon when its button is clicked.

#include <memory>

#include "game/menus/IconSO.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class IconButton : public engine::Component {
public:
    std::shared_ptr<const SO::IconSO> _iconSO;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _iconImage;

    engine::Event<const std::shared_ptr<const SO::IconSO>&> OnClickIcon;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clicked();
};

}  // namespace game
