#pragma once
// ChatButton: the HUD's chat button. A click raises OnClickChatButton; the HUD opens or closes
// the large chat panel on it.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Button;
}

namespace game {

class ChatButton : public engine::Component {
public:
    engine::Ref<engine::Button> _chatButton;
    engine::Event<> OnClickChatButton;

    void ClickButton();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
