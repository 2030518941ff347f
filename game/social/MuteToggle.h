#pragma once
// MuteToggle: the mute switch of a player-list row. While enabled it follows its toggle: a change
// is kept in _isMute and raised as OnChangeMuteValue(muted).

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Toggle;
}

namespace game {

class MuteToggle : public engine::Component {
public:
    engine::Ref<engine::Toggle> _myToogle;
    bool _isMute = false;
    engine::Event<bool> OnChangeMuteValue;

    // Bound to the toggle.
    void OnChageToggle(bool value);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
