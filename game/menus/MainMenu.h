#pragma once
// MainMenu: the main menu's nickname field and its play, quit and banner actions.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

#include <optional>
#include <string>

namespace engine {
class InputField;
}

namespace game {

class MainMenuUIController;

class MainMenu : public engine::Component {
public:
    // ----- scene fields -----
    engine::Ref<MainMenuUIController> _uiController;
    engine::Ref<engine::InputField> input_field;

    // ----- bound operations -----
    // The field was edited: a name with a letter is stored (cleaned of markup and capped);
    // otherwise the stored nickname comes back into the field. Either way the field then shows
    // exactly the stored name.
    void SetName(const std::string& name);
    // Bound to the field's value changes: what is typed is kept, so that leaving the scene in
    // the middle of an edit still stores it.
    void OnTyped(const std::string& text);
    // Play: to the lobby.
    void Connect();
    void ExitGame();
    void ShowBanner();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowNickname();

    // Typed since the last store, not stored yet.
    std::optional<std::string> typed_;
};

}  // namespace game
