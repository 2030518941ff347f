/*
 * Puts text into a chat line's Text and, with _isAutoDestroy set, runs the timer that destroys the
 * whole object.
 */
#include "game/social/ChatObject.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Text.h"

namespace game {

void ChatObject::SetText(const std::string& text) {
    if (_chatText) _chatText->SetText(text);
}

const std::string& ChatObject::GetText() const {
    // Static because a reference is returned and must outlive the call.
    static const std::string kNone;
    return _chatText ? _chatText->GetText() : kNone;
}

void ChatObject::OnEnable() {
    // Enabling the line again starts the full wait anew.
    if (_isAutoDestroy) removal_ = StartRoutine(RemoveLater());
}

void ChatObject::OnDisable() {
    StopRoutine(removal_);
}

engine::Routine ChatObject::RemoveLater() {
    co_yield engine::Wait::Seconds(_timeToDestroy);
    engine::Destroy(&gameObject());
}

}  // namespace game
