/*
 * Connects the avatar buttons to the displayed picture and the stored choice. A click arrives
 * through the button's OnClickIcon event in SetIcon, which updates the picture and then saves the
 * index. At start the path runs the other way: the saved index is matched against the buttons'
 * icons.
 */
#include "game/menus/IconController.h"

#include "game/menus/IconButton.h"
#include "game/menus/IconDataStore.h"
#include "platform/engine/ui/Image.h"

namespace game {

using IconDelegate = engine::Delegate<const std::shared_ptr<const SO::IconSO>&>;

void IconController::OnEnable() {
    for (const engine::Ref<IconButton>& ref : _buttons)
        if (IconButton* button = ref.Get())
            button->OnClickIcon.AddUnique(IconDelegate::Bind<&IconController::SetIcon>(this));
}

void IconController::OnDisable() {
    for (const engine::Ref<IconButton>& ref : _buttons)
        if (IconButton* button = ref.Get())
            button->OnClickIcon.Remove(IconDelegate::Bind<&IconController::SetIcon>(this));
}

void IconController::Start() {
    // GetChoosedIcon returns 0 both for a stored 0 and for no choice, so the key itself has to be
    // checked first.
    if (!IconDataStore::HasChosenIcon()) return;
    if (std::shared_ptr<const SO::IconSO> icon = FindIcon(IconDataStore::GetChoosedIcon())) Show(*icon);
}

std::shared_ptr<const SO::IconSO> IconController::FindIcon(int index) const {
    // Buttons without an icon are passed over; if two icons share an index, the earlier button in
    // the list wins.
    for (const engine::Ref<IconButton>& ref : _buttons)
        if (const IconButton* button = ref.Get();
            button && button->_iconSO && button->_iconSO->Index() == index)
            return button->_iconSO;
    return nullptr;
}

void IconController::SetIcon(const std::shared_ptr<const SO::IconSO>& icon) {
    if (!icon) return;
    Show(*icon);
    IconDataStore::SetIcon(icon->Index());
}

void IconController::Show(const SO::IconSO& icon) {
    if (engine::Image* image = _iconImage.Get()) image->sprite = icon.IconSprite();
}

}  // namespace game
