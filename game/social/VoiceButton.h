#pragma once
// VoiceButton: the HUD's talk button. Held (pointer down) it raises OnStartVoice, let go (pointer
// up) OnStopVoice; on desktop the key V does the same while no text field has the keyboard.
// Pointer and key together count as one hold: talking starts with the first and stops with the
// last. Disabling the button while held ends the hold. Every voice object on the peer listens;
// only the local player's own transmits.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class Graphic;
class Text;
}  // namespace engine

namespace game {

class VoiceButton : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
public:
    // The desktop's push-to-talk key.
    static constexpr engine::KeyCode kTalkKey = engine::KeyCode::V;

    static engine::Event<>& OnStartVoice();
    static engine::Event<>& OnStopVoice();

    // The button's plate, shown in `talkingColor` while held (so the player sees the voice is
    // on) and in `idleColor` otherwise. Optional.
    engine::Ref<engine::Graphic> plate;
    engine::Color idleColor = engine::Color::White();
    engine::Color talkingColor = engine::Color::White();

    // Where a failure to talk is said ("No microphone to talk with"), shown for kMessageSeconds:
    // the object to show and its text. Optional.
    static constexpr double kMessageSeconds = 3.0;
    engine::Ref<engine::GameObject> messagePanel;
    engine::Ref<engine::Text> messageText;

    bool IsHeld() const { return pointerHeld_ || keyHeld_; }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Set(bool& which, bool held);
    void ShowHeld() const;
    void CheckTalking();

    bool checkPending_ = false;  // a hold began: see next frame whether the voice went on
    double messageUntil_ = 0.0;  // unscaled time

    bool pointerHeld_ = false;
    bool keyHeld_ = false;
};

}  // namespace game
