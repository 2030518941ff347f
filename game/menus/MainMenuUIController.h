#pragma once
// MainMenuUIController: the main menu's panels — the dimming screen behind the slide-ins, the
// settings slide-in, and the no-internet notice over the play button. Its operations are bound to
// the menu's buttons; the internet watch of the main menu calls the notice pair.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector2.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class MainMenuUIController : public engine::Component {
public:
    // Seconds of each settings-panel movement (linear).
    static constexpr float kSettingsTweenSeconds = 0.3f;

    // Raised when the menu returns to its first screen (the main menu shows the banner on it).
    engine::Event<> OnHideCreatedPanel;

    // ----- scene fields -----
    engine::Ref<engine::GameObject> _fadeScreen;  // dims the menu behind a slide-in
    engine::Ref<engine::GameObject> _notInternetImage;
    engine::Ref<engine::GameObject> main_menu;
    engine::Ref<engine::Button> _playButton;
    engine::Ref<engine::RectTransform> _settingsPanels;
    // The settings panel's anchored position before it was last shown (canvas units).
    engine::Vector2 _startSettingsPos{0.f, 0.f};

    // ----- bound operations -----
    void ShowMainMenu();
    void NeedShowFade(bool show);
    void ShowMultiplayerMenu();
    // Remembers where the settings panel is, then moves it to the centre at full scale.
    void ShowSettingsPanel();
    // Moves the settings panel back to the remembered position, scaling it to nothing.
    void HideSettingsPanel();
    void ShowNotIngernet();
    void HideNotInternet();

private:
    void SetFade(bool show);
};

}  // namespace game
