/*
 * Runs the chat field from the keyboard and the send button, and keeps typed keys from acting as
 * game input. Update reads the keys, opens, sends or closes, then takes the input mapping away or
 * tries to give it back. LateUpdate repairs what the opening key did to the field and records who
 * had the focus, which the next Update needs to tell whose return it sees. The mapping lives in
 * saved_ while it is off, so saved_ being set means that the keyboard is taken.
 */
#include "game/social/GameInputChat.h"

#include "game/social/ChatButton.h"
#include "game/social/ChatManager.h"
#include "game/social/ChatText.h"
#include "game/social/SocialHudPort.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InputField.h"

namespace game {
namespace {

using engine::Input;
using engine::KeyCode;

// Asks for the keys themselves, not for named buttons or axes, because it is used while the
// mapping is cleared.
bool AnyHeld(const engine::InputMapping& mapping) {
    for (const engine::ButtonBinding& b : mapping.buttons)
        for (KeyCode k : b.keys)
            if (Input::GetKey(k)) return true;
    for (const engine::AxisBinding& a : mapping.axes) {
        for (KeyCode k : a.negative)
            if (Input::GetKey(k)) return true;
        for (KeyCode k : a.positive)
            if (Input::GetKey(k)) return true;
    }
    return false;
}

}  // namespace

void GameInputChat::SendMassege() {
    engine::InputField* field = _inputChat.Get();
    if (!field) return;
    const std::string text = field->GetText();
    if (!chat::HasLetter(text)) return;
    ChatManager* chat = ChatManager::Instance();
    // The field is cleared only once the line was sent, so a line refused for the rate or outside
    // a room can be sent again without retyping.
    if (chat && chat->SendMessagePlayer(text)) field->SetText("");
}

bool GameInputChat::IsTyping() const {
    return _inputChat && _inputChat->IsFocused();
}

bool GameInputChat::AnyFieldTyping() {
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    const engine::InputField* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    return field && field->IsFocused();
}

void GameInputChat::OnEnable() {
    if (_sendButton)
        _sendButton->onClick.AddUnique(engine::Delegate<>::Bind<&GameInputChat::SendMassege>(this));
}

void GameInputChat::OnDisable() {
    if (_sendButton) _sendButton->onClick.Remove(engine::Delegate<>::Bind<&GameInputChat::SendMassege>(this));
    wasFocused_ = false;
    otherWasTyping_ = false;
    openedThisFrame_ = false;
    // Forced even with keys still held: Update, which would try again each frame, does not run
    // while this is disabled.
    GiveKeyboardBack(true);
}

void GameInputChat::BeginTyping() {
    engine::InputField* field = _inputChat.Get();
    if (!field || !_chatButton || !_chatButton->gameObject().ActiveInHierarchy()) return;
    SocialHud* hud = SocialHudPort::Current();
    // ShowHideChat toggles, so the state is checked first; otherwise opening a chat already shown
    // would hide it.
    if (hud && !hud->IsChatShown()) hud->ShowHideChat();
    field->ActivateInputField();
    if (!field->IsFocused()) return;
    openedThisFrame_ = true;
    // May be more than empty: a line that was not sent earlier is still in the field and has to
    // survive the opening key.
    textAtOpen_ = field->GetText();
}

void GameInputChat::EndTyping() {
    if (engine::InputField* field = _inputChat.Get()) field->DeactivateInputField();
    SocialHud* hud = SocialHudPort::Current();
    if (hud && hud->IsChatShown()) hud->ShowHideChat();
}

void GameInputChat::Update() {
    const bool focused = IsTyping();
    const bool enter = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
    // The field ends its edit on the return itself, before or after this runs: the frame before
    // decides whether that return was typed into the chat.
    if (focused || wasFocused_) {
        if (enter) {
            // Sending comes before closing, and the chat closes whether or not the line went out.
            SendMassege();
            EndTyping();
        } else if (Input::GetKeyDown(KeyCode::Escape)) {
            EndTyping();
        }
    } else if ((enter || Input::GetKeyDown(KeyCode::T)) && !AnyFieldTyping() && !otherWasTyping_) {
        BeginTyping();
    }
    // Asked again instead of using `focused`, because BeginTyping and EndTyping above may have
    // changed the answer.
    if (IsTyping()) {
        TakeKeyboard();
    } else {
        GiveKeyboardBack(false);
    }
}

void GameInputChat::LateUpdate() {
    engine::InputField* field = _inputChat.Get();
    if (openedThisFrame_ && field) {
        // The opening key of this frame may have reached the field after it took the keyboard: a
        // "t" typed into it, or the return that opened it also ending the edit.
        if (field->GetText() != textAtOpen_) field->SetTextWithoutNotify(textAtOpen_);
        if (!field->IsFocused()) field->ActivateInputField();
    }
    openedThisFrame_ = false;
    // Recorded at the end of the frame for the next Update. If a return closes another field
    // before that Update runs, nothing has the focus any more, and only otherWasTyping_ keeps that
    // return from opening the chat.
    wasFocused_ = IsTyping();
    otherWasTyping_ = !wasFocused_ && AnyFieldTyping();
    if (wasFocused_) TakeKeyboard();
}

void GameInputChat::TakeKeyboard() {
    // A second save would store the mapping already cleared and lose the real one. This also
    // covers typing that starts again before the mapping was given back.
    if (saved_) return;
    saved_ = Input::Mapping();
    Input::ClearMapping();
}

void GameInputChat::GiveKeyboardBack(bool now) {
    if (!saved_) return;
    // If W is held when Enter closes the chat, the mapping stays off and Update asks again each
    // frame until W is up.
    if (!now && AnyHeld(*saved_)) return;
    Input::SetMapping(std::move(*saved_));
    // Moving out of the optional leaves it engaged; without the reset TakeKeyboard would take the
    // mapping for saved and never clear it again.
    saved_.reset();
}

}  // namespace game
