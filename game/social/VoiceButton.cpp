/*
 * Turns two hold sources, pointer and key, into one pair of start and stop events. Pointer
 * handlers, key polling in Update and OnDisable all go through Set, which compares the combined
 * hold before and after a change and raises an event only when that result flips. A hold that
 * begins also leaves a request for CheckTalking, which the next Update answers by looking at the
 * local voice controller and, if it is not transmitting, showing the reason for a limited time.
 */
#include "game/social/VoiceButton.h"

#include "game/common/VisibleText.h"
#include "game/social/PlayerVoiceController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

struct TalkEvents {
    engine::Event<> start;
    engine::Event<> stop;
};
engine::WorldLocal<TalkEvents> g_talk;

// Typing a "v" into the chat is not talking.
bool TextFieldHasKeyboard() {
    // A missing event system, selection or input field makes this false, and so does a field that
    // is selected but not focused.
    const engine::EventSystem* events = engine::EventSystem::Current();
    const engine::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    const engine::InputField* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    return field && field->IsFocused();
}

}  // namespace

engine::Event<>& VoiceButton::OnStartVoice() {
    return g_talk.Get().start;
}

engine::Event<>& VoiceButton::OnStopVoice() {
    return g_talk.Get().stop;
}

// `which` refers to pointerHeld_ or keyHeld_, so IsHeld() must be read before the write to know
// the old combined state. Example: with V down, a pointer press finds was = true and IsHeld() =
// true, so no event is raised; releasing V then raises none either, and only the pointer's release
// raises the stop.
void VoiceButton::Set(bool& which, bool held) {
    if (which == held) return;
    const bool was = IsHeld();
    which = held;
    ShowHeld();
    // Or-ing keeps a check that is still waiting. The flag and colour are set before the events go
    // out, so listeners see the new state.
    checkPending_ = checkPending_ || (!was && IsHeld());
    if (!was && IsHeld()) OnStartVoice().InvokeGuarded("VoiceButton.OnStartVoice");
    if (was && !IsHeld()) OnStopVoice().InvokeGuarded("VoiceButton.OnStopVoice");
}

void VoiceButton::ShowHeld() const {
    if (plate) plate->color = IsHeld() ? talkingColor : idleColor;
}

void VoiceButton::OnPointerDown(engine::PointerEventData&) {
    Set(pointerHeld_, true);
}

void VoiceButton::OnPointerUp(engine::PointerEventData&) {
    Set(pointerHeld_, false);
}

void VoiceButton::Start() {
    if (messagePanel) messagePanel->SetActive(false);
}

// The voice object says whether it transmits now; when it does not, the player is told why.
void VoiceButton::CheckTalking() {
    // Cleared ahead of the early returns, so a hold is checked once whatever the outcome.
    checkPending_ = false;
    const PlayerVoiceController* own = PlayerVoiceController::Instance();
    if (own && own->IsTransmitting() && messagePanel) messagePanel->SetActive(false);  // it works now
    // A hold that ended before the check gets no message.
    if (!own || own->IsTransmitting() || !IsHeld()) return;
    const std::string failure = own->VoiceFailure();
    if (failure.empty() || !messagePanel || !messageText) return;
    messageText->SetText(Tr(failure));
    messagePanel->SetActive(true);
    messageUntil_ = engine::Time::UnscaledTime() + kMessageSeconds;
}

void VoiceButton::Update() {
    // Runs before the key is polled, so a hold begun by the key below is checked one Update later,
    // after the start event's listeners have run.
    if (checkPending_) CheckTalking();
    if (messagePanel && messagePanel->ActiveSelf() && engine::Time::UnscaledTime() >= messageUntil_)
        messagePanel->SetActive(false);
    if (engine::Input::GetKeyDown(kTalkKey) && !TextFieldHasKeyboard()) Set(keyHeld_, true);
    // Text focus is not asked here: a hold begun before a field took the keyboard must still end
    // when the key comes up.
    if (keyHeld_ && !engine::Input::GetKey(kTalkKey)) Set(keyHeld_, false);
}

// Clearing both flags raises at most one stop, from the call that clears the last one held.
void VoiceButton::OnDisable() {
    Set(pointerHeld_, false);
    Set(keyHeld_, false);
}

}  // namespace game
