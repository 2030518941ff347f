/*
 * Ties two buttons to one sliding panel: a click on the first shows it, a click on the second
 * hides it. The listeners go on in OnEnable and come off in OnDisable through delegates bound to
 * the same method and object, so each addition needs its matching removal.
 */
#include "game/menus/MainIconButton.h"

#include "game/ui/DefaultMovePanel.h"
#include "platform/engine/ui/Button.h"

namespace game {

void MainIconButton::OnEnable() {
    if (engine::Button* open = _iconButton.Get())
        open->onClick.AddUnique(engine::Delegate<>::Bind<&MainIconButton::Open>(this));
    if (engine::Button* exit = _exitButton.Get())
        exit->onClick.AddUnique(engine::Delegate<>::Bind<&MainIconButton::Close>(this));
}

void MainIconButton::OnDisable() {
    if (engine::Button* open = _iconButton.Get())
        open->onClick.Remove(engine::Delegate<>::Bind<&MainIconButton::Open>(this));
    if (engine::Button* exit = _exitButton.Get())
        exit->onClick.Remove(engine::Delegate<>::Bind<&MainIconButton::Close>(this));
}

void MainIconButton::Open() {
    if (DefaultMovePanel* panel = _defaultMovePanel.Get()) panel->Show();
}

void MainIconButton::Close() {
    if (DefaultMovePanel* panel = _defaultMovePanel.Get()) panel->Hide();
}

}  // namespace game
