#pragma once
// MainIconButton: opens the avatar-icon panel (a sliding panel) with one button and closes it
// with another, while enabled.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Button;
}

namespace game {

class DefaultMovePanel;

class MainIconButton : public engine::Component {
public:
    engine::Ref<engine::Button> _iconButton;
    engine::Ref<engine::Button> _exitButton;
    engine::Ref<DefaultMovePanel> _defaultMovePanel;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Open();
    void Close();
};

}  // namespace game
