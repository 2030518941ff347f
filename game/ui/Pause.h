#pragma once
// Pause: the match's pause key. The "Pause" input button (Escape on a keyboard, the back key)
// pauses the game through the framework's pause switch, which stops game time and pauses the
// sound; pressed again (or Escape) it resumes. `menu`, when set, is shown exactly while paused;
// `timing` and `isPaused` read the switch (0 and true while paused). ResumeButton sets the state
// from the menu. While a text field has the keyboard (the chat) the key belongs to the field.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class Pause : public engine::Component {
public:
    float timing = 1.f;
    bool isPaused = false;
    engine::Ref<engine::GameObject> menu;

    // Bound to the menu's buttons: true pauses, false resumes.
    void ResumeButton(bool state);

    void Update() override;
    void OnDisable() override;

private:
    void Follow();
};

}  // namespace game
