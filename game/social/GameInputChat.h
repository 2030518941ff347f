#pragma once
// GameInputChat: the chat's text field and send button on the HUD. The send button sends the
// field's line when it holds a letter and clears the field; otherwise the text stays.
//
// Desktop: Enter or T opens the chat and puts the caret in the field, Enter sends (and closes the
// chat), Escape closes it. While the field has the keyboard the key and mouse mapping is off, so
// what is typed never moves, fires or opens anything; it comes back once the keys held at the
// end are released (a held key is not read as a new press).

#include <optional>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/input/InputMapping.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace game {

class ChatButton;

class GameInputChat : public engine::Component {
public:
    engine::Ref<engine::InputField> _inputChat;
    engine::Ref<engine::Button> _sendButton;
    // The HUD's chat button: while it is not shown (chat switched off) the keys do not open it.
    engine::Ref<ChatButton> _chatButton;

    // Bound to the send button.
    void SendMassege();
    // Whether the field has the keyboard now.
    bool IsTyping() const;
    // Whether any text field of the UI has the keyboard (this one or another, such as a
    // password field): then letter keys are text, not shortcuts.
    static bool AnyFieldTyping();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void BeginTyping();
    void EndTyping();
    void TakeKeyboard();
    void GiveKeyboardBack(bool now);

    // The mapping put aside while typing, until it is given back.
    std::optional<engine::InputMapping> saved_;
    bool wasFocused_ = false;
    // Another field had the keyboard last frame: its closing return is not the chat's.
    bool otherWasTyping_ = false;
    // Opened by a key this frame: the key itself must not reach the field.
    bool openedThisFrame_ = false;
    std::string textAtOpen_;
};

}  // namespace game
