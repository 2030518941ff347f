/*
 * Passes a UI toggle's changes on to OnChangeMuteValue while enabled, storing the value first so
 * that a listener reading _isMute already sees the new state.
 */
#include "game/social/MuteToggle.h"

#include "platform/engine/ui/Toggle.h"

namespace game {

void MuteToggle::OnChageToggle(bool value) {
    _isMute = value;
    OnChangeMuteValue.Invoke(value);
}

void MuteToggle::OnEnable() {
    if (_myToogle)
        _myToogle->onValueChanged.AddUnique(engine::Delegate<bool>::Bind<&MuteToggle::OnChageToggle>(this));
}

void MuteToggle::OnDisable() {
    if (_myToogle)
        _myToogle->onValueChanged.Remove(engine::Delegate<bool>::Bind<&MuteToggle::OnChageToggle>(this));
}

}  // namespace game
