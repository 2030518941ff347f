/*
 * Shows an icon asset's picture on a button and turns that button's clicks into an event carrying
 * the icon. The click subscription follows the component's enabled state.
 */
#include "game/menus/IconButton.h"

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"

namespace game {

void IconButton::Start() {
    if (engine::Image* image = _iconImage.Get(); image && _iconSO) image->sprite = _iconSO->IconSprite();
}

void IconButton::OnEnable() {
    if (engine::Button* button = _button.Get())
        button->onClick.AddUnique(engine::Delegate<>::Bind<&IconButton::Clicked>(this));
}

void IconButton::OnDisable() {
    if (engine::Button* button = _button.Get())
        button->onClick.Remove(engine::Delegate<>::Bind<&IconButton::Clicked>(this));
}

void IconButton::Clicked() {
    // Without an icon the click is dropped, so listeners don't receive null from here.
    if (_iconSO) OnClickIcon.Invoke(_iconSO);
}

}  // namespace game
