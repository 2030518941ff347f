/*
 * Switches the menu's dimming screen, slides the settings panel in and out, and locks the play
 * button while there is no internet. Showing the settings records where the panel stood and hiding
 * sends it back there, so a show has to come before the hide that relies on it.
 */
#include "game/menus/MainMenuUIController.h"

#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiTweens.h"

namespace game {

void MainMenuUIController::SetFade(bool show) {
    if (engine::GameObject* fade = _fadeScreen.Get()) fade->SetActive(show);
}

void MainMenuUIController::ShowMainMenu() {
    // MainMenu listens to this event and answers with the banner.
    OnHideCreatedPanel.Invoke();
    SetFade(false);
}

void MainMenuUIController::NeedShowFade(bool show) {
    SetFade(show);
}

void MainMenuUIController::ShowMultiplayerMenu() {
    SetFade(true);
}

void MainMenuUIController::ShowSettingsPanel() {
    SetFade(true);
    engine::RectTransform* panel = _settingsPanels.Get();
    if (!panel) return;
    // A movement still running would fight the new one; it stops where it is.
    engine::Tweens::Kill(*panel);
    // The position tween is tied to the RectTransform and the scale tween to its Transform, so
    // each target needs its own kill.
    engine::Tweens::Kill(panel->transform());
    // Has to be read before the tween below moves the panel: HideSettingsPanel has no other record
    // of the way back.
    _startSettingsPos = panel->AnchoredPosition();
    engine::UiTweens::AnchorPos(*panel, {0.f, 0.f}, kSettingsTweenSeconds)
        .SetEase(engine::Ease::Linear)
        .SetUnscaledTime();
    engine::Tweens::Scale(panel->transform(), engine::Vector3{1.f, 1.f, 1.f}, kSettingsTweenSeconds)
        .SetEase(engine::Ease::Linear)
        .SetUnscaledTime();
}

void MainMenuUIController::HideSettingsPanel() {
    SetFade(false);
    engine::RectTransform* panel = _settingsPanels.Get();
    if (!panel) return;
    // A hide pressed during the show starts from wherever the panel has got to, and still takes
    // the full 0.3 seconds.
    engine::Tweens::Kill(*panel);
    engine::Tweens::Kill(panel->transform());
    engine::UiTweens::AnchorPos(*panel, _startSettingsPos, kSettingsTweenSeconds)
        .SetEase(engine::Ease::Linear)
        .SetUnscaledTime();
    engine::Tweens::Scale(panel->transform(), 0.f, kSettingsTweenSeconds)
        .SetEase(engine::Ease::Linear)
        .SetUnscaledTime();
}

void MainMenuUIController::ShowNotIngernet() {
    if (engine::Button* play = _playButton.Get()) play->SetInteractable(false);
    if (engine::GameObject* image = _notInternetImage.Get()) image->SetActive(true);
}

void MainMenuUIController::HideNotInternet() {
    if (engine::GameObject* image = _notInternetImage.Get()) image->SetActive(false);
    if (engine::Button* play = _playButton.Get()) play->SetInteractable(true);
}

}  // namespace game
