#include "game/content/VoiceHud.h"

#include "game/content/UiKit.h"
#include "game/social/VoiceButton.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game::content {

void BuildVoiceHud(engine::GameObject& root) {
    // Top left, the second row, right of the player list's button; clear of the chat below it
    // and of the weapon strip above.
    engine::GameObject& button =
        ui::Panel(root, "VoiceButton", {0.f, 1.f}, {290, -120}, {100, 60}, ui::palette::kHudButton);
    ui::Label(button, "Talk (V)", ui::TextStyle{}.Outlined());
    auto& talk = button.AddComponent<VoiceButton>();
    talk.plate = button.GetComponent<engine::Image>();
    talk.idleColor = ui::palette::kHudButton;
    talk.talkingColor = ui::palette::kSlotSelected;
    // Why talking failed, right of the button on a dark plate (readable on sky and sand alike),
    // clear of the weapon strip above and the chat below.
    engine::GameObject& message =
        ui::Panel(root, "VoiceMessage", {0.f, 1.f}, {520, -120}, {320, 60}, ui::palette::kDim);
    talk.messageText = &ui::Label(message, "", ui::TextStyle{}.Outlined());
    talk.messagePanel = &message;
    message.SetActive(false);
}

}  // namespace game::content
