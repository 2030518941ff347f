#include "game/content/VoiceHud.h"

#include "game/content/UiKit.h"
#include "game/social/VoiceButton.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Image.h"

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
}

}  // namespace game::content
