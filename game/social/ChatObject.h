#pragma once
// ChatObject: one shown chat line (the short-lived line over the game view or an entry of the
// large chat panel). With _isAutoDestroy it removes itself _timeToDestroy seconds after it is
// enabled; the timer ends with the line when something else destroys it first.

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class Text;
}

namespace game {

class ChatObject : public engine::Component {
public:
    static constexpr float kDefaultLifetime = 5.f;  // seconds (game time)

    engine::Ref<engine::Text> _chatText;
    float _timeToDestroy = kDefaultLifetime;
    bool _isAutoDestroy = false;

    // Shows `text` as rich text (the chat formats and escapes it before).
    void SetText(const std::string& text);
    const std::string& GetText() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine RemoveLater();
    engine::RoutineHandle removal_;
};

}  // namespace game
