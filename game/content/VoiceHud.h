#pragma once
// The HUD's talk button ("VoiceButton", "Talk (V)") beside the player list's button: held, it
// transmits the local player's voice; the V key does the same on desktop.

namespace engine {
class GameObject;
}

namespace game::content {

void BuildVoiceHud(engine::GameObject& root);

}  // namespace game::content
