/*
 * Passes clicks of the UI button on as OnClickChatButton, listening only while this component is
 * enabled; OnDisable removes the binding that OnEnable added.
 */
#include "game/social/ChatButton.h"

#include "platform/engine/ui/Button.h"

namespace game {

void ChatButton::ClickButton() {
    OnClickChatButton.Invoke();
}

void ChatButton::OnEnable() {
    if (_chatButton) _chatButton->onClick.AddUnique(engine::Delegate<>::Bind<&ChatButton::ClickButton>(this));
}

void ChatButton::OnDisable() {
    if (_chatButton) _chatButton->onClick.Remove(engine::Delegate<>::Bind<&ChatButton::ClickButton>(this));
}

}  // namespace game
