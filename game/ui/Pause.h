#pragma once
// Pause: shows the pause menu while the game is paused. The "Pause" input button pauses; Escape
// resumes; ResumeButton sets the state from the menu. `timing` is the time factor the state asks
// for (0 paused, 1 running); the framework's pause service owns the time scale.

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

    void ResumeButton(bool state) { isPaused = state; }

    void Update() override;
};

}  // namespace game
